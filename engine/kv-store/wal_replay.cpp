#include "engine/kv-store/wal_replay.hpp"

#include <fmt/format.h>

#include "engine/kv-store/batch.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/wal_format.hpp"
#include "engine/kv-store/wal_reader.hpp"
#include "engine/kv-store/wal_segments.hpp"
#include "engine/kv-store/wal_writer.hpp"

namespace mervik::kvstore {

namespace {

class CountingReporter final : public CorruptionReporter {
 public:
  void corruption(std::size_t, const std::string&, std::uint64_t) override { ++count; }
  std::uint64_t count = 0;
};

constexpr std::string_view kRepairDir = "repair_temp";

}  // namespace

Result<ReplayResult> replay_wal(Env& env, const std::string& wal_dir, std::uint64_t log_number,
                                std::uint64_t arena_size) {
  ReplayResult result;
  if (!env.stat(wal_dir)) return result;
  auto ids = list_wal_segment_ids(env, wal_dir);
  if (!ids) return fail(wal_error_to_storage_error(ids.error()));
  if (ids->empty() || ids->back() < log_number) return result;
  auto files = list_wal_segment_files(env, wal_dir);
  if (!files) return fail(wal_error_to_storage_error(files.error()));

  std::uint64_t largest = 0;
  for (const auto& [path, id] : *files) {
    if (id < log_number) continue;
    auto memtable = Memtable::create(arena_size, id);
    if (!memtable) return std::unexpected(memtable.error());
    auto file = env.open(path, OpenOptions::read_only());
    if (!file) return std::unexpected(file.error());
    CountingReporter reporter;
    WalReader reader(*file, &reporter, id);
    std::uint64_t last_good = 0;
    for (;;) {
      auto record = reader.read_record();
      if (!record) {
        const WalError& e = record.error();
        if (e.is_eof()) break;
        if (e.kind() == WalError::Kind::Corruption)
          return fail(StorageError::wal_corruption(
              id, last_good, "Corrupted WAL record: " + e.corruption_fields()));
        return fail(wal_error_to_storage_error(e));
      }
      last_good = record->position;
      auto batch = Batch::decode(record->data);
      if (!batch) return std::unexpected(batch.error());
      auto inserted = (*memtable)->insert_batch(*batch);
      if (!inserted) {
        if (inserted.error().kind() != StorageError::Kind::ArenaFull)
          return std::unexpected(inserted.error());
        if ((*memtable)->is_empty())
          return fail(StorageError::other(fmt::format(
              "Batch too large for memtable (batch size exceeds arena_size={})", arena_size)));
        result.memtables.emplace_back(*memtable, id);
        memtable = Memtable::create(arena_size, id);
        if (!memtable) return std::unexpected(memtable.error());
        if (auto again = (*memtable)->insert_batch(*batch); !again)
          return std::unexpected(again.error());
      }
      result.any_applied = true;
      largest = std::max(largest, batch->last_seq());
    }
    if (!(*memtable)->is_empty()) result.memtables.emplace_back(*memtable, id);
  }
  if (largest != 0) result.largest_seq = largest;
  return result;
}

std::uint64_t first_needed_segment_after(const ReplayResult& replay, std::size_t i) {
  if (i + 1 < replay.memtables.size()) return replay.memtables[i + 1].second;
  return replay.memtables[i].second + 1;
}

namespace {

// Whether a checksum-valid fragment starts at `pos` of `block` (`len` valid bytes).
bool valid_fragment_at(const Bytes& block, std::size_t len, std::size_t pos) {
  if (pos + kWalHeaderSize > len) return false;
  const std::uint8_t* h = block.data() + pos;
  const std::uint8_t type = h[6];
  const std::size_t length = get_u16_be(h + 4);
  if (type < 1 || type > 4 || length == 0 || pos + kWalHeaderSize + length > len) return false;
  const ByteView payload(h + kWalHeaderSize, length);
  return wal_record_crc(type, payload) == get_u32_be(h);
}

// Whether intact records follow the damage found at `damage` (the offset after the last
// good record): the record after the damaged one in the same block, or any fragment at the
// start of a later block.
Result<bool> intact_records_after(VfsFile& file, std::uint64_t damage) {
  auto size = file.size();
  if (!size) return std::unexpected(size.error());
  Bytes block(kWalBlockSize);
  std::uint64_t block_start = damage - damage % kWalBlockSize;
  for (; block_start < *size; block_start += kWalBlockSize) {
    auto n = file.read_full_at(block_start, block);
    if (!n) return std::unexpected(n.error());
    if (block_start + kWalBlockSize <= damage) continue;
    if (block_start > damage) {
      if (valid_fragment_at(block, *n, 0)) return true;
      continue;
    }
    // The damaged record's own block: trust its length field only to find a successor.
    std::size_t pos = static_cast<std::size_t>(damage - block_start);
    if (pos + kWalHeaderSize <= *n) {
      const std::size_t next = pos + kWalHeaderSize + get_u16_be(block.data() + pos + 4);
      if (valid_fragment_at(block, *n, next)) return true;
    }
  }
  return false;
}

Result<bool> segment_has_records(Env& env, const std::string& path, std::uint64_t id) {
  auto file = env.open(path, OpenOptions::read_only());
  if (!file) return std::unexpected(file.error());
  WalReader reader(*file, nullptr, id);
  auto r = reader.read_record();
  if (r) return true;
  // A damaged later segment still stands for writes that may have been acknowledged.
  return !r.error().is_eof();
}

}  // namespace

Status repair_wal_segment(Env& env, const std::string& wal_dir, std::uint64_t segment_id,
                          RepairOptions options) {
  const std::string name = segment_file_name(segment_id);
  const std::string path = path_join(wal_dir, name);
  if (!env.exists(path))
    return fail(StorageError::other(fmt::format("WAL segment {} does not exist", name)));

  auto source = env.open(path, OpenOptions::read_only());
  if (!source) return std::unexpected(source.error());

  // Find where the readable records end.
  std::uint64_t good_end = 0;
  bool damaged = false;
  {
    WalReader reader(*source, nullptr, segment_id);
    for (;;) {
      auto r = reader.read_record();
      if (r) {
        good_end = r->position;
        continue;
      }
      damaged = !r.error().is_eof();
      break;
    }
  }
  if (damaged && !options.allow_truncation) {
    auto later = intact_records_after(**source, good_end);
    if (!later) return std::unexpected(later.error());
    bool follows = *later;
    if (!follows) {
      auto files = list_wal_segment_files(env, wal_dir);
      if (!files) return fail(wal_error_to_storage_error(files.error()));
      for (const auto& [p, id] : *files) {
        if (id <= segment_id) continue;
        auto has = segment_has_records(env, p, id);
        if (!has) return std::unexpected(has.error());
        if (*has) {
          follows = true;
          break;
        }
      }
    }
    if (follows)
      return fail(StorageError::other(fmt::format(
          "WAL segment {} is damaged at offset {} and intact records follow the damage; "
          "cutting them away would lose acknowledged writes",
          segment_id, good_end)));
  }

  // A leftover from an interrupted repair must never be spliced in: start from nothing.
  const std::string temp_dir = path_join(wal_dir, kRepairDir);
  if (env.exists(temp_dir)) {
    if (auto r = env.remove_dir_all(temp_dir); !r) return r;
  }
  if (auto r = env.create_dir_all(temp_dir); !r) return r;

  WalOptions temp_options;
  auto opened = WalWriter::open(env, temp_dir, 0, temp_options);
  if (!opened) {
    (void)env.remove_dir_all(temp_dir);
    return fail(wal_error_to_storage_error(opened.error()));
  }
  std::optional<WalWriter> writer(std::move(*opened));
  std::uint64_t copied = 0;
  bool copy_failed = false;
  {
    WalReader reader(*source, nullptr, segment_id);
    for (;;) {
      auto r = reader.read_record();
      if (!r) break;
      if (auto a = writer->add_record(r->data); !a) {
        copy_failed = true;
        break;
      }
      ++copied;
    }
  }
  const std::string temp_path = writer->path();
  if (!copy_failed) {
    if (auto c = writer->close(); !c) {
      (void)env.remove_dir_all(temp_dir);
      return fail(wal_error_to_storage_error(c.error()));
    }
  }
  writer.reset();
  if (copy_failed) {
    (void)env.remove_dir_all(temp_dir);
    return fail(StorageError::other(
        fmt::format("Failed to repair WAL segment {}. Original segment unchanged.", segment_id)));
  }

  if (copied > 0) {
    if (auto r = env.rename(temp_path, path); !r) {
      (void)env.remove_dir_all(temp_dir);
      return r;
    }
  } else if (auto r = env.remove_file(path); !r) {
    (void)env.remove_dir_all(temp_dir);
    return r;
  }
  (void)env.remove_dir_all(temp_dir);
  // Records appended to the repaired segment later must not vanish with a rename that a
  // crash could undo.
  return env.sync_dir(wal_dir);
}

}  // namespace mervik::kvstore
