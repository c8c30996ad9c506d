#pragma once
// Orderings of keys. `BytewiseComparator` orders user keys; `InternalKeyComparator`
// (user key, then sequence number descending) orders table blocks, indexes and the
// memtable; `TimestampComparator` (user key bytewise, then timestamp descending) orders the
// versioned index. Comparators are immutable and usable from any thread.

#include <memory>
#include <string_view>

#include "engine/kv-store/bytes.hpp"

namespace mervik::kvstore {

class Comparator {
 public:
  virtual ~Comparator() = default;
  // <0, 0, >0 for less, equal, greater.
  virtual int compare(ByteView a, ByteView b) const = 0;
  // A key s with start <= s < limit when possible, used to shorten index keys.
  virtual Bytes separator(ByteView start, ByteView limit) const = 0;
  // A key s with key <= s, used for the index key of a table's last block.
  virtual Bytes successor(ByteView key) const = 0;
  virtual std::string_view name() const = 0;
};

using ComparatorRef = std::shared_ptr<const Comparator>;

class BytewiseComparator final : public Comparator {
 public:
  int compare(ByteView a, ByteView b) const override;
  Bytes separator(ByteView start, ByteView limit) const override;
  Bytes successor(ByteView key) const override;
  std::string_view name() const override { return "leveldb.BytewiseComparator"; }
};

// Shared separator/successor of both internal-key orderings: a shortened user key with the
// separator trailer (max sequence, kind 7) and the largest timestamp, or the start unchanged.
class InternalOrderingBase : public Comparator {
 public:
  explicit InternalOrderingBase(ComparatorRef user) : user_(std::move(user)) {}
  Bytes separator(ByteView start, ByteView limit) const override;
  Bytes successor(ByteView key) const override;
  const ComparatorRef& user_comparator() const { return user_; }

 protected:
  ComparatorRef user_;
};

class InternalKeyComparator final : public InternalOrderingBase {
 public:
  using InternalOrderingBase::InternalOrderingBase;
  int compare(ByteView a, ByteView b) const override;
  std::string_view name() const override { return "mervikkv.InternalKeyComparator"; }
};

class TimestampComparator final : public InternalOrderingBase {
 public:
  using InternalOrderingBase::InternalOrderingBase;
  int compare(ByteView a, ByteView b) const override;
  std::string_view name() const override { return "mervikkv.TimestampComparator"; }
};

int bytewise_compare(ByteView a, ByteView b);

std::shared_ptr<const BytewiseComparator> bytewise_comparator();
std::shared_ptr<const InternalKeyComparator> internal_key_comparator();
std::shared_ptr<const TimestampComparator> timestamp_comparator();

}  // namespace mervik::kvstore
