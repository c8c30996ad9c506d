#pragma once
// Shared helpers of the transactional store's tests: byte strings from text, and opening a
// datastore on an in-memory (or fault-injecting) file system.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/kv-store/adapter_datastore.hpp"
#include "engine/kv-store/fault_injection_env.hpp"

namespace mervik::kvstore::testing {

inline kvs::Key K(std::string_view s) { return kvs::Key(s.begin(), s.end()); }
inline std::string S(const kvs::Val& v) { return std::string(v.begin(), v.end()); }

inline DatastoreOptions mem_options(EnvRef env, SyncMode sync = SyncMode::never()) {
  DatastoreOptions o;
  o.path = "db";
  o.env = std::move(env);
  o.sync = sync;
  o.max_memtable_size = 256 << 10;
  o.block_cache_capacity = 1 << 20;
  return o;
}

inline std::shared_ptr<MervikDatastore> open_ds(const DatastoreOptions& o) {
  auto ds = MervikDatastore::open(o);
  EXPECT_TRUE(ds) << (ds ? "" : ds.error().text());
  return ds ? *ds : nullptr;
}

inline std::unique_ptr<kvs::BackendTransaction> begin(MervikDatastore& ds, bool write = true) {
  auto tx = ds.transaction(write, false);
  EXPECT_TRUE(tx);
  return std::move(tx->first);
}

}  // namespace mervik::kvstore::testing
