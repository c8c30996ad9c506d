#include "engine/val/record_id_key.hpp"

#include "engine/val/value.hpp"

namespace mervik::val {

RecordIdKey::RecordIdKey(Array a) : v_(std::move(a)) {}
RecordIdKey::RecordIdKey(Object o) : v_(std::move(o)) {}
RecordIdKey::RecordIdKey(RecordIdKeyRange r) : v_(Box<RecordIdKeyRange>(std::move(r))) {}
RecordIdKey::RecordIdKey(const RecordIdKey& other) = default;
RecordIdKey::RecordIdKey(RecordIdKey&& other) noexcept = default;
RecordIdKey& RecordIdKey::operator=(const RecordIdKey& other) = default;
RecordIdKey& RecordIdKey::operator=(RecordIdKey&& other) noexcept {
  if (this != &other) {
    Variant taken(std::move(other.v_));  // `other` may live inside this key
    v_ = std::move(taken);
  }
  return *this;
}
RecordIdKey::~RecordIdKey() = default;

const RecordIdKeyRange* RecordIdKey::as_range() const noexcept {
  const auto* b = std::get_if<Box<RecordIdKeyRange>>(&v_);
  return b ? b->get() : nullptr;
}

RecordIdKeyRange* RecordIdKey::as_range() noexcept {
  auto* b = std::get_if<Box<RecordIdKeyRange>>(&v_);
  return b ? b->get() : nullptr;
}

}  // namespace mervik::val
