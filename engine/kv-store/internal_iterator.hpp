#pragma once
// The iterator interface of every read source (memtables, tables) and every merged view.
// Positioning operations return a storage error or whether the iterator now stands on an
// entry. `key` is an encoded internal key and `value` the stored value form (inline or a
// value-log pointer), both borrowed until the next positioning call; `resolved_value` is
// the user value, read through the value log when needed. `key`/`value` of an iterator
// that stands on nothing is a programming error. One thread at a time.

#include "engine/kv-store/bytes.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

class InternalIterator {
 public:
  virtual ~InternalIterator() = default;
  InternalIterator() = default;
  InternalIterator(const InternalIterator&) = delete;
  InternalIterator& operator=(const InternalIterator&) = delete;

  virtual Result<bool> seek(ByteView target) = 0;
  virtual Result<bool> seek_to_first() = 0;
  virtual Result<bool> seek_to_last() = 0;
  virtual Result<bool> next() = 0;
  virtual Result<bool> prev() = 0;
  virtual bool valid() const = 0;
  virtual ByteView key() const = 0;
  virtual ByteView value() const = 0;
  virtual Result<Bytes> resolved_value() = 0;
};

}  // namespace mervik::kvstore
