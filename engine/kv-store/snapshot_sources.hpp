#pragma once
// What a read view of the store reads, taken once when the view is made and held by
// shared reference until it is dropped: the active memtable, the frozen memtables, the
// tables of every level, the value log and the versioned index. Memtables (and the index)
// are still written to while a view reads them; entries newer than the view's snapshot are
// passed over by the views.
//
// Also the sources' iterators: one over a memtable, one over a table, one over the
// versioned index, each within an optional user-key range [lower, upper) and seeking by
// exact internal key.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/internal_iterator.hpp"
#include "engine/kv-store/memtable.hpp"
#include "engine/kv-store/memtable_iterator.hpp"
#include "engine/kv-store/table_reader.hpp"
#include "engine/kv-store/versioned_index.hpp"
#include "engine/kv-store/vlog.hpp"

namespace mervik::kvstore {

// Tables of one level in the level's order (level 0 newest first; deeper levels sorted
// by key and disjoint).
using LevelTables = std::vector<TableRef>;
// A level as the manifest shares it: never changed in place.
using LevelRef = std::shared_ptr<const LevelTables>;

struct SnapshotSources {
  MemtableRef active;
  std::vector<MemtableRef> immutables;  // in the frozen list's order, oldest first
  std::vector<LevelRef> levels;
  VLogRef vlog;
  // Present when the store keeps the versioned index: the history view reads it in place
  // of the tables.
  std::shared_ptr<VersionedIndex> versioned_index;
};

struct UserKeyRange {
  std::optional<Bytes> lower;  // inclusive
  std::optional<Bytes> upper;  // exclusive
};

class MemtableSource final : public InternalIterator {
 public:
  MemtableSource(MemtableRef memtable, const UserKeyRange& range, VLogRef vlog);

  Result<bool> seek(ByteView target) override;
  Result<bool> seek_to_first() override { return it_.first(); }
  Result<bool> seek_to_last() override { return it_.last(); }
  Result<bool> next() override { return it_.next(); }
  Result<bool> prev() override { return it_.prev(); }
  bool valid() const override { return it_.valid(); }
  ByteView key() const override;
  ByteView value() const override;
  Result<Bytes> resolved_value() override;

 private:
  MemtableIterator it_;
  VLogRef vlog_;
  ComparatorRef cmp_;
};

// Tables of the levels whose key range can meet [lower, upper): every level-0 table whose
// bounds meet it, and the contiguous run of each deeper level found by binary search.
std::vector<TableRef> tables_meeting(const std::vector<LevelRef>& levels,
                                     const UserKeyRange& range);

// Point probe order of the levels for one user key: level-0 tables that can hold it, then
// the candidates of each deeper level.
std::vector<TableRef> tables_for_key(const std::vector<LevelRef>& levels, ByteView user_key);

// The smallest and largest user keys of a table, from its metadata (absent when unknown).
std::optional<ByteView> table_smallest_user_key(const SSTableReader& t);
std::optional<ByteView> table_largest_user_key(const SSTableReader& t);

// A table iterator within `range`, as an InternalIterator (see table_source.cpp).
std::unique_ptr<InternalIterator> make_table_source(TableRef table, const UserKeyRange& range,
                                                    VLogRef vlog);

// The versioned index's iterator (`index` from VersionedIndex::new_iterator, in the index's
// TimestampComparator order) within `range`; resolved values are read through `vlog`.
std::unique_ptr<InternalIterator> make_index_source(std::unique_ptr<InternalIterator> index,
                                                    const UserKeyRange& range, VLogRef vlog);

}  // namespace mervik::kvstore
