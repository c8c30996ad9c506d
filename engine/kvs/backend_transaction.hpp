#pragma once
// BackendTransaction: one open transaction of a storage back end, as the key-value layer
// sees it. Operations keep the interface's slot order. A back end supplies the primitives
// (point reads and writes, range reads, counting, commit, cancel, save points, its clock
// and timestamp codec); the multi-key, prefix, range-deletion, batching, streaming,
// timestamp and compaction operations are defaults written here over those primitives.
//
// Calls complete before they return (the back end does its waiting inside). One
// transaction may be used from several threads; the back end serialises what must be.
// Streams returned by stream_keys / stream_key_values borrow the transaction: it must
// outlive them. Dropping a transaction that was neither committed nor cancelled discards
// its writes as `cancel` does.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/kvs/key_range.hpp"
#include "engine/kvs/kvs_error.hpp"
#include "engine/kvs/range_stream.hpp"
#include "engine/kvs/timestamp.hpp"

namespace mervik::kvs {

class BackendTransaction {
 public:
  // Batch size of the default range reads and deletions.
  static constexpr std::uint32_t kDefaultBatch = 500;

  BackendTransaction() = default;
  virtual ~BackendTransaction() = default;
  BackendTransaction(const BackendTransaction&) = delete;
  BackendTransaction& operator=(const BackendTransaction&) = delete;

  // 0-2
  virtual std::string_view kind() const = 0;
  virtual bool closed() const = 0;
  virtual bool writeable() const = 0;
  // 3-4
  virtual KvsResult<void> cancel() = 0;
  virtual KvsResult<void> commit() = 0;
  // 5-11
  virtual KvsResult<bool> exists(Key key, Version version) = 0;
  virtual KvsResult<std::optional<Val>> get(Key key, Version version) = 0;
  virtual KvsResult<void> set(Key key, Val val) = 0;
  virtual KvsResult<void> put(Key key, Val val) = 0;
  virtual KvsResult<void> putc(Key key, Val val, std::optional<Val> check) = 0;
  virtual KvsResult<void> del(Key key) = 0;
  virtual KvsResult<void> delc(Key key, std::optional<Val> check) = 0;
  // 12-15
  virtual KvsResult<KeyList> keys(KeyRange range, std::uint32_t limit, std::uint32_t skip,
                                  Version version) = 0;
  virtual KvsResult<KeyList> keysr(KeyRange range, std::uint32_t limit, std::uint32_t skip,
                                   Version version) = 0;
  virtual KvsResult<PairList> scan(KeyRange range, std::uint32_t limit, std::uint32_t skip,
                                   Version version) = 0;
  virtual KvsResult<PairList> scanr(KeyRange range, std::uint32_t limit, std::uint32_t skip,
                                    Version version) = 0;
  // 16-17: nothing is read until the stream is asked for a batch.
  virtual KvsResult<std::unique_ptr<KeyStream>> stream_keys(KeyRange range, ScanDirection dir,
                                                            std::uint32_t skip, Version version);
  virtual KvsResult<std::unique_ptr<KeyValueStream>> stream_key_values(KeyRange range,
                                                                       ScanDirection dir,
                                                                       std::uint32_t skip,
                                                                       Version version);
  // 18-20
  virtual KvsResult<void> replace(Key key, Val val) = 0;
  virtual KvsResult<void> clr(Key key) = 0;
  virtual KvsResult<void> clrc(Key key, std::optional<Val> check) = 0;
  // 21-27
  virtual KvsResult<MultiGet> getm(std::vector<Key> keys, Version version);
  virtual KvsResult<PairList> getp(Key prefix, Version version);
  virtual KvsResult<PairList> getr(KeyRange range, Version version);
  virtual KvsResult<void> delp(Key prefix);
  virtual KvsResult<void> delr(KeyRange range);
  virtual KvsResult<void> clrp(Key prefix);
  virtual KvsResult<void> clrr(KeyRange range);
  // 28
  virtual KvsResult<std::uint64_t> count(KeyRange range, Version version) = 0;
  // 29-30: a full batch continues at the successor of its last key.
  virtual KvsResult<RangeBatch<Key>> batch_keys(KeyRange range, std::uint32_t batch,
                                                Version version);
  virtual KvsResult<RangeBatch<std::pair<Key, Val>>> batch_key_values(KeyRange range,
                                                                      std::uint32_t batch,
                                                                      Version version);
  // 31-33
  virtual KvsResult<void> new_save_point() = 0;
  virtual KvsResult<void> release_last_save_point() = 0;
  virtual KvsResult<void> rollback_to_save_point() = 0;
  // 34-36: the clock's next value, whatever the transaction's state.
  virtual KvsResult<std::unique_ptr<BackendTimestamp>> timestamp();
  virtual KvsResult<std::unique_ptr<BackendTimestamp>> current_timestamp();
  virtual const BackendTimestampImpl& timestamp_impl() const = 0;
  // 37: this interface does not compact on request.
  virtual KvsResult<void> compact(std::optional<KeyRange> range);

 protected:
  // The hybrid logical clock behind the timestamp defaults; it outlives the transaction.
  virtual HlcClock& hlc_clock() const = 0;
};

// A back end's factory of transactions. `transaction` returns the transaction and a flag
// that the key-value layer keeps (this engine's back end always sets it). `shutdown` stops
// the back end; it logs its failures and always succeeds.
class BackendDatastore {
 public:
  virtual ~BackendDatastore() = default;
  virtual KvsResult<std::pair<std::unique_ptr<BackendTransaction>, bool>> transaction(bool write,
                                                                                      bool lock) = 0;
  virtual KvsResult<void> shutdown() = 0;
};

}  // namespace mervik::kvs
