#pragma once
// The SQLite peer: one `kv(k BLOB PRIMARY KEY, v BLOB) WITHOUT ROWID` table in WAL mode with
// a 64 MiB page cache per connection. Without syncing `synchronous=OFF`; syncing each
// commit `synchronous=FULL`, which forces the log at every commit in WAL mode.
//
// SQLite admits one writer at a time, so batches share one write connection under a mutex
// rather than retrying on SQLITE_BUSY. Readers borrow idle read connections, each holding a
// read transaction for the reader's life.

#include <memory>

#include "bench/kv/bench_store.hpp"

namespace quoms::bench {

std::unique_ptr<BenchStore> make_sqlite_bench_store();

}  // namespace quoms::bench
