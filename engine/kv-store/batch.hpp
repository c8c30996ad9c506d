#pragma once
// The write batch: the unit of a commit, in insertion order, with one optional value
// pointer per entry and the batch's starting sequence number (entry i gets start + i).
//
// Encoding (the payload of one logical log record): version u8 (1); varint starting
// sequence; varint u32 count; per entry: kind u8, varint key length, key, value as varint
// length + bytes (or the byte 0 when absent), varint timestamp; then one slot per entry:
// flag 1 + 25 pointer bytes, or any other single byte for none.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/kv-store/bytes.hpp"
#include "engine/kv-store/internal_key.hpp"
#include "engine/kv-store/storage_error.hpp"
#include "engine/kv-store/value_location.hpp"

namespace mervik::kvstore {

struct BatchEntry {
  std::uint8_t kind = 0;
  Bytes key;
  std::optional<Bytes> value;
  std::uint64_t timestamp = 0;

  bool operator==(const BatchEntry&) const = default;
};

class Batch {
 public:
  static constexpr std::uint8_t kVersion = 1;
  static constexpr std::uint64_t kMaxSizeEstimate = 4294967296ull;  // 2^32, equality allowed

  Batch() = default;
  explicit Batch(SequenceNumber starting_seq) : starting_seq_(starting_seq) {}

  // Appends an entry with an empty pointer slot; BatchTooLarge (and nothing added) when the
  // size estimate would pass 2^32.
  Status add(std::uint8_t kind, ByteView key, std::optional<ByteView> value,
             std::uint64_t timestamp);
  Status add(InternalKeyKind kind, ByteView key, std::optional<ByteView> value,
             std::uint64_t timestamp) {
    return add(static_cast<std::uint8_t>(kind), key, value, timestamp);
  }

  const std::vector<BatchEntry>& entries() const { return entries_; }
  const std::vector<std::optional<ValuePointer>>& value_pointers() const { return pointers_; }
  std::vector<std::optional<ValuePointer>>& value_pointers() { return pointers_; }
  std::size_t count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  SequenceNumber starting_seq() const { return starting_seq_; }
  void set_starting_seq(SequenceNumber seq) { starting_seq_ = seq; }
  // The largest sequence number the batch takes: start + count - 1 (start when empty).
  SequenceNumber last_seq() const {
    return entries_.empty() ? starting_seq_ : starting_seq_ + entries_.size() - 1;
  }
  std::uint64_t size_estimate() const { return size_estimate_; }

  Bytes encode() const;
  // InvalidBatchRecord for any malformed input; never reads past `bytes` and never
  // allocates more than the input can describe.
  static Result<Batch> decode(ByteView bytes);

 private:
  static std::uint64_t entry_estimate(std::size_t key_len, std::size_t value_len);

  std::vector<BatchEntry> entries_;
  std::vector<std::optional<ValuePointer>> pointers_;
  SequenceNumber starting_seq_ = 0;
  std::uint64_t size_estimate_ = 0;
};

}  // namespace mervik::kvstore
