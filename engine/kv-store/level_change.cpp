#include "engine/kv-store/level_change.hpp"

#include <algorithm>

#include "common/bug.hpp"
#include "engine/kv-store/comparator.hpp"

namespace mervik::kvstore {

namespace {

void insert_sorted(std::vector<TableRef>& level, std::size_t level_no, const TableRef& t) {
  auto pos = level.end();
  if (level_no == 0) {
    const std::uint64_t own = t->metadata().largest_seq_num.value_or(0);
    pos = std::find_if(level.begin(), level.end(), [&](const TableRef& o) {
      return o->metadata().largest_seq_num.value_or(0) <= own;
    });
  } else if (const auto& sp = t->metadata().smallest_point) {
    const Bytes own = sp->encode();
    pos = std::find_if(level.begin(), level.end(), [&](const TableRef& o) {
      const auto& osp = o->metadata().smallest_point;
      return osp && bytewise_compare(osp->encode(), own) > 0;
    });
  }
  level.insert(pos, t);
}

// A private copy of a level list, so that readers of the old list are not disturbed.
std::vector<TableRef> copy_of(const Level& level) { return *level; }

}  // namespace

LevelChangeUndo apply_level_change(LevelManifest& m, const LevelChange& change) {
  LevelChangeUndo undo;
  undo.last_sequence = m.last_sequence;
  if (change.version) {
    undo.version = m.version;
    m.version = *change.version;
  }
  if (change.log_number && *change.log_number > m.log_number) {
    undo.log_number = m.log_number;
    m.log_number = *change.log_number;
  }
  for (const auto& [level, id] : change.deleted_tables) {
    if (level >= m.levels.size()) continue;
    auto tables = copy_of(m.levels[level]);
    auto first = std::find_if(tables.begin(), tables.end(), [&](const TableRef& t) { return t->id() == id; });
    if (first == tables.end()) continue;
    undo.removed.emplace_back(level, *first);
    std::erase_if(tables, [&](const TableRef& t) { return t->id() == id; });
    m.levels[level] = std::make_shared<const std::vector<TableRef>>(std::move(tables));
  }
  for (const auto& [level, table] : change.added_tables) {
    if (level >= m.levels.size()) continue;
    const auto& largest = table->metadata().largest_seq_num;
    if (!largest) quoms::common::bug("table must have largest_seq_num");
    auto tables = copy_of(m.levels[level]);
    insert_sorted(tables, level, table);
    m.levels[level] = std::make_shared<const std::vector<TableRef>>(std::move(tables));
    undo.added.emplace_back(level, table->id());
    m.last_sequence = std::max(m.last_sequence, *largest);
  }
  if (!change.dropped_records.empty()) {
    std::vector<ManifestRecord> kept;
    for (const auto& r : m.records) {
      if (change.dropped_records.contains(r.key))
        undo.dropped_records.push_back(r);
      else
        kept.push_back(r);
    }
    m.records = std::move(kept);
  }
  for (const auto& r : change.added_records) {
    m.records.push_back(r);
    undo.added_record_keys.push_back(r.key);
  }
  return undo;
}

void revert_level_change(LevelManifest& m, const LevelChangeUndo& undo) {
  m.last_sequence = undo.last_sequence;
  if (undo.version) m.version = *undo.version;
  if (undo.log_number) m.log_number = *undo.log_number;
  for (const auto& [level, id] : undo.added) {
    auto tables = copy_of(m.levels[level]);
    std::erase_if(tables, [&](const TableRef& t) { return t->id() == id; });
    m.levels[level] = std::make_shared<const std::vector<TableRef>>(std::move(tables));
  }
  for (const auto& [level, table] : undo.removed) {
    auto tables = copy_of(m.levels[level]);
    insert_sorted(tables, level, table);
    m.levels[level] = std::make_shared<const std::vector<TableRef>>(std::move(tables));
  }
  std::erase_if(m.records, [&](const ManifestRecord& r) {
    return std::find(undo.added_record_keys.begin(), undo.added_record_keys.end(), r.key) !=
           undo.added_record_keys.end();
  });
  for (const auto& r : undo.dropped_records) m.records.push_back(r);
}

}  // namespace mervik::kvstore
