#include "engine/kv-store/adapter_transaction.hpp"

#include <mutex>

#include "engine/kv-store/transaction_reads.hpp"

namespace mervik::kvstore {

using kvs::KvsError;
using kvs::KvsResult;
using K = kvs::KvsError::Kind;

kvs::KvsError kvs_error_from_storage(const StorageError& e) {
  switch (e.kind()) {
    case StorageError::Kind::TransactionWriteConflict: return KvsError::conflict(e.text());
    case StorageError::Kind::TransactionClosed: return KvsError(K::TransactionFinished);
    case StorageError::Kind::TransactionReadOnly: return KvsError(K::TransactionReadonly);
    default: return KvsError::transaction(e.text());
  }
}

namespace {

std::unexpected<KvsError> mapped(const StorageError& e) { return std::unexpected(kvs_error_from_storage(e)); }

bool same_value(const std::optional<kvs::Val>& current, const std::optional<kvs::Val>& check) {
  if (current.has_value() != check.has_value()) return false;
  return !current || *current == *check;
}

}  // namespace

AdapterTransaction::AdapterTransaction(std::unique_ptr<StorageTransaction> inner,
                                       std::shared_ptr<CommitCoordinator> coordinator,
                                       bool writeable, bool versioned,
                                       std::shared_ptr<kvs::HlcClock> clock)
    : inner_(std::move(inner)),
      coordinator_(std::move(coordinator)),
      writeable_(writeable),
      versioned_(versioned),
      clock_(std::move(clock)) {}

AdapterTransaction::~AdapterTransaction() {
  std::unique_lock g(mu_);
  if (inner_ && !inner_->closed()) inner_->rollback();
}

KvsResult<void> AdapterTransaction::check_read(const kvs::Version& version) const {
  if (version && !versioned_) return kvs::kvs_fail(K::UnsupportedVersionedQueries);
  if (closed()) return kvs::kvs_fail(K::TransactionFinished);
  return {};
}

KvsResult<void> AdapterTransaction::check_write() const {
  if (closed()) return kvs::kvs_fail(K::TransactionFinished);
  if (!writeable_) return kvs::kvs_fail(K::TransactionReadonly);
  return {};
}

std::uint8_t AdapterTransaction::delete_kind() const {
  return static_cast<std::uint8_t>(versioned_ ? InternalKeyKind::VersionedDelete : InternalKeyKind::Delete);
}

KvsResult<void> AdapterTransaction::write(kvs::Key key, std::optional<kvs::Val> val, std::uint8_t kind) {
  WriteSetEntry e;
  e.key = std::move(key);
  e.value = std::move(val);
  e.timestamp = 0;
  e.savepoint_number = inner_->savepoints();
  e.write_number = inner_->next_write_number();
  e.kind = kind;
  if (auto r = inner_->write_entry(std::move(e)); !r) return mapped(r.error());
  return {};
}

KvsResult<std::optional<kvs::Val>> AdapterTransaction::read_current(const kvs::Key& key) {
  auto r = inner_->get(key);
  if (!r) return mapped(r.error());
  return std::move(*r);
}

KvsResult<void> AdapterTransaction::cancel() {
  if (done_.exchange(true)) return kvs::kvs_fail(K::TransactionFinished);
  std::unique_lock g(mu_);
  inner_->rollback();
  return {};
}

KvsResult<void> AdapterTransaction::commit() {
  if (done_.exchange(true)) return kvs::kvs_fail(K::TransactionFinished);
  if (!writeable_) return kvs::kvs_fail(K::TransactionReadonly);
  if (coordinator_ && coordinator_->closing()) return kvs::kvs_fail(K::Shutdown);
  std::unique_lock g(mu_);
  if (auto r = inner_->commit(); !r) return mapped(r.error());
  return {};
}

KvsResult<std::optional<kvs::Val>> AdapterTransaction::get(kvs::Key key, kvs::Version version) {
  if (auto r = check_read(version); !r) return std::unexpected(r.error());
  std::shared_lock g(mu_);
  auto r = version ? inner_->get_at_version(key, *version) : inner_->get(key);
  if (!r) return mapped(r.error());
  return std::move(*r);
}

KvsResult<bool> AdapterTransaction::exists(kvs::Key key, kvs::Version version) {
  auto r = get(std::move(key), version);
  if (!r) return std::unexpected(r.error());
  return r->has_value();
}

KvsResult<void> AdapterTransaction::set(kvs::Key key, kvs::Val val) {
  if (auto r = check_write(); !r) return r;
  std::unique_lock g(mu_);
  return write(std::move(key), std::move(val), static_cast<std::uint8_t>(InternalKeyKind::Set));
}

KvsResult<void> AdapterTransaction::replace(kvs::Key key, kvs::Val val) {
  if (auto r = check_write(); !r) return r;
  std::unique_lock g(mu_);
  return write(std::move(key), std::move(val), static_cast<std::uint8_t>(InternalKeyKind::Replace));
}

KvsResult<void> AdapterTransaction::put(kvs::Key key, kvs::Val val) {
  if (auto r = check_write(); !r) return r;
  std::unique_lock g(mu_);
  auto current = read_current(key);
  if (!current) return std::unexpected(current.error());
  if (*current) return kvs::kvs_fail(K::TransactionKeyAlreadyExists);
  return write(std::move(key), std::move(val), static_cast<std::uint8_t>(InternalKeyKind::Set));
}

KvsResult<void> AdapterTransaction::conditional(kvs::Key key, std::optional<kvs::Val> val,
                                                std::optional<kvs::Val> check, std::uint8_t kind) {
  if (auto r = check_write(); !r) return r;
  std::unique_lock g(mu_);
  auto current = read_current(key);
  if (!current) return std::unexpected(current.error());
  if (!same_value(*current, check)) return kvs::kvs_fail(K::TransactionConditionNotMet);
  return write(std::move(key), std::move(val), kind);
}

KvsResult<void> AdapterTransaction::putc(kvs::Key key, kvs::Val val, std::optional<kvs::Val> check) {
  return conditional(std::move(key), std::move(val), std::move(check),
                     static_cast<std::uint8_t>(InternalKeyKind::Set));
}

KvsResult<void> AdapterTransaction::del(kvs::Key key) {
  if (auto r = check_write(); !r) return r;
  std::unique_lock g(mu_);
  return write(std::move(key), std::nullopt, delete_kind());
}

KvsResult<void> AdapterTransaction::delc(kvs::Key key, std::optional<kvs::Val> check) {
  return conditional(std::move(key), std::nullopt, std::move(check), delete_kind());
}

KvsResult<void> AdapterTransaction::clr(kvs::Key key) {
  if (auto r = check_write(); !r) return r;
  std::unique_lock g(mu_);
  return write(std::move(key), std::nullopt, static_cast<std::uint8_t>(InternalKeyKind::Delete));
}

KvsResult<void> AdapterTransaction::clrc(kvs::Key key, std::optional<kvs::Val> check) {
  return conditional(std::move(key), std::nullopt, std::move(check),
                     static_cast<std::uint8_t>(InternalKeyKind::Delete));
}

template <typename Page>
KvsResult<Page> AdapterTransaction::range_read(kvs::KeyRange range, std::uint32_t limit,
                                               std::uint32_t skip, kvs::Version version, bool reverse) {
  if (auto r = check_read(version); !r) return std::unexpected(r.error());
  std::shared_lock g(mu_);
  PageRequest req{std::move(range.start), std::move(range.end), limit, skip, reverse, version};
  if constexpr (std::is_same_v<Page, kvs::KeyList>) {
    auto p = read_key_page(*inner_, req);
    if (!p) return mapped(p.error());
    return kvs::KeyList{std::move(p->keys), p->key_bytes};
  } else {
    auto p = read_entry_page(*inner_, req);
    if (!p) return mapped(p.error());
    return kvs::PairList{std::move(p->entries), p->key_bytes, p->value_bytes};
  }
}

KvsResult<kvs::KeyList> AdapterTransaction::keys(kvs::KeyRange range, std::uint32_t limit,
                                                 std::uint32_t skip, kvs::Version version) {
  return range_read<kvs::KeyList>(std::move(range), limit, skip, version, false);
}

KvsResult<kvs::KeyList> AdapterTransaction::keysr(kvs::KeyRange range, std::uint32_t limit,
                                                  std::uint32_t skip, kvs::Version version) {
  return range_read<kvs::KeyList>(std::move(range), limit, skip, version, true);
}

KvsResult<kvs::PairList> AdapterTransaction::scan(kvs::KeyRange range, std::uint32_t limit,
                                                  std::uint32_t skip, kvs::Version version) {
  return range_read<kvs::PairList>(std::move(range), limit, skip, version, false);
}

KvsResult<kvs::PairList> AdapterTransaction::scanr(kvs::KeyRange range, std::uint32_t limit,
                                                   std::uint32_t skip, kvs::Version version) {
  return range_read<kvs::PairList>(std::move(range), limit, skip, version, true);
}

KvsResult<std::uint64_t> AdapterTransaction::count(kvs::KeyRange range, kvs::Version version) {
  if (auto r = check_read(version); !r) return std::unexpected(r.error());
  std::shared_lock g(mu_);
  auto n = count_keys(*inner_, range.start, range.end, version);
  if (!n) return mapped(n.error());
  return *n;
}

KvsResult<void> AdapterTransaction::new_save_point() {
  std::unique_lock g(mu_);
  if (auto r = inner_->new_savepoint(); !r) return mapped(r.error());
  return {};
}

KvsResult<void> AdapterTransaction::release_last_save_point() { return {}; }

KvsResult<void> AdapterTransaction::rollback_to_save_point() {
  std::unique_lock g(mu_);
  if (auto r = inner_->rollback_to_savepoint(); !r) return mapped(r.error());
  return {};
}

}  // namespace mervik::kvstore
