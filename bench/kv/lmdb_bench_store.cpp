#include "bench/kv/lmdb_bench_store.hpp"

#include <lmdb.h>

#include <cstring>

namespace quoms::bench {
namespace {

std::unexpected<BenchError> failed(const char* what, int rc) {
  return bench_fail(std::string(what) + ": " + mdb_strerror(rc));
}

MDB_val val(std::string_view s) {
  return MDB_val{s.size(), const_cast<char*>(s.data())};
}
std::string_view view(const MDB_val& v) {
  return {static_cast<const char*>(v.mv_data), v.mv_size};
}

class LmdbReader final : public StoreReader {
 public:
  LmdbReader(MDB_txn* txn, MDB_dbi dbi) : txn_(txn), dbi_(dbi) {}
  ~LmdbReader() override { mdb_txn_abort(txn_); }

  BenchResult<bool> get(std::string_view key, std::string& out) override {
    MDB_val k = val(key);
    MDB_val v;
    int rc = mdb_get(txn_, dbi_, &k, &v);
    if (rc == MDB_NOTFOUND) return false;
    if (rc != 0) return failed("get", rc);
    out.assign(view(v));
    return true;
  }

  BenchResult<std::uint64_t> scan(std::string_view start, std::uint32_t limit, bool reverse,
                                  const EntryVisitor& visit) override {
    MDB_cursor* cursor = nullptr;
    if (int rc = mdb_cursor_open(txn_, dbi_, &cursor); rc != 0) return failed("cursor", rc);
    MDB_val k = val(start);
    MDB_val v;
    int rc = mdb_cursor_get(cursor, &k, &v, MDB_SET_RANGE);
    if (reverse) {
      // SET_RANGE lands on the first key >= start; step back unless it is start itself.
      if (rc == MDB_NOTFOUND)
        rc = mdb_cursor_get(cursor, &k, &v, MDB_LAST);
      else if (rc == 0 && view(k) != start)
        rc = mdb_cursor_get(cursor, &k, &v, MDB_PREV);
    }
    std::uint64_t n = 0;
    while (rc == 0 && n < limit) {
      visit(view(k), view(v));
      ++n;
      rc = mdb_cursor_get(cursor, &k, &v, reverse ? MDB_PREV : MDB_NEXT);
    }
    mdb_cursor_close(cursor);
    if (rc != 0 && rc != MDB_NOTFOUND) return failed("scan", rc);
    return n;
  }

 private:
  MDB_txn* txn_;
  MDB_dbi dbi_;
};

class LmdbBenchStore final : public BenchStore {
 public:
  ~LmdbBenchStore() override { (void)close(); }

  std::string_view name() const override { return "lmdb"; }

  BenchResult<void> open(const std::filesystem::path& dir, SyncMode mode) override {
    if (int rc = mdb_env_create(&env_); rc != 0) return failed("env", rc);
    // Readers are made on one thread and may be used on another.
    unsigned flags = MDB_NOTLS;
    if (mode == SyncMode::NoSync) flags |= MDB_NOSYNC;
    int rc = mdb_env_set_mapsize(env_, std::size_t{64} << 30);
    if (rc == 0) rc = mdb_env_set_maxreaders(env_, 256);
    if (rc == 0) rc = mdb_env_open(env_, dir.c_str(), flags, 0644);
    if (rc != 0) {
      mdb_env_close(env_);
      env_ = nullptr;
      return failed("open", rc);
    }
    MDB_txn* txn = nullptr;
    rc = mdb_txn_begin(env_, nullptr, 0, &txn);
    if (rc == 0) rc = mdb_dbi_open(txn, nullptr, 0, &dbi_);
    if (rc == 0) {
      rc = mdb_txn_commit(txn);
    } else if (txn) {
      mdb_txn_abort(txn);
    }
    if (rc != 0) {
      mdb_env_close(env_);
      env_ = nullptr;
      return failed("open database", rc);
    }
    return {};
  }

  BenchResult<void> put_batch(std::span<const KeyValue> batch) override {
    MDB_txn* txn = nullptr;
    if (int rc = mdb_txn_begin(env_, nullptr, 0, &txn); rc != 0) return failed("begin", rc);
    for (const auto& kv : batch) {
      MDB_val k = val(kv.key);
      MDB_val v = val(kv.value);
      if (int rc = mdb_put(txn, dbi_, &k, &v, 0); rc != 0) {
        mdb_txn_abort(txn);
        return failed("put", rc);
      }
    }
    if (int rc = mdb_txn_commit(txn); rc != 0) return failed("commit", rc);
    return {};
  }

  BenchResult<std::unique_ptr<StoreReader>> reader() override {
    MDB_txn* txn = nullptr;
    if (int rc = mdb_txn_begin(env_, nullptr, MDB_RDONLY, &txn); rc != 0)
      return failed("begin read", rc);
    return std::make_unique<LmdbReader>(txn, dbi_);
  }

  BenchResult<void> close() override {
    if (!env_) return {};
    mdb_env_close(env_);
    env_ = nullptr;
    return {};
  }

 private:
  MDB_env* env_ = nullptr;
  MDB_dbi dbi_ = 0;
};

}  // namespace

std::unique_ptr<BenchStore> make_lmdb_bench_store() {
  return std::make_unique<LmdbBenchStore>();
}

}  // namespace quoms::bench
