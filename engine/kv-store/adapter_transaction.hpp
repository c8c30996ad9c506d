#pragma once
// AdapterTransaction: one StorageTransaction presented to the key-value layer as a
// BackendTransaction. Reads take the shared side of its lock, writes, save points, cancel
// and commit the exclusive side. Checks come first and in a fixed order: a read version on
// a store that keeps no versions, then a finished transaction, then (writes) a read-only
// one. Storage errors become KvsError: a write conflict is `TransactionConflict` (the
// caller may retry), a closed transaction `TransactionFinished`, a read-only one
// `TransactionReadonly`, anything else `Transaction` with the storage error's text.
//
// The first `commit` or `cancel` finishes the transaction for good. Dropping one that was
// never finished rolls it back. Any thread may call it.

#include <atomic>
#include <memory>
#include <optional>
#include <shared_mutex>

#include "engine/kv-store/commit_coordinator.hpp"
#include "engine/kv-store/transaction.hpp"
#include "engine/kvs/backend_transaction.hpp"

namespace mervik::kvstore {

kvs::KvsError kvs_error_from_storage(const StorageError& e);

class AdapterTransaction final : public kvs::BackendTransaction {
 public:
  AdapterTransaction(std::unique_ptr<StorageTransaction> inner,
                     std::shared_ptr<CommitCoordinator> coordinator, bool writeable, bool versioned,
                     std::shared_ptr<kvs::HlcClock> clock);
  ~AdapterTransaction() override;

  std::string_view kind() const override { return "mervikkv"; }
  bool closed() const override { return done_.load(std::memory_order_acquire); }
  bool writeable() const override { return writeable_; }
  kvs::KvsResult<void> cancel() override;
  kvs::KvsResult<void> commit() override;
  kvs::KvsResult<bool> exists(kvs::Key key, kvs::Version version) override;
  kvs::KvsResult<std::optional<kvs::Val>> get(kvs::Key key, kvs::Version version) override;
  kvs::KvsResult<void> set(kvs::Key key, kvs::Val val) override;
  kvs::KvsResult<void> put(kvs::Key key, kvs::Val val) override;
  kvs::KvsResult<void> putc(kvs::Key key, kvs::Val val, std::optional<kvs::Val> check) override;
  kvs::KvsResult<void> del(kvs::Key key) override;
  kvs::KvsResult<void> delc(kvs::Key key, std::optional<kvs::Val> check) override;
  kvs::KvsResult<kvs::KeyList> keys(kvs::KeyRange range, std::uint32_t limit, std::uint32_t skip,
                                    kvs::Version version) override;
  kvs::KvsResult<kvs::KeyList> keysr(kvs::KeyRange range, std::uint32_t limit, std::uint32_t skip,
                                     kvs::Version version) override;
  kvs::KvsResult<kvs::PairList> scan(kvs::KeyRange range, std::uint32_t limit, std::uint32_t skip,
                                     kvs::Version version) override;
  kvs::KvsResult<kvs::PairList> scanr(kvs::KeyRange range, std::uint32_t limit, std::uint32_t skip,
                                      kvs::Version version) override;
  kvs::KvsResult<void> replace(kvs::Key key, kvs::Val val) override;
  kvs::KvsResult<void> clr(kvs::Key key) override;
  kvs::KvsResult<void> clrc(kvs::Key key, std::optional<kvs::Val> check) override;
  kvs::KvsResult<std::uint64_t> count(kvs::KeyRange range, kvs::Version version) override;
  kvs::KvsResult<void> new_save_point() override;
  kvs::KvsResult<void> release_last_save_point() override;
  kvs::KvsResult<void> rollback_to_save_point() override;
  const kvs::BackendTimestampImpl& timestamp_impl() const override { return timestamps_; }

 protected:
  kvs::HlcClock& hlc_clock() const override { return *clock_; }

 private:
  kvs::KvsResult<void> check_read(const kvs::Version& version) const;
  kvs::KvsResult<void> check_write() const;
  // Under the exclusive lock.
  kvs::KvsResult<void> write(kvs::Key key, std::optional<kvs::Val> val, std::uint8_t kind);
  kvs::KvsResult<std::optional<kvs::Val>> read_current(const kvs::Key& key);
  kvs::KvsResult<void> conditional(kvs::Key key, std::optional<kvs::Val> val,
                                   std::optional<kvs::Val> check, std::uint8_t kind);
  template <typename Page>
  kvs::KvsResult<Page> range_read(kvs::KeyRange range, std::uint32_t limit, std::uint32_t skip,
                                  kvs::Version version, bool reverse);
  std::uint8_t delete_kind() const;

  mutable std::shared_mutex mu_;
  std::unique_ptr<StorageTransaction> inner_;
  std::shared_ptr<CommitCoordinator> coordinator_;
  std::atomic<bool> done_{false};
  bool writeable_;
  bool versioned_;
  std::shared_ptr<kvs::HlcClock> clock_;
  kvs::NanosecondTimestampImpl timestamps_;
};

}  // namespace mervik::kvstore
