#pragma once
// The LMDB peer: one unnamed database in a 64 GiB map (address space only; the file grows
// as written). A batch is one write transaction; LMDB runs one at a time. Without syncing
// the environment is opened MDB_NOSYNC, so commits leave the write-back to the system.

#include <memory>

#include "bench/kv/bench_store.hpp"

namespace quoms::bench {

std::unique_ptr<BenchStore> make_lmdb_bench_store();

}  // namespace quoms::bench
