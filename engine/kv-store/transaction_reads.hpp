#pragma once
// Range reads of a storage transaction as the adapter collects them: pages of keys or
// (key, value) pairs in either direction, with a skip count and a limit, at the snapshot or
// at a version (a timestamp), and counting the keys of a range.
//
// At a version a key is present when the newest of its versions at or before that
// timestamp (the transaction's own write counting as the newest of all) is a value; its
// value is that version's. Skipped entries are computed in full and dropped. A page's first
// allocation is at most 4096 entries. Any error drops what was gathered.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/kv-store/transaction.hpp"

namespace mervik::kvstore {

struct KeyPage {
  std::vector<Bytes> keys;
  std::uint64_t key_bytes = 0;
};

struct EntryPage {
  std::vector<std::pair<Bytes, Bytes>> entries;
  std::uint64_t key_bytes = 0;
  std::uint64_t value_bytes = 0;
};

struct PageRequest {
  Bytes start;
  Bytes end;
  std::uint32_t limit = 0;
  std::uint32_t skip = 0;
  bool reverse = false;
  std::optional<std::uint64_t> version;
};

Result<KeyPage> read_key_page(const StorageTransaction& tx, const PageRequest& req);
Result<EntryPage> read_entry_page(const StorageTransaction& tx, const PageRequest& req);

// The number of keys in [start, end) in the state the read sees.
Result<std::uint64_t> count_keys(const StorageTransaction& tx, ByteView start, ByteView end,
                                 std::optional<std::uint64_t> version);

}  // namespace mervik::kvstore
