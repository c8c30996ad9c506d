#include "engine/kv-store/memtable_iterator.hpp"

#include "common/bug.hpp"
#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/internal_key.hpp"

namespace mervik::kvstore {

MemtableIterator::MemtableIterator(std::shared_ptr<const Memtable> memtable,
                                   std::optional<Bytes> lower, std::optional<Bytes> upper)
    : memtable_(std::move(memtable)), lower_(std::move(lower)), upper_(std::move(upper)) {}

bool MemtableIterator::real(std::uint32_t n) const {
  return n != 0 && n != memtable_->head() && n != memtable_->tail() && n != before_lower_ &&
         n != at_upper_;
}

void MemtableIterator::rebuild_key() {
  if (!real(current_)) return;
  key_.clear();
  encode_internal_key(key_, memtable_->user_key(current_), memtable_->trailer(current_),
                      memtable_->timestamp(current_));
}

void MemtableIterator::apply_upper_check() {
  if (upper_ && real(current_) && bytewise_compare(*upper_, memtable_->user_key(current_)) <= 0) {
    at_upper_ = current_;
    current_ = memtable_->tail();
  }
}

ByteView MemtableIterator::value() const {
  if (!valid()) quoms::common::bug("BUG: valid() should be true");
  return memtable_->value(current_);
}

bool MemtableIterator::seek_user_key(ByteView user_key) {
  current_ = memtable_->seek_user_key(user_key);
  if (current_ == before_lower_) before_lower_ = 0;
  if (current_ == at_upper_) at_upper_ = 0;
  apply_upper_check();
  rebuild_key();
  return valid();
}

bool MemtableIterator::seek(ByteView target) {
  if (target.size() < kInternalKeyTrailerSize)
    quoms::common::bug("BUG: memtable seek target shorter than 16 bytes");
  return seek_user_key(extract_user_key(target));
}

bool MemtableIterator::first() {
  current_ = lower_ ? memtable_->seek_user_key(*lower_) : memtable_->next(memtable_->head(), 0);
  // A node inside the range is never a stop marker of an earlier walk.
  if (current_ == before_lower_) before_lower_ = 0;
  apply_upper_check();
  rebuild_key();
  return valid();
}

bool MemtableIterator::last() {
  // The stop markers of earlier walks must not stop this one: test nodes, not markers.
  const auto node = [&](std::uint32_t n) {
    return n != 0 && n != memtable_->head() && n != memtable_->tail();
  };
  std::uint32_t n = memtable_->prev(memtable_->tail(), 0);
  if (upper_) {
    while (node(n) && bytewise_compare(memtable_->user_key(n), *upper_) >= 0)
      n = memtable_->prev(n, 0);
  }
  current_ = n;
  if (node(n) && n == before_lower_) before_lower_ = 0;
  if (node(n) && n == at_upper_) at_upper_ = 0;
  if (lower_ && node(n) && bytewise_compare(*lower_, memtable_->user_key(n)) > 0) {
    before_lower_ = n;
    current_ = memtable_->head();
  }
  rebuild_key();
  return valid();
}

bool MemtableIterator::next() {
  if (!real(current_)) return false;
  current_ = memtable_->next(current_, 0);
  apply_upper_check();
  rebuild_key();
  return valid();
}

bool MemtableIterator::prev() {
  if (!real(current_)) return false;
  current_ = memtable_->prev(current_, 0);
  if (lower_ && real(current_) && bytewise_compare(*lower_, memtable_->user_key(current_)) > 0) {
    before_lower_ = current_;
    current_ = memtable_->head();
  }
  rebuild_key();
  return valid();
}

}  // namespace mervik::kvstore
