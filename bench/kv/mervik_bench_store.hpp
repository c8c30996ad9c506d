#pragma once
// Our storage engine through the key-value layer's interface, as the database uses it: a
// batch is one write transaction of unconditional sets and a commit; a reader is one
// read-only transaction. "No sync" is the engine's `never` mode; "sync each commit" its
// `every` mode with grouped commits. Memtable and block cache keep the engine's defaults
// (64 MiB each), the budget the peers are given.

#include <memory>

#include "bench/kv/bench_store.hpp"

namespace quoms::bench {

std::unique_ptr<BenchStore> make_mervik_bench_store();

}  // namespace quoms::bench
