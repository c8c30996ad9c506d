#include "engine/kv-store/level_manifest.hpp"

#include <chrono>
#include <map>
#include <random>

#include <fmt/format.h>

#include "common/bug.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/wal_segments.hpp"

namespace mervik::kvstore {

std::string manifest_path(std::string_view store_dir) {
  return path_join(path_join(store_dir, kManifestDir), manifest_file_name());
}

LevelManifest LevelManifest::fresh(std::string path, std::uint8_t level_count) {
  LevelManifest m;
  m.path = std::move(path);
  for (std::uint8_t i = 0; i < level_count; ++i)
    m.levels.push_back(std::make_shared<const std::vector<TableRef>>());
  return m;
}

Bytes LevelManifest::encode() const {
  Bytes out;
  put_u16_be(out, version);
  put_u64_be(out, next_table_id->load(std::memory_order_acquire));
  put_u64_be(out, log_number);
  put_u64_be(out, last_sequence);
  out.push_back(static_cast<std::uint8_t>(levels.size()));
  for (const auto& level : levels) {
    put_u32_be(out, static_cast<std::uint32_t>(level->size()));
    for (const auto& t : *level) put_u64_be(out, t->id());
  }
  put_u32_be(out, static_cast<std::uint32_t>(records.size()));
  for (const auto& r : records) {
    put_u32_be(out, 24);
    put_u64_be(out, r.key);
    put_u64_be(out, static_cast<std::uint64_t>(r.value >> 64));
    put_u64_be(out, static_cast<std::uint64_t>(r.value));
  }
  return out;
}

namespace {

std::string optional_text(const std::optional<std::uint64_t>& v) {
  return v ? fmt::format("Some({})", *v) : "None";
}

Status verify_level(std::size_t level, const std::vector<TableRef>& tables) {
  for (const auto& t : tables) {
    const auto& s = t->metadata().smallest_seq_num;
    const auto& l = t->metadata().largest_seq_num;
    if (!s && !l)
      return fail(StorageError::Kind::LoadManifestFail,
                  fmt::format("Table {} has no sequence numbers (possibly corrupted or empty table)",
                              t->id()));
    if (!s || !l)
      return fail(StorageError::Kind::LoadManifestFail,
                  fmt::format("Table {} has inconsistent sequence numbers: smallest={}, largest={}",
                              t->id(), optional_text(s), optional_text(l)));
    if (*l < *s)
      return fail(StorageError::Kind::LoadManifestFail,
                  fmt::format("Table {} has invalid sequence numbers: smallest({}) > largest({})",
                              t->id(), *s, *l));
  }
  for (std::size_t i = 1; i < tables.size(); ++i) {
    const auto& a = tables[i - 1]->metadata();
    const auto& b = tables[i]->metadata();
    if (*a.largest_seq_num >= *b.smallest_seq_num)
      return fail(StorageError::Kind::LoadManifestFail,
                  fmt::format("Level {} tables have overlapping sequence numbers: Table {} ({}-{}) "
                              "and Table {} ({}-{})",
                              level, tables[i - 1]->id(), optional_text(a.smallest_seq_num),
                              optional_text(a.largest_seq_num), tables[i]->id(),
                              optional_text(b.smallest_seq_num), optional_text(b.largest_seq_num)));
  }
  return {};
}

}  // namespace

Result<LevelManifest> LevelManifest::load(const StoreOptionsRef& options) {
  if (options->level_count < 1) quoms::common::bug("level_count should be >= 1");
  Env& env = *options->env;
  const std::string path = manifest_path(options->path);
  if (!env.stat(path)) {
    if (auto r = env.create_dir_all(parent_dir(path)); !r) return std::unexpected(r.error());
    LevelManifest m = fresh(path, options->level_count);
    if (auto r = write_manifest(env, m); !r) return std::unexpected(r.error());
    return m;
  }
  auto data = read_file(env, path);
  if (!data) return std::unexpected(data.error());
  const ByteView in(*data);
  std::size_t pos = 0;
  const auto need = [&](std::size_t n) { return in.size() - pos >= n; };
  const auto eof = [] { return fail_io(IoError::unexpected_eof()); };

  if (!need(2)) return eof();
  const std::uint16_t version = get_u16_be(in.data());
  pos = 2;
  if (version != kFormatVersion)
    return fail(StorageError::Kind::LoadManifestFail,
                fmt::format("Unsupported manifest format version: {}", version));
  if (!need(24)) return eof();
  LevelManifest m;
  m.path = path;
  m.next_table_id->store(get_u64_be(in.data() + 2));
  m.log_number = get_u64_be(in.data() + 10);
  m.last_sequence = get_u64_be(in.data() + 18);
  pos = 26;

  if (auto ids = list_wal_segment_ids(env, path_join(options->path, kWalDir)); ids && !ids->empty()) {
    const std::uint64_t highest = ids->back();
    if (highest + 1 < m.log_number)
      return fail(StorageError::Kind::ManifestCorruption,
                  fmt::format("log_number {} exceeds WAL segments (max={}). Possible manifest "
                              "corruption or incomplete backup restoration.",
                              m.log_number, highest));
  }

  if (!need(1)) return eof();
  const std::uint8_t level_count = in[pos++];
  std::vector<std::vector<std::uint64_t>> ids(level_count);
  for (auto& level : ids) {
    if (!need(4)) return eof();
    const std::uint32_t n = get_u32_be(in.data() + pos);
    pos += 4;
    if (!need(std::size_t{n} * 8)) return eof();
    level.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i, pos += 8) level.push_back(get_u64_be(in.data() + pos));
  }
  if (need(4)) {
    const std::uint32_t n = get_u32_be(in.data() + pos);
    pos += 4;
    for (std::uint32_t i = 0; i < n; ++i) {
      if (!need(4)) return eof();
      const std::uint32_t len = get_u32_be(in.data() + pos);
      pos += 4;
      if (len < 24 || !need(len)) return eof();
      ManifestRecord r;
      r.key = get_u64_be(in.data() + pos);
      r.value = (u128{get_u64_be(in.data() + pos + 8)} << 64) | get_u64_be(in.data() + pos + 16);
      m.records.push_back(r);
      pos += len;
    }
  }

  std::uint64_t computed = 0;
  for (std::size_t level = 0; level < ids.size(); ++level) {
    auto tables = std::make_shared<std::vector<TableRef>>();
    tables->reserve(std::max<std::size_t>(ids[level].size(), 10));
    for (std::uint64_t id : ids[level]) {
      auto t = open_table_file(options, id);
      if (!t) return fail(StorageError::Kind::LoadManifestFail, t.error().text());
      if (auto l = (*t)->metadata().largest_seq_num) computed = std::max(computed, *l);
      tables->push_back(std::move(*t));
    }
    if (level > 0) {
      if (auto r = verify_level(level, *tables); !r) return std::unexpected(r.error());
    }
    m.levels.push_back(std::move(tables));
  }
  if (computed != m.last_sequence)
    return fail(StorageError::Kind::LoadManifestFail,
                fmt::format("Manifest last_sequence mismatch: stored={}, computed from tables={}",
                            m.last_sequence, computed));
  m.version = kFormatVersion;
  return m;
}

Status write_manifest(Env& env, const LevelManifest& m) {
  const Bytes bytes = m.encode();
  const std::string dir = parent_dir(m.path);
  if (dir.empty() || !env.stat(dir))
    return fail_io(IoError::custom(IoErrorKind::NotFound, "Parent directory not found"));
  thread_local std::mt19937_64 rng{std::random_device{}()};
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const std::string temp = path_join(dir, fmt::format(".tmp_{}_{}", nanos, rng()));
  {
    auto f = env.open(temp, OpenOptions{true, true, false, true, true, true});
    if (!f) return std::unexpected(f.error());
    Status w = (*f)->write_all(bytes);
    if (w) w = (*f)->sync();
    if (!w) {
      (void)env.remove_file(temp);
      return w;
    }
  }
  Status r;
  if (auto old = env.stat(m.path)) r = env.set_mode(temp, old->mode);
  if (r) r = env.rename(temp, m.path);
  if (!r) {
    (void)env.remove_file(temp);
    return r;
  }
  return env.sync_dir(dir);
}

std::vector<std::pair<std::uint64_t, TableRef>> live_tables_by_id(const LevelManifest& m) {
  std::map<std::uint64_t, TableRef> by_id;
  for (const auto& level : m.levels)
    for (const auto& t : *level) by_id[t->id()] = t;
  return {by_id.begin(), by_id.end()};
}

}  // namespace mervik::kvstore
