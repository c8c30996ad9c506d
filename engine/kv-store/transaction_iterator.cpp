#include "engine/kv-store/transaction_iterator.hpp"

#include <algorithm>
#include <functional>
#include <string_view>

#include "common/bug.hpp"
#include "engine/kv-store/comparator.hpp"

namespace mervik::kvstore {

namespace {

Status check_readable(const StorageTransaction& tx) {
  if (tx.closed()) return fail(StorageError::Kind::TransactionClosed);
  if (tx.mode() == TransactionMode::WriteOnly)
    return fail(StorageError::Kind::TransactionWriteOnly);
  return {};
}

// The last write of every key in [start, end), in key order.
WriteSetView last_writes(const WriteSet& ws, ByteView start, ByteView end) {
  WriteSetView out;
  if (bytewise_compare(start, end) >= 0) return out;
  auto it = ws.lower_bound(Bytes(start.begin(), start.end()));
  const Bytes upper(end.begin(), end.end());
  for (; it != ws.end() && it->first < upper; ++it)
    if (!it->second.empty()) out.emplace_back(&it->first, &it->second.back());
  return out;
}

std::size_t lower_bound_index(const WriteSetView& ws, ByteView key) {
  auto it = std::lower_bound(ws.begin(), ws.end(), key, [](const auto& e, ByteView k) {
    return bytewise_compare(*e.first, k) < 0;
  });
  return static_cast<std::size_t>(it - ws.begin());
}

void encode_write_key(Bytes& out, const Bytes& key, const WriteSetEntry& e) {
  out.clear();
  encode_internal_key(out, key, (std::uint64_t{e.write_number} << 8) | e.kind, e.timestamp);
}

Bytes copy_user_key(ByteView internal) {
  auto u = extract_user_key(internal);
  return Bytes(u.begin(), u.end());
}

}  // namespace

// ---------------------------------------------------------- TransactionRangeIterator

Result<std::unique_ptr<TransactionRangeIterator>> TransactionRangeIterator::create(
    const StorageTransaction& tx, ByteView start, ByteView end) {
  if (auto r = check_readable(tx); !r) return std::unexpected(r.error());
  if (!tx.has_snapshot()) return fail(StorageError::Kind::NoSnapshot);
  auto src = tx.tree()->sources();
  if (!src) return std::unexpected(src.error());
  UserKeyRange range{Bytes(start.begin(), start.end()), Bytes(end.begin(), end.end())};
  auto snap = std::make_unique<SnapshotIterator>(MergingIterator::over(*src, range), tx.read_seq());
  return std::unique_ptr<TransactionRangeIterator>(
      new TransactionRangeIterator(std::move(snap), last_writes(tx.write_set(), start, end)));
}

void TransactionRangeIterator::build_key() {
  const auto& [k, e] = ws_[*wpos_];
  encode_write_key(key_buf_, *k, *e);
}

Result<bool> TransactionRangeIterator::step_snapshot() {
  return forward_ ? snap_->next() : snap_->prev();
}

void TransactionRangeIterator::step_write_set() {
  if (!wpos_) return;
  if (forward_) {
    if (*wpos_ + 1 < ws_.size())
      ++*wpos_;
    else
      wpos_.reset();
  } else {
    if (*wpos_ == 0)
      wpos_.reset();
    else
      --*wpos_;
  }
}

Result<bool> TransactionRangeIterator::merge_step() {
  for (;;) {
    same_key_ = false;
    const bool sv = snap_->valid();
    const bool wv = wpos_.has_value();
    if (!sv && !wv) {
      side_ = Side::None;
      return false;
    }
    if (sv && !wv) {
      side_ = Side::Snapshot;
      return true;
    }
    const auto& [wkey, wentry] = ws_[*wpos_];
    const bool w_value = !is_tombstone_kind(wentry->kind);
    int c = 0;
    if (sv) c = bytewise_compare(extract_user_key(snap_->key()), *wkey);
    if (sv && c != 0 && (forward_ ? c < 0 : c > 0)) {
      side_ = Side::Snapshot;
      return true;
    }
    if (sv && c == 0) {
      same_key_ = true;
      if (!w_value) {
        if (auto r = step_snapshot(); !r) return r;
        step_write_set();
        continue;
      }
    } else if (!w_value) {
      step_write_set();
      continue;
    }
    build_key();
    side_ = Side::WriteSet;
    return true;
  }
}

Result<bool> TransactionRangeIterator::seek_to_first() {
  started_ = true;
  forward_ = true;
  if (auto r = snap_->seek_to_first(); !r) return r;
  wpos_ = ws_.empty() ? std::nullopt : std::optional<std::size_t>(0);
  return merge_step();
}

Result<bool> TransactionRangeIterator::seek_to_last() {
  started_ = true;
  forward_ = false;
  if (auto r = snap_->seek_to_last(); !r) return r;
  wpos_ = ws_.empty() ? std::nullopt : std::optional<std::size_t>(ws_.size() - 1);
  return merge_step();
}

Result<bool> TransactionRangeIterator::seek(ByteView user_key) {
  started_ = true;
  forward_ = true;
  if (auto r = snap_->seek(user_key); !r) return r;
  const std::size_t i = lower_bound_index(ws_, user_key);
  wpos_ = i < ws_.size() ? std::optional<std::size_t>(i) : std::nullopt;
  return merge_step();
}

Result<bool> TransactionRangeIterator::next() {
  if (!started_) return seek_to_first();
  if (side_ == Side::None) return false;
  if (!forward_) {
    // Resume forward just after the current key.
    const Bytes k = Bytes(user_key().begin(), user_key().end());
    auto r = seek(k);
    if (!r || !*r) return r;
    if (bytes_equal(user_key(), k)) return next();
    return true;
  }
  if (same_key_) {
    if (auto r = step_snapshot(); !r) return r;
    step_write_set();
  } else if (side_ == Side::Snapshot) {
    if (auto r = step_snapshot(); !r) return r;
  } else {
    step_write_set();
  }
  return merge_step();
}

Result<bool> TransactionRangeIterator::prev() {
  if (!started_) return seek_to_last();
  if (side_ == Side::None) return false;
  if (forward_) {
    // Resume in reverse just before the current key.
    const Bytes k = Bytes(user_key().begin(), user_key().end());
    forward_ = false;
    auto r = snap_->seek(k);
    if (!r) return r;
    r = *r ? snap_->prev() : snap_->seek_to_last();
    if (!r) return r;
    const std::size_t i = lower_bound_index(ws_, k);
    wpos_ = i == 0 ? std::nullopt : std::optional<std::size_t>(i - 1);
    return merge_step();
  }
  if (same_key_) {
    if (auto r = step_snapshot(); !r) return r;
    step_write_set();
  } else if (side_ == Side::Snapshot) {
    if (auto r = step_snapshot(); !r) return r;
  } else {
    step_write_set();
  }
  return merge_step();
}

ByteView TransactionRangeIterator::key() const {
  if (side_ == Side::None) quoms::common::bug("BUG: key() called on invalid iterator");
  return side_ == Side::WriteSet ? ByteView(key_buf_) : snap_->key();
}

ByteView TransactionRangeIterator::user_key() const {
  return extract_user_key(key());
}

ByteView TransactionRangeIterator::value() const {
  if (side_ == Side::None) quoms::common::bug("BUG: value() called on invalid iterator");
  if (side_ == Side::WriteSet) {
    const auto& v = ws_[*wpos_].second->value;
    return v ? ByteView(*v) : ByteView();
  }
  return snap_->value();
}

Result<Bytes> TransactionRangeIterator::resolved_value() {
  if (side_ == Side::None) quoms::common::bug("BUG: value() called on invalid iterator");
  if (side_ == Side::WriteSet) {
    const auto& v = ws_[*wpos_].second->value;
    return v ? *v : Bytes();
  }
  return snap_->resolved_value();
}

// -------------------------------------------------------- TransactionHistoryIterator

std::size_t TransactionHistoryIterator::BytesHash::operator()(const Bytes& b) const noexcept {
  return std::hash<std::string_view>{}(as_chars(b));
}

Result<std::unique_ptr<TransactionHistoryIterator>> TransactionHistoryIterator::create(
    const StorageTransaction& tx, ByteView start, ByteView end) {
  if (auto r = check_readable(tx); !r) return std::unexpected(r.error());
  if (!tx.tree()->versioning())
    return fail(StorageError::Kind::InvalidArgument, "Versioning not enabled");
  if (!tx.has_snapshot()) return fail(StorageError::Kind::NoSnapshot);
  auto src = tx.tree()->sources();
  if (!src) return std::unexpected(src.error());
  const Bytes lower(start.begin(), start.end());
  const Bytes upper(end.begin(), end.end());
  auto snap = std::make_unique<HistoryIterator>(
      MergingIterator::over_history(*src, UserKeyRange{lower, upper}), tx.read_seq(), lower, upper,
      /*include_markers=*/true);
  WriteSetView ws;
  std::unordered_set<Bytes, BytesHash> deleted;
  for (const auto& e : last_writes(tx.write_set(), start, end)) {
    if (is_hard_delete_kind(e.second->kind))
      deleted.insert(*e.first);
    else
      ws.push_back(e);
  }
  return std::unique_ptr<TransactionHistoryIterator>(
      new TransactionHistoryIterator(std::move(snap), std::move(ws), std::move(deleted)));
}

void TransactionHistoryIterator::build_key() {
  const auto& [k, e] = ws_[*wpos_];
  encode_write_key(key_buf_, *k, *e);
}

Result<bool> TransactionHistoryIterator::step_snapshot() {
  return forward_ ? snap_->next() : snap_->prev();
}

void TransactionHistoryIterator::step_write_set() {
  if (!wpos_) return;
  if (forward_) {
    if (*wpos_ + 1 < ws_.size())
      ++*wpos_;
    else
      wpos_.reset();
  } else {
    if (*wpos_ == 0)
      wpos_.reset();
    else
      --*wpos_;
  }
}

bool TransactionHistoryIterator::write_set_first() const {
  // An unstamped write is stamped at commit: it is the newest version of its key.
  const std::uint64_t wt = ws_[*wpos_].second->timestamp;
  const std::uint64_t st = extract_timestamp(snap_->key());
  const bool write_newer = wt == 0 || wt > st;
  return forward_ ? write_newer : !write_newer;
}

Result<bool> TransactionHistoryIterator::merge_step() {
  for (;;) {
    same_version_ = false;
    bool sv = snap_->valid();
    if (sv && deleted_.contains(copy_user_key(snap_->key()))) {
      if (auto r = step_snapshot(); !r) return r;
      continue;
    }
    const bool wv = wpos_.has_value();
    if (!sv && !wv) {
      side_ = Side::None;
      return false;
    }
    if (sv && !wv) {
      side_ = Side::Snapshot;
      return true;
    }
    if (sv) {
      const int c = bytewise_compare(extract_user_key(snap_->key()), *ws_[*wpos_].first);
      if (c != 0) {
        if (forward_ ? c < 0 : c > 0) {
          side_ = Side::Snapshot;
          return true;
        }
      } else {
        const std::uint64_t wt = ws_[*wpos_].second->timestamp;
        if (wt != 0 && wt == extract_timestamp(snap_->key())) {
          // The same version on both sides: the write stands for it.
          same_version_ = true;
        } else if (!write_set_first()) {
          side_ = Side::Snapshot;
          return true;
        }
      }
    }
    build_key();
    side_ = Side::WriteSet;
    return true;
  }
}

Result<bool> TransactionHistoryIterator::seek_to_first() {
  started_ = true;
  forward_ = true;
  if (auto r = snap_->seek_to_first(); !r) return r;
  wpos_ = ws_.empty() ? std::nullopt : std::optional<std::size_t>(0);
  return merge_step();
}

Result<bool> TransactionHistoryIterator::seek_to_last() {
  started_ = true;
  forward_ = false;
  if (auto r = snap_->seek_to_last(); !r) return r;
  wpos_ = ws_.empty() ? std::nullopt : std::optional<std::size_t>(ws_.size() - 1);
  return merge_step();
}

Result<bool> TransactionHistoryIterator::seek(ByteView user_key) {
  started_ = true;
  forward_ = true;
  if (auto r = snap_->seek(user_key); !r) return r;
  const std::size_t i = lower_bound_index(ws_, user_key);
  wpos_ = i < ws_.size() ? std::optional<std::size_t>(i) : std::nullopt;
  return merge_step();
}

Result<bool> TransactionHistoryIterator::next() {
  if (!started_) return seek_to_first();
  if (side_ == Side::None) return false;
  if (!forward_) {
    // Resume forward just after the current version.
    const Bytes k(key().begin(), key().end());
    const Bytes u = copy_user_key(k);
    const bool own = side_ == Side::WriteSet;
    auto r = seek(u);
    while (r && *r) {
      const bool now_own = side_ == Side::WriteSet;
      const bool is_current =
          own ? now_own && bytes_equal(user_key(), u) : !now_own && bytes_equal(key(), k);
      if (is_current) return next();
      r = next();
    }
    return r;
  }
  if (same_version_) {
    if (auto r = step_snapshot(); !r) return r;
    step_write_set();
  } else if (side_ == Side::Snapshot) {
    if (auto r = step_snapshot(); !r) return r;
  } else {
    step_write_set();
  }
  return merge_step();
}

Result<bool> TransactionHistoryIterator::prev() {
  if (!started_) return seek_to_last();
  if (side_ == Side::None) return false;
  if (forward_) {
    // Walk in reverse from the end back to the current version, then one further.
    const Bytes k(key().begin(), key().end());
    const bool own = side_ == Side::WriteSet;
    auto r = seek_to_last();
    while (r && *r) {
      const bool now_own = side_ == Side::WriteSet;
      const bool is_current = own ? now_own && bytes_equal(user_key(), extract_user_key(k))
                                  : !now_own && bytes_equal(key(), k);
      if (is_current) return prev();
      r = prev();
    }
    return r;
  }
  if (same_version_) {
    if (auto r = step_snapshot(); !r) return r;
    step_write_set();
  } else if (side_ == Side::Snapshot) {
    if (auto r = step_snapshot(); !r) return r;
  } else {
    step_write_set();
  }
  return merge_step();
}

ByteView TransactionHistoryIterator::key() const {
  if (side_ == Side::None) quoms::common::bug("BUG: key() called on invalid iterator");
  return side_ == Side::WriteSet ? ByteView(key_buf_) : snap_->key();
}

ByteView TransactionHistoryIterator::user_key() const {
  return extract_user_key(key());
}

ByteView TransactionHistoryIterator::value() const {
  if (side_ == Side::None) quoms::common::bug("BUG: value() called on invalid iterator");
  if (side_ == Side::WriteSet) {
    const auto& v = ws_[*wpos_].second->value;
    return v ? ByteView(*v) : ByteView();
  }
  return snap_->value();
}

Result<Bytes> TransactionHistoryIterator::resolved_value() {
  if (side_ == Side::None) quoms::common::bug("BUG: value() called on invalid iterator");
  if (side_ == Side::WriteSet) {
    const auto& v = ws_[*wpos_].second->value;
    return v ? *v : Bytes();
  }
  return snap_->resolved_value();
}

}  // namespace mervik::kvstore
