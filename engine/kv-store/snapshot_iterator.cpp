#include "engine/kv-store/snapshot_iterator.hpp"

#include "common/bug.hpp"
#include "engine/kv-store/comparator.hpp"

namespace mervik::kvstore {

namespace {

Bytes copy(ByteView v) {
  return Bytes(v.begin(), v.end());
}
// Sorts before every version of the user key, in either order of the merge.
Bytes seek_key_for(ByteView user_key) {
  return InternalKey::first_of(user_key).encode();
}

}  // namespace

// ---------------------------------------------------------------- latest-version view

void SnapshotIterator::reset_state() {
  has_last_ = false;
  last_user_key_.clear();
  pending_ = false;
  saved_valid_ = false;
  reverse_ = false;
}

Result<bool> SnapshotIterator::settle_forward() {
  valid_ = false;
  while (merge_->valid()) {
    const ByteView k = merge_->key();
    const ByteView uk = extract_user_key(k);
    if (extract_seq(k) > seq_ || (has_last_ && bytes_equal(uk, last_user_key_))) {
      if (auto r = merge_->next(); !r) return r;
      continue;
    }
    last_user_key_.assign(uk.begin(), uk.end());
    has_last_ = true;
    if (is_tombstone_kind(extract_kind(k))) {
      if (auto r = merge_->next(); !r) return r;
      continue;
    }
    valid_ = true;
    return true;
  }
  return false;
}

Result<bool> SnapshotIterator::settle_reverse() {
  valid_ = false;
  for (;;) {
    if (pending_) {
      pending_ = false;
    } else if (!merge_->valid()) {
      saved_valid_ = false;
      return false;
    }
    const Bytes u = copy(extract_user_key(merge_->key()));
    std::optional<std::pair<Bytes, Bytes>> candidate;
    if (extract_seq(merge_->key()) <= seq_)
      candidate.emplace(copy(merge_->key()), copy(merge_->value()));
    if (auto r = merge_->prev(); !r) return r;
    while (merge_->valid() && bytes_equal(extract_user_key(merge_->key()), u)) {
      if (extract_seq(merge_->key()) <= seq_)
        candidate.emplace(copy(merge_->key()), copy(merge_->value()));
      if (auto r = merge_->prev(); !r) return r;
    }
    if (merge_->valid()) pending_ = true;
    if (candidate && !is_tombstone_kind(extract_kind(candidate->first))) {
      saved_key_ = std::move(candidate->first);
      saved_value_ = std::move(candidate->second);
      saved_valid_ = true;
      valid_ = true;
      return true;
    }
    if (!pending_) {
      saved_valid_ = false;
      return false;
    }
  }
}

Result<bool> SnapshotIterator::seek_to_first() {
  reset_state();
  started_ = true;
  if (auto r = merge_->seek_to_first(); !r) return r;
  return settle_forward();
}

Result<bool> SnapshotIterator::seek(ByteView user_key) {
  reset_state();
  started_ = true;
  if (auto r = merge_->seek(seek_key_for(user_key)); !r) return r;
  return settle_forward();
}

Result<bool> SnapshotIterator::seek_to_last() {
  reset_state();
  reverse_ = true;
  started_ = true;
  if (auto r = merge_->seek_to_last(); !r) return r;
  return settle_reverse();
}

Result<bool> SnapshotIterator::next() {
  if (!started_) return seek_to_first();
  if (reverse_) {
    reverse_ = false;
    if (!saved_valid_) {
      pending_ = false;
      valid_ = false;
      return false;
    }
    last_user_key_ = copy(extract_user_key(saved_key_));
    has_last_ = true;
    pending_ = false;
    saved_valid_ = false;
    if (auto r = merge_->seek(seek_key_for(last_user_key_)); !r) return r;
    return settle_forward();
  }
  if (!valid_ || !merge_->valid()) {
    valid_ = false;
    return false;
  }
  if (auto r = merge_->next(); !r) return r;
  return settle_forward();
}

Result<bool> SnapshotIterator::prev() {
  if (!started_) return seek_to_last();
  if (reverse_) {
    if (merge_->valid() || pending_) return settle_reverse();
    saved_valid_ = false;
    valid_ = false;
    return false;
  }
  if (!valid_) return false;
  reverse_ = true;
  pending_ = false;
  saved_valid_ = false;
  if (merge_->valid()) {
    if (auto r = merge_->prev(); !r) return r;
  }
  return settle_reverse();
}

bool SnapshotIterator::valid() const {
  return valid_;
}

ByteView SnapshotIterator::key() const {
  if (!valid_) quoms::common::bug("BUG: key() called on invalid iterator");
  return reverse_ ? ByteView(saved_key_) : merge_->key();
}

ByteView SnapshotIterator::value() const {
  if (!valid_) quoms::common::bug("BUG: value() called on invalid iterator");
  return reverse_ ? ByteView(saved_value_) : merge_->value();
}

Result<Bytes> SnapshotIterator::resolved_value() {
  if (!valid_) quoms::common::bug("BUG: value() called on invalid iterator");
  if (reverse_) return resolve_value(merge_->vlog(), saved_value_);
  return merge_->resolved_value();
}

}  // namespace mervik::kvstore

namespace mervik::kvstore {

// ---------------------------------------------------------------- history view

void HistoryIterator::reset_key_state() {
  has_current_key_ = false;
  current_key_.clear();
  seen_first_ = false;
  newest_hard_ = false;
  older_hidden_ = false;
}

bool HistoryIterator::past_upper(ByteView user_key) const {
  return upper_ && bytewise_compare(user_key, *upper_) >= 0;
}

Result<bool> HistoryIterator::settle_forward() {
  valid_ = false;
  while (merge_->valid()) {
    const ByteView k = merge_->key();
    const ByteView u = extract_user_key(k);
    if (past_upper(u)) return false;
    const auto step = [&]() -> Result<bool> { return merge_->next(); };
    if (bytewise_compare(u, lower_) < 0) {
      if (auto r = step(); !r) return r;
      continue;
    }
    if (!has_current_key_ || !bytes_equal(u, current_key_)) {
      current_key_.assign(u.begin(), u.end());
      has_current_key_ = true;
      seen_first_ = newest_hard_ = older_hidden_ = false;
    }
    if (extract_seq(k) > seq_) {
      if (auto r = step(); !r) return r;
      continue;
    }
    // A version is its timestamp: a second copy of one already decided is passed over.
    const std::uint64_t ts = extract_timestamp(k);
    if (seen_first_ && ts == last_timestamp_) {
      if (auto r = step(); !r) return r;
      continue;
    }
    last_timestamp_ = ts;
    const std::uint8_t kind = extract_kind(k);
    if (!seen_first_) {
      seen_first_ = true;
      if (is_hard_delete_kind(kind)) {
        newest_hard_ = true;
        if (auto r = step(); !r) return r;
        continue;
      }
    } else {
      if (newest_hard_ || older_hidden_) {
        if (auto r = step(); !r) return r;
        continue;
      }
      if (is_hard_delete_kind(kind)) {
        older_hidden_ = true;
        if (auto r = step(); !r) return r;
        continue;
      }
    }
    if (is_replace_kind(kind)) older_hidden_ = true;
    if (kind == static_cast<std::uint8_t>(InternalKeyKind::VersionedDelete) && !include_markers_) {
      if (auto r = step(); !r) return r;
      continue;
    }
    valid_ = true;
    return true;
  }
  return false;
}

Result<bool> HistoryIterator::fill_reverse() {
  valid_ = false;
  buffer_.clear();
  pos_.reset();
  for (;;) {
    if (!merge_->valid()) return false;
    const Bytes u = copy(extract_user_key(merge_->key()));
    if (bytewise_compare(u, lower_) < 0) return false;
    struct Version {
      Bytes key, value;
      bool hard, replace, deletion;
    };
    std::vector<Version> versions;  // oldest to newest
    while (merge_->valid() && bytes_equal(extract_user_key(merge_->key()), u)) {
      const ByteView k = merge_->key();
      if (extract_seq(k) <= seq_) {
        const std::uint8_t kind = extract_kind(k);
        Version v{copy(k), copy(merge_->value()), is_hard_delete_kind(kind), is_replace_kind(kind),
                  is_tombstone_kind(kind)};
        // One version per timestamp, as going forward: the copy with the newest sequence.
        if (!versions.empty() && extract_timestamp(versions.back().key) == extract_timestamp(k)) {
          if (extract_seq(k) > extract_seq(versions.back().key)) versions.back() = std::move(v);
        } else {
          versions.push_back(std::move(v));
        }
      }
      if (auto r = merge_->prev(); !r) return r;
    }
    if (past_upper(u)) continue;
    // Newest to oldest: a hard deletion ends the walk (excluded with everything older), a
    // replacement ends it (included).
    std::size_t first_kept = 0;
    for (std::size_t i = versions.size(); i > 0; --i) {
      const auto& v = versions[i - 1];
      if (v.hard) {
        first_kept = i;
        break;
      }
      if (v.replace) {
        first_kept = i - 1;
        break;
      }
    }
    for (std::size_t i = first_kept; i < versions.size(); ++i) {
      auto& v = versions[i];
      if (v.deletion && !(include_markers_ && !v.hard)) continue;
      buffer_.emplace_back(std::move(v.key), std::move(v.value));
    }
    if (!buffer_.empty()) {
      pos_ = 0;
      valid_ = true;
      return true;
    }
  }
}

Result<bool> HistoryIterator::seek_to_first() {
  reverse_ = false;
  reset_key_state();
  buffer_.clear();
  pos_.reset();
  started_ = true;
  if (auto r = merge_->seek(seek_key_for(lower_)); !r) return r;
  return settle_forward();
}

Result<bool> HistoryIterator::seek(ByteView user_key) {
  reverse_ = false;
  reset_key_state();
  buffer_.clear();
  pos_.reset();
  started_ = true;
  if (auto r = merge_->seek(seek_key_for(user_key)); !r) return r;
  return settle_forward();
}

Result<bool> HistoryIterator::seek_to_last() {
  reverse_ = true;
  reset_key_state();
  started_ = true;
  if (auto r = merge_->seek_to_last(); !r) return r;
  return fill_reverse();
}

Result<bool> HistoryIterator::next() {
  if (!started_) return seek_to_first();
  if (reverse_) {
    reverse_ = false;
    reset_key_state();
    if (!pos_ || *pos_ >= buffer_.size()) {
      buffer_.clear();
      pos_.reset();
      valid_ = false;
      return false;
    }
    // Walk the key again from its newest version, so that the per-key state is right,
    // and stop at the first returned version after the buffered one.
    const Bytes k = buffer_[*pos_].first;
    buffer_.clear();
    pos_.reset();
    if (auto r = merge_->seek(seek_key_for(extract_user_key(k))); !r) return r;
    const Comparator& cmp = *merge_->comparator();
    for (;;) {
      auto r = settle_forward();
      if (!r || !*r) return r;
      if (cmp.compare(merge_->key(), k) > 0) return true;
      if (auto n = merge_->next(); !n) return n;
    }
  }
  if (!valid_ || !merge_->valid()) {
    valid_ = false;
    return false;
  }
  if (auto r = merge_->next(); !r) return r;
  return settle_forward();
}

Result<bool> HistoryIterator::prev() {
  if (!started_) return seek_to_last();
  if (reverse_) {
    if (pos_ && *pos_ + 1 < buffer_.size()) {
      ++*pos_;
      return true;
    }
    if (merge_->valid()) return fill_reverse();
    valid_ = false;
    return false;
  }
  if (!valid_) return false;
  reverse_ = true;
  buffer_.clear();
  pos_.reset();
  if (!merge_->valid()) {
    valid_ = false;
    return false;
  }
  if (auto r = merge_->prev(); !r) return r;
  return fill_reverse();
}

bool HistoryIterator::valid() const {
  return valid_;
}

ByteView HistoryIterator::key() const {
  if (!valid_) quoms::common::bug("BUG: key() called on invalid iterator");
  return reverse_ ? ByteView(buffer_[*pos_].first) : merge_->key();
}

ByteView HistoryIterator::value() const {
  if (!valid_) quoms::common::bug("BUG: value() called on invalid iterator");
  return reverse_ ? ByteView(buffer_[*pos_].second) : merge_->value();
}

Result<Bytes> HistoryIterator::resolved_value() {
  if (!valid_) quoms::common::bug("BUG: value() called on invalid iterator");
  if (reverse_) return resolve_value(merge_->vlog(), buffer_[*pos_].second);
  return merge_->resolved_value();
}

}  // namespace mervik::kvstore
