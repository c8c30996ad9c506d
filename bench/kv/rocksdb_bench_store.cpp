#include "bench/kv/rocksdb_bench_store.hpp"

#include <rocksdb/cache.h>
#include <rocksdb/db.h>
#include <rocksdb/filter_policy.h>
#include <rocksdb/options.h>
#include <rocksdb/table.h>
#include <rocksdb/write_batch.h>

namespace quoms::bench {
namespace {

rocksdb::Slice slice(std::string_view s) {
  return {s.data(), s.size()};
}
std::string_view view(const rocksdb::Slice& s) {
  return {s.data(), s.size()};
}

std::unexpected<BenchError> failed(const char* what, const rocksdb::Status& s) {
  return bench_fail(std::string(what) + ": " + s.ToString());
}

class RocksdbReader final : public StoreReader {
 public:
  explicit RocksdbReader(rocksdb::DB& db) : db_(db), snapshot_(db.GetSnapshot()) {
    options_.snapshot = snapshot_;
  }
  ~RocksdbReader() override { db_.ReleaseSnapshot(snapshot_); }

  BenchResult<bool> get(std::string_view key, std::string& out) override {
    rocksdb::Status s = db_.Get(options_, slice(key), &out);
    if (s.IsNotFound()) return false;
    if (!s.ok()) return failed("get", s);
    return true;
  }

  BenchResult<std::uint64_t> scan(std::string_view start, std::uint32_t limit, bool reverse,
                                  const EntryVisitor& visit) override {
    std::unique_ptr<rocksdb::Iterator> it(db_.NewIterator(options_));
    std::uint64_t n = 0;
    if (reverse) {
      for (it->SeekForPrev(slice(start)); it->Valid() && n < limit; it->Prev(), ++n)
        visit(view(it->key()), view(it->value()));
    } else {
      for (it->Seek(slice(start)); it->Valid() && n < limit; it->Next(), ++n)
        visit(view(it->key()), view(it->value()));
    }
    if (!it->status().ok()) return failed("scan", it->status());
    return n;
  }

 private:
  rocksdb::DB& db_;
  const rocksdb::Snapshot* snapshot_;
  rocksdb::ReadOptions options_;
};

class RocksdbBenchStore final : public BenchStore {
 public:
  ~RocksdbBenchStore() override { (void)close(); }

  std::string_view name() const override { return "rocksdb"; }

  BenchResult<void> open(const std::filesystem::path& dir, SyncMode mode) override {
    rocksdb::Options options;
    options.create_if_missing = true;
    options.compression = rocksdb::kNoCompression;
    options.write_buffer_size = 64ull << 20;
    rocksdb::BlockBasedTableOptions table;
    table.block_cache = rocksdb::NewLRUCache(64ull << 20);
    table.filter_policy.reset(rocksdb::NewBloomFilterPolicy(10));
    options.table_factory.reset(rocksdb::NewBlockBasedTableFactory(table));
    rocksdb::DB* db = nullptr;
    rocksdb::Status s = rocksdb::DB::Open(options, dir.string(), &db);
    if (!s.ok()) return failed("open", s);
    db_.reset(db);
    write_.sync = mode == SyncMode::SyncEachCommit;
    return {};
  }

  BenchResult<void> put_batch(std::span<const KeyValue> batch) override {
    rocksdb::WriteBatch wb;
    for (const auto& kv : batch) {
      rocksdb::Status s = wb.Put(slice(kv.key), slice(kv.value));
      if (!s.ok()) return failed("batch", s);
    }
    rocksdb::Status s = db_->Write(write_, &wb);
    if (!s.ok()) return failed("write", s);
    return {};
  }

  BenchResult<std::unique_ptr<StoreReader>> reader() override {
    return std::make_unique<RocksdbReader>(*db_);
  }

  BenchResult<void> close() override {
    if (!db_) return {};
    rocksdb::Status s = db_->Close();
    db_.reset();
    if (!s.ok()) return failed("close", s);
    return {};
  }

 private:
  std::unique_ptr<rocksdb::DB> db_;
  rocksdb::WriteOptions write_;
};

}  // namespace

std::unique_ptr<BenchStore> make_rocksdb_bench_store() {
  return std::make_unique<RocksdbBenchStore>();
}

}  // namespace quoms::bench
