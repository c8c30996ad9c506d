#pragma once
// The state of one open store that the write path shares: options, the active memtable and
// the immutable list, the live log, the levels, the optional value log and versioned index,
// and the background error. The open sequence assembles it; flush, rotation and shutdown
// work on it.
//
// Lock order: active memtable, then the log (inside Wal), then the levels, then the
// immutable list. The flush takes the levels and then the immutable list.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>

#include "engine/kv-store/background_error.hpp"
#include "engine/kv-store/immutable_memtables.hpp"
#include "engine/kv-store/level_manifest.hpp"
#include "engine/kv-store/memtable.hpp"
#include "engine/kv-store/store_options.hpp"
#include "engine/kv-store/versioned_index.hpp"
#include "engine/kv-store/vlog.hpp"
#include "engine/kv-store/wal.hpp"

namespace mervik::kvstore {

struct StoreCore {
  StoreOptionsRef options;

  mutable std::shared_mutex active_mu;
  MemtableRef active;

  std::unique_ptr<Wal> wal;

  mutable std::shared_mutex levels_mu;
  LevelManifest levels;

  ImmutableMemtables immutables;

  VLogRef vlog;                                     // null without a value log
  std::shared_ptr<VersionedIndex> versioned_index;  // null without the versioned index

  BackgroundError background_error;

  // Wakes the background flush task after a rotation; may be empty.
  std::function<void()> wake_flush;
  // The lowest log segment of a batch logged but perhaps not yet in a memtable (the commit
  // pipeline's); nothing when none is in flight. May be empty (no pipeline).
  std::function<std::optional<std::uint64_t>()> inflight_segment;

  Env& env() const { return *options->env; }
};

}  // namespace mervik::kvstore
