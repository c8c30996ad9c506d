#pragma once
// Lazy streams over one range of a BackendTransaction, one batch per call. A stream keeps
// the remaining range; forward it narrows the start to the last key + 0x00, backward the
// end to the last key. The skip applies to the first read only. An empty read or a short
// batch ends the stream; an exhausted stream yields empty batches without reading.
//
// A stream borrows its transaction, which must outlive it. One thread at a time.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/kvs/key_range.hpp"
#include "engine/kvs/kvs_error.hpp"

namespace mervik::kvs {

class BackendTransaction;

struct KeyBatch {
  std::vector<Key> keys;
  std::uint64_t key_bytes = 0;
};

struct KeyValueBatch {
  std::vector<std::pair<Key, Val>> pairs;
  std::uint64_t key_bytes = 0;
  std::uint64_t value_bytes = 0;
};

class KeyStream {
 public:
  KeyStream(BackendTransaction& tx, KeyRange range, ScanDirection dir, std::uint32_t skip,
            Version version)
      : tx_(tx), range_(std::move(range)), dir_(dir), skip_(skip), version_(version) {}
  KvsResult<KeyBatch> next_batch(std::uint32_t n);

 private:
  BackendTransaction& tx_;
  KeyRange range_;
  ScanDirection dir_;
  std::uint32_t skip_;
  Version version_;
  bool exhausted_ = false;
};

class KeyValueStream {
 public:
  KeyValueStream(BackendTransaction& tx, KeyRange range, ScanDirection dir, std::uint32_t skip,
                 Version version)
      : tx_(tx), range_(std::move(range)), dir_(dir), skip_(skip), version_(version) {}
  KvsResult<KeyValueBatch> next_batch(std::uint32_t n);

 private:
  BackendTransaction& tx_;
  KeyRange range_;
  ScanDirection dir_;
  std::uint32_t skip_;
  Version version_;
  bool exhausted_ = false;
};

}  // namespace mervik::kvs
