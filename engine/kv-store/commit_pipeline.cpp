#include "engine/kv-store/commit_pipeline.hpp"

#include <algorithm>

#include "engine/kv-store/checksum.hpp"

namespace mervik::kvstore {

void CommitPipeline::set_sequences(SequenceNumber visible, SequenceNumber next) {
  visible_seq_.store(visible, std::memory_order_release);
  next_seq_.store(next, std::memory_order_release);
}

void CommitPipeline::set_durability_gate(std::shared_ptr<DurabilityGate> gate) {
  std::lock_guard g(gate_mu_);
  gate_ = std::move(gate);
}

SequenceNumber CommitPipeline::oracle_gc_floor() const {
  std::lock_guard g(oracle_mu_);
  return oracle_.gc_floor();
}

void CommitPipeline::shut_down() {
  shut_down_.store(true, std::memory_order_release);
  { std::lock_guard g(queue_mu_); }
  queue_cv_.notify_all();
}

Status CommitPipeline::acquire_permit() {
  std::unique_lock g(permit_mu_);
  permit_cv_.wait(g, [&] { return permits_ > 0; });
  --permits_;
  return {};
}

void CommitPipeline::release_permit() {
  {
    std::lock_guard g(permit_mu_);
    ++permits_;
  }
  permit_cv_.notify_one();
}

void CommitPipeline::publish_locked() {
  while (!queue_.empty() && queue_.front()->done) {
    auto r = queue_.front();
    queue_.pop_front();
    if (r->count > 0) {
      const SequenceNumber last = r->seq + r->count - 1;
      SequenceNumber cur = visible_seq_.load(std::memory_order_acquire);
      while (cur < last &&
             !visible_seq_.compare_exchange_weak(cur, last, std::memory_order_acq_rel)) {
      }
    }
    r->published = true;
  }
}

void CommitPipeline::finish(const std::shared_ptr<Record>& r, std::optional<StorageError> error) {
  {
    std::lock_guard g(queue_mu_);
    if (error && !r->error) r->error = std::move(error);
    r->done = true;
    publish_locked();
  }
  queue_cv_.notify_all();
}

std::optional<std::uint64_t> CommitPipeline::min_inflight_segment() {
  std::lock_guard g(queue_mu_);
  std::optional<std::uint64_t> out;
  for (const auto& r : queue_)
    if (!out || r->wal_segment < *out) out = r->wal_segment;
  return out;
}

void CommitPipeline::wait_published(SequenceNumber seq) {
  std::unique_lock g(queue_mu_);
  queue_cv_.wait(g, [&] {
    return visible_seq_.load(std::memory_order_acquire) >= seq ||
           (queue_.empty() && is_shut_down());
  });
}

Status CommitPipeline::commit(Batch batch, SequenceNumber read_seq, bool durable) {
  if (is_shut_down()) return fail(StorageError::Kind::PipelineStall);
  if (auto s = env_.check_background_error(); !s) return s;
  if (batch.empty()) return {};
  if (auto s = stall_->wait_for_capacity(); !s) {
    // A background failure closes the controller: its error tells the committer why.
    if (auto b = env_.check_background_error(); !b) return b;
    return s;
  }
  if (auto s = acquire_permit(); !s) return s;

  const std::uint32_t n = static_cast<std::uint32_t>(batch.count());
  std::vector<std::uint64_t> hashes;
  hashes.reserve(n);
  for (const auto& e : batch.entries()) hashes.push_back(xxh3_64(e.key));

  auto record = std::make_shared<Record>();
  record->count = n;
  SequenceNumber last = 0;
  PreparedBatch prepared;
  {
    std::unique_lock wl(write_lock_);
    // Closing may have begun while this committer waited for capacity or a permit.
    if (is_shut_down()) {
      wl.unlock();
      release_permit();
      return fail(StorageError::Kind::PipelineStall);
    }
    {
      std::lock_guard og(oracle_mu_);
      if (auto s = oracle_.validate(read_seq, hashes); !s) {
        wl.unlock();
        release_permit();
        return s;
      }
    }
    const SequenceNumber start = next_seq_.fetch_add(n, std::memory_order_acq_rel);
    last = start + n - 1;
    const SequenceNumber candidate = std::min(env_.oldest_pinned_sequence(), read_seq);
    {
      std::lock_guard og(oracle_mu_);
      oracle_.record(hashes, last, candidate);
    }
    record->seq = start;
    record->wal_segment = env_.current_wal_segment();
    batch.set_starting_seq(start);
    {
      std::lock_guard qg(queue_mu_);
      queue_.push_back(record);
    }
    auto written = env_.write_batch(batch, start, durable);
    if (!written) {
      {
        std::lock_guard og(oracle_mu_);
        oracle_.forget(hashes, last);
      }
      wl.unlock();
      finish(record, written.error());
      release_permit();
      return std::unexpected(written.error());
    }
    prepared.batch = std::move(*written);
    prepared.wal_segment = record->wal_segment;
  }

  // The permit bounds the log and memtable work; it is not held while waiting for the
  // forced write or for publication, so that a group can grow past seven commits and no
  // committer waits on another while holding what that one needs.
  release_permit();

  std::shared_ptr<DurabilityGate> gate;
  {
    std::lock_guard g(gate_mu_);
    gate = gate_;
  }
  if (gate && !durable) {
    if (auto s = gate->wait_durable(); !s) {
      // Nothing about the log's durable state is known any more: this batch is not applied,
      // and the store refuses later commits.
      env_.durability_failed(s.error());
      {
        std::lock_guard og(oracle_mu_);
        oracle_.forget(hashes, last);
      }
      finish(record, s.error());
      return s;
    }
  }

  (void)acquire_permit();
  auto applied = env_.apply_batch(prepared);
  release_permit();
  if (!applied) {
    {
      std::lock_guard og(oracle_mu_);
      oracle_.forget(hashes, last);
    }
    StorageError err(StorageError::Kind::CommitFail, applied.error().text());
    finish(record, err);
    return std::unexpected(std::move(err));
  }

  finish(record, std::nullopt);
  std::optional<StorageError> result;
  {
    std::unique_lock g(queue_mu_);
    queue_cv_.wait(g, [&] { return record->published; });
    result = record->error;
  }
  if (result) return std::unexpected(std::move(*result));
  return {};
}

}  // namespace mervik::kvstore
