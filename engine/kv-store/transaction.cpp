#include "engine/kv-store/transaction.hpp"

#include <algorithm>

#include "engine/kv-store/snapshot_iterator.hpp"

namespace mervik::kvstore {

std::unique_ptr<StorageTransaction> StorageTransaction::begin(LsmTreeRef tree, bool read_only) {
  const SnapshotRegistration reg = tree->tracker().register_at(tree->pipeline().visible_seq());
  return std::unique_ptr<StorageTransaction>(new StorageTransaction(
      std::move(tree), reg, read_only ? TransactionMode::ReadOnly : TransactionMode::ReadWrite));
}

StorageTransaction::StorageTransaction(LsmTreeRef tree, SnapshotRegistration reg,
                                       TransactionMode mode)
    : tree_(std::move(tree)), registration_(reg), read_seq_(reg.seq), mode_(mode) {}

StorageTransaction::~StorageTransaction() {
  rollback();
}

void StorageTransaction::release_snapshot() {
  if (registration_) {
    tree_->tracker().release(*registration_);
    registration_.reset();
  }
}

void StorageTransaction::rollback() {
  closed_ = true;
  write_set_.clear();
  release_snapshot();
}

Status StorageTransaction::write_entry(WriteSetEntry entry) {
  if (mode_ == TransactionMode::ReadOnly) return fail(StorageError::Kind::TransactionReadOnly);
  if (closed_) return fail(StorageError::Kind::TransactionClosed);
  if (entry.key.empty()) return fail(StorageError::Kind::EmptyKey);
  auto [it, inserted] = write_set_.try_emplace(entry.key);
  auto& list = it->second;
  if (!list.empty()) {
    auto& last = list.back();
    const bool same_level = last.savepoint_number == entry.savepoint_number;
    const bool ts_compatible =
        last.timestamp == entry.timestamp || last.timestamp == 0 || entry.timestamp == 0;
    if (same_level && ts_compatible) {
      last = std::move(entry);
      return {};
    }
  }
  list.push_back(std::move(entry));
  return {};
}

Status StorageTransaction::commit() {
  if (closed_) return fail(StorageError::Kind::TransactionClosed);
  if (mode_ == TransactionMode::ReadOnly) return fail(StorageError::Kind::TransactionReadOnly);
  if (write_set_.empty()) {
    closed_ = true;
    release_snapshot();
    return {};
  }
  WriteSet ws = std::move(write_set_);
  write_set_.clear();
  const std::uint64_t now = tree_->clock().now();
  std::vector<WriteSetEntry> entries;
  for (auto& [key, list] : ws) {
    // A key's version is its timestamp: of several writes that would carry the same one
    // (save points keep a write per level), only the last is the version.
    const auto stamp = [now](const WriteSetEntry& e) {
      return e.timestamp == 0 ? now : e.timestamp;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
      const bool superseded =
          std::any_of(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, list.end(),
                      [&](const WriteSetEntry& later) { return stamp(later) == stamp(list[i]); });
      if (!superseded) entries.push_back(std::move(list[i]));
    }
  }
  std::sort(entries.begin(), entries.end(), [](const WriteSetEntry& a, const WriteSetEntry& b) {
    return a.write_number < b.write_number;
  });
  Batch batch;
  for (const auto& e : entries) {
    std::optional<ByteView> value;
    if (e.value) value = ByteView(*e.value);
    if (auto r = batch.add(e.kind, e.key, value, e.timestamp == 0 ? now : e.timestamp); !r)
      return r;
  }
  if (auto r = tree_->pipeline().commit(std::move(batch), read_seq_, durable_); !r) return r;
  closed_ = true;
  release_snapshot();
  return {};
}

Status StorageTransaction::new_savepoint() {
  if (mode_ == TransactionMode::ReadOnly) return fail(StorageError::Kind::TransactionReadOnly);
  if (closed_) return fail(StorageError::Kind::TransactionClosed);
  ++savepoints_;
  return {};
}

Status StorageTransaction::rollback_to_savepoint() {
  if (mode_ == TransactionMode::ReadOnly) return fail(StorageError::Kind::TransactionReadOnly);
  if (closed_) return fail(StorageError::Kind::TransactionClosed);
  if (savepoints_ == 0) return fail(StorageError::Kind::TransactionWithoutSavepoint);
  for (auto it = write_set_.begin(); it != write_set_.end();) {
    std::erase_if(it->second,
                  [&](const WriteSetEntry& e) { return e.savepoint_number == savepoints_; });
    it = it->second.empty() ? write_set_.erase(it) : std::next(it);
  }
  --savepoints_;
  return {};
}

Result<std::optional<Bytes>> StorageTransaction::get(ByteView key) const {
  using Out = std::optional<Bytes>;
  if (closed_) return fail(StorageError::Kind::TransactionClosed);
  if (key.empty()) return fail(StorageError::Kind::EmptyKey);
  if (mode_ == TransactionMode::WriteOnly) return fail(StorageError::Kind::TransactionWriteOnly);
  if (auto it = write_set_.find(Bytes(key.begin(), key.end())); it != write_set_.end()) {
    const auto& last = it->second.back();
    if (is_tombstone_kind(last.kind) || !last.value) return Out();
    return Out(*last.value);
  }
  auto found = tree_->lookup(key, read_seq_);
  if (!found) return std::unexpected(found.error());
  if (!*found || is_tombstone_kind((*found)->kind())) return Out();
  auto v = tree_->resolve((*found)->stored);
  if (!v) return std::unexpected(v.error());
  return Out(std::move(*v));
}

Result<std::optional<Bytes>> StorageTransaction::get_at_version(ByteView key,
                                                                std::uint64_t timestamp) const {
  using Out = std::optional<Bytes>;
  if (closed_) return fail(StorageError::Kind::TransactionClosed);
  if (key.empty()) return fail(StorageError::Kind::EmptyKey);
  if (mode_ == TransactionMode::WriteOnly) return fail(StorageError::Kind::TransactionWriteOnly);
  if (!tree_->versioning())
    return fail(StorageError::Kind::InvalidArgument, "Versioned queries not enabled");
  if (auto it = write_set_.find(Bytes(key.begin(), key.end())); it != write_set_.end()) {
    const auto& last = it->second.back();
    if (is_hard_delete_kind(last.kind)) return Out();
    // The transaction's own unstamped writes (timestamp 0) show at every version.
    if (timestamp >= last.timestamp) {
      if (last.kind == static_cast<std::uint8_t>(InternalKeyKind::VersionedDelete) || !last.value)
        return Out();
      return Out(*last.value);
    }
  }
  if (!registration_) return fail(StorageError::Kind::NoSnapshot);
  auto src = tree_->sources();
  if (!src) return std::unexpected(src.error());
  Bytes upper(key.begin(), key.end());
  upper.push_back(0);
  UserKeyRange range{Bytes(key.begin(), key.end()), upper};
  HistoryIterator it(MergingIterator::over_history(*src, range), read_seq_,
                     Bytes(key.begin(), key.end()), upper, /*include_markers=*/true);
  Out answer;
  std::uint64_t best = 0;
  bool have = false;
  auto r = it.seek_to_first();
  while (r && *r) {
    const ByteView k = it.key();
    const std::uint64_t t = extract_timestamp(k);
    if (t <= timestamp && (!have || t >= best)) {
      const std::uint8_t kind = extract_kind(k);
      if (is_tombstone_kind(kind)) {
        answer.reset();
      } else {
        auto v = it.resolved_value();
        if (!v) return std::unexpected(v.error());
        answer = std::move(*v);
      }
      best = t;
      have = true;
    }
    r = it.next();
  }
  if (!r) return std::unexpected(r.error());
  return answer;
}

}  // namespace mervik::kvstore
