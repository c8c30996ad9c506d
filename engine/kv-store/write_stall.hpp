#pragma once
// Holds writers back while too many frozen memtables wait for a flush or level 0 holds too
// many tables, and lets them go when background work has made room. A background failure
// or closing closes the controller: waiting and later writers then fail with PipelineStall
// instead of waiting for work that will not come. Thread-safe.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

// (frozen memtable count, level-0 table count); each read under its own lock.
using StallCounts = std::function<std::pair<std::uint64_t, std::uint64_t>()>;

class WriteStallController {
 public:
  WriteStallController(StallCounts counts, std::uint64_t max_immutable_memtables,
                       std::uint64_t l0_stall_limit)
      : counts_(std::move(counts)),
        max_immutable_(max_immutable_memtables),
        l0_limit_(l0_stall_limit) {}

  // Waits, without a time-out, while a stall holds; PipelineStall once closed.
  Status wait_for_capacity();
  // The reason writers would be held back now, if any.
  std::optional<WriteStallReason> stall_reason() const;
  void wake();
  void close();
  bool closed() const;
  bool stalled() const;

 private:
  StallCounts counts_;
  std::uint64_t max_immutable_;
  std::uint64_t l0_limit_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::uint64_t generation_ = 0;  // bumped by every wake, so a wake between check and wait is kept
  bool stalled_ = false;
  bool closed_ = false;
};

}  // namespace mervik::kvstore
