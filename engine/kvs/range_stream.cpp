#include "engine/kvs/range_stream.hpp"

#include "engine/kvs/backend_transaction.hpp"

namespace mervik::kvs {

namespace {

// Narrows the range past the last key read, in the stream's direction.
void narrow(KeyRange& range, ScanDirection dir, const Key& last) {
  if (dir == ScanDirection::Backward) {
    range.end = last;
  } else {
    range.start = last;
    range.start.push_back(0x00);
  }
}

}  // namespace

KvsResult<KeyBatch> KeyStream::next_batch(std::uint32_t n) {
  KeyBatch out;
  if (exhausted_ || !(range_.start < range_.end) || n == 0) return out;
  auto r = dir_ == ScanDirection::Backward ? tx_.keysr(range_, n, skip_, version_)
                                           : tx_.keys(range_, n, skip_, version_);
  if (!r) return std::unexpected(r.error());
  skip_ = 0;
  if (r->keys.empty()) {
    exhausted_ = true;
    return out;
  }
  narrow(range_, dir_, r->keys.back());
  if (r->keys.size() < n) exhausted_ = true;
  out.keys = std::move(r->keys);
  out.key_bytes = r->key_bytes;
  return out;
}

KvsResult<KeyValueBatch> KeyValueStream::next_batch(std::uint32_t n) {
  KeyValueBatch out;
  if (exhausted_ || !(range_.start < range_.end) || n == 0) return out;
  auto r = dir_ == ScanDirection::Backward ? tx_.scanr(range_, n, skip_, version_)
                                           : tx_.scan(range_, n, skip_, version_);
  if (!r) return std::unexpected(r.error());
  skip_ = 0;
  if (r->pairs.empty()) {
    exhausted_ = true;
    return out;
  }
  narrow(range_, dir_, r->pairs.back().first);
  if (r->pairs.size() < n) exhausted_ = true;
  out.pairs = std::move(r->pairs);
  out.key_bytes = r->key_bytes;
  out.value_bytes = r->value_bytes;
  return out;
}

}  // namespace mervik::kvs
