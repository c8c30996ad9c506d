#pragma once
// The shapes that cross the storage-transaction interface: keys and values as byte strings,
// a key range [start, end) ordered bytewise, the optional read version, and the results of
// range reads with their byte totals. Results own their bytes.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace mervik::kvs {

using Key = std::vector<std::uint8_t>;
using Val = std::vector<std::uint8_t>;

// Start included, end excluded.
struct KeyRange {
  Key start;
  Key end;
  bool operator==(const KeyRange&) const = default;
};

// One byte: 1 backward, any other value forward.
enum class ScanDirection : std::uint8_t { Forward = 0, Backward = 1 };

// A nanosecond timestamp of the store's timestamp implementation; absent: the snapshot.
using Version = std::optional<std::uint64_t>;

struct KeyList {
  std::vector<Key> keys;
  std::uint64_t key_bytes = 0;
};

struct PairList {
  std::vector<std::pair<Key, Val>> pairs;
  std::uint64_t key_bytes = 0;
  std::uint64_t value_bytes = 0;
};

struct MultiGet {
  std::vector<std::optional<Val>> values;  // one per key asked, in that order
  std::uint64_t found = 0;
  std::uint64_t found_bytes = 0;
};

// A batch of a range read and where the next batch begins (absent: the range is used up).
template <typename Entry>
struct RangeBatch {
  std::vector<Entry> entries;
  std::optional<KeyRange> remaining;
};

// The range of every key that begins with `prefix`: the prefix to the prefix + 0xFF.
inline KeyRange prefix_range(const Key& prefix) {
  Key end = prefix;
  end.push_back(0xFF);
  return KeyRange{prefix, std::move(end)};
}

// The next key after every key that begins with `key`: its last byte raised by one, a 0xFF
// becoming 0x00 and carrying to the byte before. Nothing when every byte overflows.
std::optional<Key> key_successor(const Key& key);

}  // namespace mervik::kvs
