#pragma once
// The list of memtables waiting to be written out as level-0 tables, each with the table id
// it will be written under and the log segment it came from; kept sorted by table id.
// Thread-safe (its own reader-writer lock).

#include <cstdint>
#include <shared_mutex>
#include <vector>

#include "engine/kv-store/memtable.hpp"

namespace mervik::kvstore {

struct ImmutableMemtable {
  MemtableRef memtable;
  std::uint64_t table_id = 0;
  std::uint64_t wal_segment_id = 0;
};

class ImmutableMemtables {
 public:
  void push(MemtableRef memtable, std::uint64_t table_id, std::uint64_t wal_segment_id);
  // Removes the entry with that table id; an absent id changes nothing. True when removed.
  bool remove(std::uint64_t table_id);
  std::vector<ImmutableMemtable> snapshot() const;
  std::size_t size() const;

  // The lock itself, for callers that must hold it across other steps (the flush holds the
  // write side while the manifest is replaced). The *_locked calls expect it held.
  std::shared_mutex& mutex() const { return mu_; }
  bool remove_locked(std::uint64_t table_id);

 private:
  mutable std::shared_mutex mu_;
  std::vector<ImmutableMemtable> entries_;
};

}  // namespace mervik::kvstore
