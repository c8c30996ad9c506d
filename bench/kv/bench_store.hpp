#pragma once
// BenchStore: the small surface every measured store offers the workloads: open a directory
// in a sync mode, write a batch as one transaction, read through a snapshot (point reads and
// bounded range scans both ways), close.
//
// `put_batch` may be called from several threads at once; each store serialises what it
// must. A reader is a read snapshot used by one thread; the store must outlive it. The
// workloads never write a key that begins with byte 0xFF, so stores may use it as a bound.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quoms::bench {

// How commits reach the disk: left to the operating system, or forced on every commit.
enum class SyncMode : std::uint8_t { NoSync, SyncEachCommit };

struct BenchError {
  std::string text;
};

template <typename T>
using BenchResult = std::expected<T, BenchError>;

inline std::unexpected<BenchError> bench_fail(std::string text) {
  return std::unexpected(BenchError{std::move(text)});
}

struct KeyValue {
  std::string_view key;
  std::string_view value;
};

// Sees each entry of a scan; the views live until it returns.
using EntryVisitor = std::function<void(std::string_view key, std::string_view value)>;

class StoreReader {
 public:
  StoreReader() = default;
  virtual ~StoreReader() = default;
  StoreReader(const StoreReader&) = delete;
  StoreReader& operator=(const StoreReader&) = delete;

  // Copies the value into `out`; false when the key is absent.
  virtual BenchResult<bool> get(std::string_view key, std::string& out) = 0;
  // Up to `limit` entries: forward, the keys >= `start` ascending; reverse, the keys <= `start`
  // descending. Returns how many were visited.
  virtual BenchResult<std::uint64_t> scan(std::string_view start, std::uint32_t limit, bool reverse,
                                          const EntryVisitor& visit) = 0;
};

class BenchStore {
 public:
  BenchStore() = default;
  virtual ~BenchStore() = default;
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;

  virtual std::string_view name() const = 0;
  // Creates the store in `dir` (an empty directory) or opens the one there.
  virtual BenchResult<void> open(const std::filesystem::path& dir, SyncMode mode) = 0;
  // Writes every entry in one transaction; returns once it is committed.
  virtual BenchResult<void> put_batch(std::span<const KeyValue> batch) = 0;
  virtual BenchResult<std::unique_ptr<StoreReader>> reader() = 0;
  // Closes the store; no reader may be alive.
  virtual BenchResult<void> close() = 0;
};

using StoreFactory = std::function<std::unique_ptr<BenchStore>()>;

}  // namespace quoms::bench
