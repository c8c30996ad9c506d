#include "engine/kv-store/immutable_memtables.hpp"

#include <algorithm>
#include <mutex>

namespace mervik::kvstore {

void ImmutableMemtables::push(MemtableRef memtable, std::uint64_t table_id,
                              std::uint64_t wal_segment_id) {
  std::unique_lock g(mu_);
  entries_.push_back(ImmutableMemtable{std::move(memtable), table_id, wal_segment_id});
  // Pushes come nearly in order: an insertion step keeps the list sorted cheaply.
  for (std::size_t i = entries_.size() - 1; i > 0 && entries_[i - 1].table_id > entries_[i].table_id;
       --i)
    std::swap(entries_[i - 1], entries_[i]);
}

bool ImmutableMemtables::remove_locked(std::uint64_t table_id) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), table_id,
                             [](const ImmutableMemtable& e, std::uint64_t id) { return e.table_id < id; });
  if (it == entries_.end() || it->table_id != table_id) return false;
  entries_.erase(it);
  return true;
}

bool ImmutableMemtables::remove(std::uint64_t table_id) {
  std::unique_lock g(mu_);
  return remove_locked(table_id);
}

std::vector<ImmutableMemtable> ImmutableMemtables::snapshot() const {
  std::shared_lock g(mu_);
  return entries_;
}

std::size_t ImmutableMemtables::size() const {
  std::shared_lock g(mu_);
  return entries_.size();
}

}  // namespace mervik::kvstore
