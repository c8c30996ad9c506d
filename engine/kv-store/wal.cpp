#include "engine/kv-store/wal.hpp"

#include "engine/kv-store/memtable.hpp"
#include "engine/kv-store/value_location.hpp"
#include "engine/kv-store/wal_segments.hpp"

namespace mervik::kvstore {

Wal::Wal(EnvRef env, std::string dir, WalOptions options, WalWriter writer)
    : env_(std::move(env)), dir_(std::move(dir)), options_(std::move(options)),
      writer_(std::move(writer)) {}

WalResult<std::unique_ptr<Wal>> Wal::open(EnvRef env, std::string dir,
                                          std::uint64_t lowest_segment, WalOptions options) {
  if (options.max_file_size == 0)
    return std::unexpected(WalError::io(IoErrorKind::InvalidInput, "invalid max_file_size"));
  if (env->stat(dir)) {
    auto entries = env->list_dir(dir);
    if (!entries) {
      const IoError* io = entries.error().io_error();
      if (!io || io->kind != IoErrorKind::NotFound)
        return std::unexpected(
            WalError::io(IoErrorKind::Other, "Failed to read WAL directory: " + entries.error().text()));
    } else {
      for (const auto& e : *entries) {
        if (!e.is_dir && e.name.size() >= 11 && e.name.ends_with(".wal.repair"))
          (void)env->remove_file(path_join(dir, e.name));
      }
    }
  } else if (auto r = env->create_dir_all(dir); !r) {
    return std::unexpected(WalError::from_storage(r.error()));
  }
  std::uint64_t active = lowest_segment;
  if (auto ids = list_wal_segment_ids(*env, dir); ids && !ids->empty())
    active = std::max(active, ids->back());
  auto writer = WalWriter::open(*env, dir, active, options);
  if (!writer) return std::unexpected(writer.error());
  return std::unique_ptr<Wal>(new Wal(std::move(env), std::move(dir), std::move(options),
                                      std::move(*writer)));
}

WalResult<void> Wal::add_record(ByteView data) {
  std::lock_guard g(mu_);
  return writer_.add_record(data);
}

WalResult<void> Wal::append(ByteView data, bool sync, std::uint64_t* segment) {
  std::lock_guard g(mu_);
  if (auto r = writer_.add_record(data); !r) return r;
  if (segment) *segment = writer_.segment_id();
  if (sync && !writer_.closed() && writer_.dirty()) return writer_.sync();
  return {};
}

WalResult<void> Wal::sync() {
  std::lock_guard g(mu_);
  return writer_.sync();
}

Status Wal::rotate() {
  const auto failed = [](const WalError& e) {
    return fail(StorageError::other("Failed to rotate WAL before memtable rotation: " + e.text()));
  };
  std::lock_guard g(mu_);
  if (writer_.dirty()) {
    if (auto r = writer_.sync(); !r) return failed(r.error());
  }
  auto next = WalWriter::open(*env_, dir_, writer_.segment_id() + 1, options_);
  if (!next) return failed(next.error());
  writer_ = std::move(*next);
  return {};
}

WalResult<void> Wal::reopen_active() {
  std::lock_guard g(mu_);
  auto w = WalWriter::open(*env_, dir_, writer_.segment_id(), options_);
  if (!w) return std::unexpected(w.error());
  writer_ = std::move(*w);
  if (closed_) (void)writer_.close();
  return {};
}

WalResult<void> Wal::close() {
  std::lock_guard g(mu_);
  if (closed_) return {};
  closed_ = true;
  if (auto r = writer_.close(); !r) return r;
  (void)env_->sync_dir(dir_);
  return {};
}

std::uint64_t Wal::active_id() const {
  std::lock_guard g(mu_);
  return writer_.segment_id();
}

bool Wal::closed() const {
  std::lock_guard g(mu_);
  return closed_;
}

Result<Batch> write_batch_to_wal(Wal& wal, const Batch& batch, SequenceNumber starting_seq,
                                 bool sync, std::uint64_t memtable_arena_size,
                                 std::uint64_t* logged_segment) {
  Batch logged(starting_seq);
  for (const auto& e : batch.entries()) {
    std::optional<Bytes> location;
    if (e.value) location = encode_inline_value(*e.value);
    auto r = logged.add(e.kind, e.key,
                        location ? std::optional<ByteView>(*location) : std::nullopt, e.timestamp);
    if (!r) return std::unexpected(r.error());
  }
  if (!Memtable::fits_empty(logged, memtable_arena_size)) return fail(StorageError::Kind::ArenaFull);
  const Bytes encoded = logged.encode();
  if (auto r = wal.append(encoded, sync, logged_segment); !r)
    return fail(wal_error_to_storage_error(r.error()));
  return logged;
}

}  // namespace mervik::kvstore
