#pragma once
// Opening the store's versioned index ("versioned_index/index.bpt") at store open.
//
// The history view reads the index in place of the tables, so the index must hold every
// entry of every table the manifest names (it may hold more: entries of a flush whose
// manifest was never written, which the log replays, and versions compaction has dropped
// since). A file that is new on a store that already has tables is therefore built from
// those tables first, in a side directory and renamed into place, so that a crash while
// building leaves no partial index behind. A store opened without the index removes the
// file: flushes stop feeding it, and a later open with the index builds it anew.

#include "engine/kv-store/store_core.hpp"

namespace mervik::kvstore {

// With `versioned_index` set: opens (creating or building) the index into
// `store.versioned_index`; tree failures are StorageError::BPlusTree. Without it: removes a
// file left by an earlier open. Needs the levels loaded and, when the store has one, the
// value log open.
Status open_versioned_index(StoreCore& store);

}  // namespace mervik::kvstore
