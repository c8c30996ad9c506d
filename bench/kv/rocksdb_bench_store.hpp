#pragma once
// The RocksDB peer: one column family, no compression, a 64 MiB memtable, a 64 MiB block
// cache and a 10-bit Bloom filter, the same budget the engine gets. A batch is one
// WriteBatch; syncing each commit sets WriteOptions::sync.

#include <memory>

#include "bench/kv/bench_store.hpp"

namespace quoms::bench {

std::unique_ptr<BenchStore> make_rocksdb_bench_store();

}  // namespace quoms::bench
