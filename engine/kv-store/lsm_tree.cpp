#include "engine/kv-store/lsm_tree.hpp"

#include <unistd.h>

#include <fmt/format.h>

#include "common/bug.hpp"
#include "engine/kv-store/background_tasks.hpp"
#include "engine/kv-store/compaction.hpp"
#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/level_change.hpp"
#include "engine/kv-store/memtable_flush.hpp"
#include "engine/kv-store/memtable_iterator.hpp"
#include "engine/kv-store/memtable_rotation.hpp"
#include "engine/kv-store/versioned_index_open.hpp"
#include "engine/kv-store/wal_replay.hpp"
#include "engine/kv-store/wal_segments.hpp"

namespace mervik::kvstore {

namespace {

constexpr std::string_view kStartup = "Database startup";

StorageError wal_err(const WalError& e) {
  return wal_error_to_storage_error(e);
}

}  // namespace

LsmTree::LsmTree(TreeOptions options) : options_(std::move(options)) {}

Result<std::shared_ptr<LsmTree>> LsmTree::open(TreeOptions options) {
  if (!options.store || !options.store->env)
    quoms::common::bug("BUG: tree options without store options");
  if (!options.clock) options.clock = std::make_shared<DefaultLogicalClock>();
  std::shared_ptr<LsmTree> tree(new LsmTree(std::move(options)));
  if (auto r = tree->recover(); !r) {
    // Whatever the open built is released before the error goes back.
    {
      std::lock_guard g(tree->tasks_mu_);
      if (tree->tasks_) tree->tasks_->stop();
      tree->tasks_.reset();
    }
    if (tree->core_ && tree->core_->wal) (void)tree->core_->wal->close();
    if (tree->lock_file_) (void)tree->lock_file_->unlock();
    tree->lock_file_.reset();
    tree->closed_.store(true);
    return std::unexpected(r.error());
  }
  return tree;
}

LsmTree::~LsmTree() {
  if (!closed_.load()) (void)close();
  std::lock_guard g(tasks_mu_);
  if (tasks_) tasks_->stop();
  tasks_.reset();
  if (lock_file_) (void)lock_file_->unlock();
}

Status LsmTree::take_lock() {
  Env& env = *options_.store->env;
  const std::string path = path_join(options_.store->path, kLockFile);
  auto file = env.open(path, OpenOptions::read_write_create());
  if (!file) return std::unexpected(file.error());
  if (auto r = (*file)->lock(); !r) {
    const IoError* io = r.error().io_error();
    if (io && io->kind == IoErrorKind::WouldBlock)
      return fail(StorageError::other(
          fmt::format("Database at {} is already locked by another process", path)));
    return r;
  }
  if (auto r = (*file)->set_len(0); !r) return r;
  const std::string pid = fmt::format("{}\n", ::getpid());
  if (auto r = (*file)->write_all_at(0, as_bytes(pid)); !r) return r;
  lock_file_ = std::move(*file);
  return {};
}

Status LsmTree::recover() {
  const StoreOptions& so = *options_.store;
  Env& env = *so.env;
  for (auto sub : {kTablesDir, kWalDir, kManifestDir}) {
    if (auto r = env.create_dir_all(path_join(so.path, sub)); !r) return r;
  }
  if (so.enable_vlog) {
    if (auto r = env.create_dir_all(path_join(so.path, kVlogDir)); !r) return r;
  }
  if (options_.enable_versioning || so.versioned_index) {
    if (auto r = env.create_dir_all(path_join(so.path, kVersionedIndexDir)); !r) return r;
  }
  if (auto r = take_lock(); !r) return r;

  core_ = std::make_shared<StoreCore>();
  core_->options = options_.store;
  auto levels = LevelManifest::load(options_.store);
  if (!levels) return std::unexpected(levels.error());
  core_->levels = std::move(*levels);
  const std::string wal_dir = path_join(so.path, kWalDir);
  auto wal = Wal::open(so.env, wal_dir, core_->levels.log_number, WalOptions{});
  if (!wal) return fail(wal_err(wal.error()));
  core_->wal = std::move(*wal);
  auto first = Memtable::create(so.max_memtable_size, core_->wal->active_id());
  if (!first) return std::unexpected(first.error());
  core_->active = *first;
  if (auto r = open_versioned_index(*core_); !r) return r;
  if (so.enable_vlog) {
    auto vlog =
        VLog::open(so.env, path_join(so.path, kVlogDir),
                   VLogOptions{so.vlog_max_file_size, so.verify_vlog_checksums, so.block_cache});
    if (!vlog) return std::unexpected(vlog.error());
    core_->vlog = *vlog;
  }
  core_->wake_flush = [this] { wake_flush(); };
  core_->inflight_segment = [this] { return pipeline_->min_inflight_segment(); };

  stall_ = std::make_shared<WriteStallController>(
      [this] { return stall_counts(); }, options_.max_immutable_memtables, options_.l0_stall_limit);
  pipeline_ = std::make_unique<CommitPipeline>(*this, stall_);
  if (options_.background_tasks) {
    BackgroundWork work;
    work.flush_oldest = [this] { return flush_oldest_immutable(); };
    work.has_immutables = [this] { return has_immutable_memtables(); };
    work.compact = [this] { return compact_once(); };
    work.wake_writers = [this] { stall_->wake(); };
    work.failed = [this](const StorageError& e, std::uint8_t reason) {
      background_failed(e, reason);
    };
    std::lock_guard g(tasks_mu_);
    tasks_ = std::make_unique<TaskManager>(std::move(work));
  }

  // Replay the log into memtables, repairing a damaged segment once.
  const std::uint64_t log_number = core_->levels.log_number;
  auto replay = replay_wal(env, wal_dir, log_number, so.max_memtable_size);
  if (!replay && replay.error().kind() == StorageError::Kind::WalCorruption &&
      !options_.fail_on_wal_corruption) {
    const auto info = *replay.error().wal_corruption_info();
    if (auto r = repair_wal_segment(env, wal_dir, info.segment_id); !r)
      return fail(StorageError::other(
          fmt::format("{} failed: WAL segment {} is corrupted and could not be repaired. {}",
                      kStartup, info.segment_id, r.error().text())));
    if (info.segment_id == core_->wal->active_id()) {
      if (auto r = core_->wal->reopen_active(); !r) return fail(wal_err(r.error()));
    }
    replay = replay_wal(env, wal_dir, log_number, so.max_memtable_size);
    if (!replay) {
      if (const auto* again = replay.error().wal_corruption_info())
        return fail(StorageError::other(
            fmt::format("{} failed: WAL segment {} still corrupted at offset {} after repair: {}",
                        kStartup, again->segment_id, again->offset, again->message)));
      return fail(StorageError::other(fmt::format("{} failed: WAL replay failed after repair. {}",
                                                  kStartup, replay.error().text())));
    }
  }
  if (!replay) return std::unexpected(replay.error());

  // New records never follow the tail of a segment written before this open: a record torn
  // by a crash there stays the last thing in its segment, where replay takes it as the end.
  {
    auto seg = env.stat(path_join(wal_dir, segment_file_name(core_->wal->active_id())));
    if (seg && seg->size > 0) {
      if (auto r = core_->wal->rotate(); !r) return r;
    }
  }

  auto& memtables = replay->memtables;
  for (std::size_t i = 0; i + 1 < memtables.size(); ++i) {
    const MemtableRef& mem = memtables[i].first;
    if (mem->is_empty()) continue;
    std::uint64_t id = 0;
    {
      std::shared_lock g(core_->levels_mu);
      id = core_->levels.take_table_id();
    }
    // The next memtable may come from the same segment (a full memtable splits one): the
    // log must stay readable from that memtable's segment on.
    if (auto r = flush_memtable(*core_, mem, id, first_needed_segment_after(*replay, i)); !r)
      return r;
  }
  {
    std::unique_lock g(core_->active_mu);
    if (!memtables.empty()) {
      // Tagged with the segment its records came from: that segment stays needed until the
      // memtable is in a table.
      core_->active = memtables.back().first;
      core_->active->set_wal_segment_id(memtables.back().second);
    } else {
      core_->active->set_wal_segment_id(core_->wal->active_id());
    }
  }

  SequenceNumber s = 0;
  {
    std::shared_lock g(core_->levels_mu);
    s = core_->levels.last_sequence;
  }
  if (replay->any_applied && replay->largest_seq && *replay->largest_seq > s)
    s = *replay->largest_seq;
  if (s != 0) pipeline_->set_sequences(s, s + 1);

  if (auto r = remove_orphaned_tables(*core_); !r) return r;
  cleanup_value_log_at_open(*core_);
  sync_directories();
  wake_compaction();
  return {};
}

Status LsmTree::close() {
  std::lock_guard cg(close_mu_);
  if (!pipeline_) return {};
  pipeline_->shut_down();
  stall_->close();
  // Commits that were already inside the pipeline finish (or fail) before anything closes.
  pipeline_->wait_published(pipeline_->next_seq() - 1);
  {
    std::unique_ptr<TaskManager> tasks;
    {
      std::lock_guard g(tasks_mu_);
      tasks = std::move(tasks_);
    }
    if (tasks) tasks->stop();
  }
  {
    std::lock_guard compaction(compaction_mu_);
    std::lock_guard flush(flush_mu_);
    if (core_->vlog) {
      if (auto r = core_->vlog->sync(); !r) return r;
    }
    if (core_->versioned_index) {
      if (auto r = core_->versioned_index->sync(); !r) return r;
    }
    if (auto r = flush_all_memtables(*core_); !r)
      return fail(
          StorageError::other("Failed to flush memtables during shutdown: " + r.error().text()));
    // Every flush is done: the index's file closes once no reader holds it.
    std::unique_lock levels(core_->levels_mu);
    core_->versioned_index.reset();
  }
  if (auto r = core_->wal->close(); !r)
    return fail(StorageError::other("Failed to close WAL: " + wal_err(r.error()).text()));
  std::uint64_t log_number = 0;
  {
    std::shared_lock g(core_->levels_mu);
    log_number = core_->levels.log_number;
  }
  remove_obsolete_segments(log_number);
  sync_directories();
  if (lock_file_) {
    (void)lock_file_->unlock();
    lock_file_.reset();
  }
  closed_.store(true, std::memory_order_release);
  return {};
}

void LsmTree::sync_directories() {
  Env& env = core_->env();
  const StoreOptions& so = *options_.store;
  for (auto sub : {kTablesDir, kWalDir, kManifestDir}) (void)env.sync_dir(path_join(so.path, sub));
  if (so.enable_vlog) (void)env.sync_dir(path_join(so.path, kVlogDir));
  if (options_.enable_versioning) (void)env.sync_dir(path_join(so.path, kVersionedIndexDir));
  (void)env.sync_dir(so.path);
}

Status LsmTree::sync_wal() {
  if (auto r = core_->wal->sync(); !r) return fail(wal_err(r.error()));
  return {};
}

void LsmTree::remove_obsolete_segments(std::uint64_t bound) {
  Env& env = core_->env();
  const std::string dir = path_join(options_.store->path, kWalDir);
  if (!env.stat(dir)) return;
  auto ids = list_wal_segment_ids(env, dir);
  if (!ids) return;
  for (auto id : *ids)
    if (id < bound) (void)env.remove_file(path_join(dir, segment_file_name(id)));
}

// ------------------------------------------------------------------------------ reads

Result<std::shared_ptr<const SnapshotSources>> LsmTree::sources() const {
  auto s = std::make_shared<SnapshotSources>();
  std::shared_lock a(core_->active_mu);
  std::shared_lock l(core_->levels_mu);
  s->active = core_->active;
  for (auto& e : core_->immutables.snapshot()) s->immutables.push_back(std::move(e.memtable));
  s->levels.reserve(core_->levels.levels.size());
  s->levels.assign(core_->levels.levels.begin(), core_->levels.levels.end());
  s->vlog = core_->vlog;
  s->versioned_index = core_->versioned_index;
  return s;
}

namespace {

std::optional<FoundEntry> memtable_lookup(const MemtableRef& m, ByteView user_key,
                                          SequenceNumber seq) {
  MemtableIterator it(m);
  for (bool ok = it.seek_user_key(user_key); ok; ok = it.next()) {
    if (!bytes_equal(it.user_key(), user_key)) return std::nullopt;
    if ((it.trailer() >> 8) <= seq) {
      const ByteView v = it.value();
      return FoundEntry{it.trailer(), it.timestamp(), Bytes(v.begin(), v.end())};
    }
  }
  return std::nullopt;
}

}  // namespace

Result<std::optional<FoundEntry>> LsmTree::lookup(ByteView user_key, SequenceNumber seq) const {
  auto src = sources();
  if (!src) return std::unexpected(src.error());
  const SnapshotSources& s = **src;
  if (auto f = memtable_lookup(s.active, user_key, seq)) return f;
  for (auto it = s.immutables.rbegin(); it != s.immutables.rend(); ++it)
    if (auto f = memtable_lookup(*it, user_key, seq)) return f;
  const Bytes probe = InternalKey::lookup(user_key, seq).encode();
  for (const auto& t : tables_for_key(s.levels, user_key)) {
    auto r = t->get(probe);
    if (!r) return std::unexpected(r.error());
    if (*r) return FoundEntry{(*r)->first.trailer, (*r)->first.timestamp, std::move((*r)->second)};
  }
  return std::optional<FoundEntry>();
}

Result<Bytes> LsmTree::resolve(ByteView stored) const {
  return resolve_value(core_->vlog.get(), stored);
}

// ---------------------------------------------------------------------------- commits

std::uint64_t LsmTree::current_wal_segment() {
  return core_->wal->active_id();
}

Result<Batch> LsmTree::write_batch(const Batch& batch, SequenceNumber start, bool durable) {
  return write_batch_to_wal(*core_->wal, batch, start, durable, options_.store->max_memtable_size);
}

Status LsmTree::apply_batch(const PreparedBatch& prepared) {
  auto r = insert_with_rotation(*core_, prepared.batch, prepared.wal_segment);
  // The batch is in the log but not in memory: the next open would bring it back. No
  // later commit may build on a state that differs from what the log replays.
  if (!r) background_failed(r.error(), 0);
  return r;
}

Status LsmTree::check_background_error() {
  return core_->background_error.check();
}

SequenceNumber LsmTree::oldest_pinned_sequence() {
  return tracker_.oldest_or(pipeline_->visible());
}

void LsmTree::durability_failed(const StorageError& e) {
  background_failed(e, 0);
}

void LsmTree::background_failed(const StorageError& e, std::uint8_t reason) {
  core_->background_error.record(e, reason);
  stall_->close();
}

// ------------------------------------------------------------------ background work

void LsmTree::wake_flush() {
  std::lock_guard g(tasks_mu_);
  if (tasks_) tasks_->wake_flush();
}

void LsmTree::wake_compaction() {
  std::lock_guard g(tasks_mu_);
  if (tasks_) tasks_->wake_compaction();
}

bool LsmTree::has_immutable_memtables() const {
  return core_->immutables.size() > 0;
}

std::pair<std::uint64_t, std::uint64_t> LsmTree::stall_counts() const {
  const std::uint64_t frozen = core_->immutables.size();
  std::shared_lock g(core_->levels_mu);
  const std::uint64_t l0 = core_->levels.levels.empty() ? 0 : core_->levels.levels[0]->size();
  return {frozen, l0};
}

std::vector<std::size_t> LsmTree::level_table_counts() const {
  std::shared_lock g(core_->levels_mu);
  std::vector<std::size_t> out;
  for (const auto& l : core_->levels.levels) out.push_back(l->size());
  return out;
}

Status LsmTree::flush_oldest_immutable() {
  std::lock_guard g(flush_mu_);
  auto list = core_->immutables.snapshot();
  if (list.empty()) return {};
  const auto& e = list.front();
  // A table holds only published entries, so that a snapshot taken after a compaction
  // reads at or above every version that compaction merged.
  if (!e.memtable->is_empty()) pipeline_->wait_published(e.memtable->largest_seq_num());
  if (auto r = flush_immutable(*core_, e); !r) return r;
  std::uint64_t log_number = 0;
  {
    std::shared_lock l(core_->levels_mu);
    log_number = core_->levels.log_number;
  }
  remove_obsolete_segments(log_number);
  return {};
}

Status LsmTree::freeze_active() {
  auto r = rotate_active_memtable(*core_);
  if (!r) return std::unexpected(r.error());
  return {};
}

Result<bool> LsmTree::compact_once() {
  std::lock_guard g(compaction_mu_);
  CompactionContext ctx{
      *core_,
      LeveledCompaction{options_.level0_compaction_trigger, options_.max_bytes_for_level_base,
                        options_.level_multiplier},
      options_.enable_versioning,
      options_.retention_ns,
      [this] { return options_.clock->now(); },
      [this] { return tracker_.sequences(); },
      [this](const std::function<void()>& fn) {
        std::lock_guard f(flush_mu_);
        fn();
      }};
  return run_compaction_pass(ctx);
}

}  // namespace mervik::kvstore
