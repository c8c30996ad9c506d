#include "bench/kv/sqlite_bench_store.hpp"

#include <sqlite3.h>

#include <mutex>
#include <vector>

namespace quoms::bench {
namespace {

std::unexpected<BenchError> failed(const char* what, sqlite3* db) {
  return bench_fail(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

BenchResult<void> exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = std::string(sql) + ": " + (message ? message : "failed");
    sqlite3_free(message);
    return bench_fail(std::move(text));
  }
  return {};
}

std::string_view column_view(sqlite3_stmt* st, int col) {
  const void* data = sqlite3_column_blob(st, col);
  return {static_cast<const char*>(data), static_cast<std::size_t>(sqlite3_column_bytes(st, col))};
}

// One connection and its prepared statements.
struct Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* scan_forward = nullptr;
  sqlite3_stmt* scan_reverse = nullptr;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    for (sqlite3_stmt* st : {put, get, scan_forward, scan_reverse}) sqlite3_finalize(st);
    sqlite3_close_v2(db);
  }
};

BenchResult<std::unique_ptr<Connection>> connect(const std::string& file, SyncMode mode) {
  auto c = std::make_unique<Connection>();
  if (sqlite3_open_v2(file.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return failed("open", c->db);
  sqlite3_busy_timeout(c->db, 60'000);
  for (const char* sql :
       {"PRAGMA journal_mode=WAL", "PRAGMA cache_size=-65536",
        mode == SyncMode::SyncEachCommit ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF",
        "CREATE TABLE IF NOT EXISTS kv(k BLOB PRIMARY KEY, v BLOB) WITHOUT ROWID"})
    if (auto r = exec(c->db, sql); !r) return std::unexpected(r.error());
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {"INSERT OR REPLACE INTO kv(k, v) VALUES(?1, ?2)", &c->put},
      {"SELECT v FROM kv WHERE k = ?1", &c->get},
      {"SELECT k, v FROM kv WHERE k >= ?1 ORDER BY k LIMIT ?2", &c->scan_forward},
      {"SELECT k, v FROM kv WHERE k <= ?1 ORDER BY k DESC LIMIT ?2", &c->scan_reverse},
  };
  for (const auto& [sql, st] : statements)
    if (sqlite3_prepare_v2(c->db, sql, -1, st, nullptr) != SQLITE_OK)
      return failed("prepare", c->db);
  return c;
}

void bind_blob(sqlite3_stmt* st, int index, std::string_view bytes) {
  sqlite3_bind_blob(st, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
}

class SqliteBenchStore;

class SqliteReader final : public StoreReader {
 public:
  SqliteReader(SqliteBenchStore& store, std::unique_ptr<Connection> c)
      : store_(store), c_(std::move(c)) {}
  ~SqliteReader() override;

  BenchResult<bool> get(std::string_view key, std::string& out) override {
    sqlite3_stmt* st = c_->get;
    bind_blob(st, 1, key);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) out.assign(column_view(st, 0));
    sqlite3_reset(st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return failed("get", c_->db);
  }

  BenchResult<std::uint64_t> scan(std::string_view start, std::uint32_t limit, bool reverse,
                                  const EntryVisitor& visit) override {
    sqlite3_stmt* st = reverse ? c_->scan_reverse : c_->scan_forward;
    bind_blob(st, 1, start);
    sqlite3_bind_int64(st, 2, limit);
    std::uint64_t n = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      visit(column_view(st, 0), column_view(st, 1));
      ++n;
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) return failed("scan", c_->db);
    return n;
  }

 private:
  SqliteBenchStore& store_;
  std::unique_ptr<Connection> c_;
};

class SqliteBenchStore final : public BenchStore {
 public:
  ~SqliteBenchStore() override { (void)close(); }

  std::string_view name() const override { return "sqlite"; }

  BenchResult<void> open(const std::filesystem::path& dir, SyncMode mode) override {
    file_ = (dir / "kv.sqlite").string();
    mode_ = mode;
    auto c = connect(file_, mode);
    if (!c) return std::unexpected(c.error());
    writer_ = std::move(*c);
    return {};
  }

  BenchResult<void> put_batch(std::span<const KeyValue> batch) override {
    std::lock_guard g(write_mu_);
    sqlite3* db = writer_->db;
    if (auto r = exec(db, "BEGIN IMMEDIATE"); !r) return r;
    for (const auto& kv : batch) {
      bind_blob(writer_->put, 1, kv.key);
      bind_blob(writer_->put, 2, kv.value);
      int rc = sqlite3_step(writer_->put);
      sqlite3_reset(writer_->put);
      if (rc != SQLITE_DONE) {
        auto e = failed("put", db);
        (void)exec(db, "ROLLBACK");
        return e;
      }
    }
    return exec(db, "COMMIT");
  }

  BenchResult<std::unique_ptr<StoreReader>> reader() override {
    std::unique_ptr<Connection> c;
    {
      std::lock_guard g(idle_mu_);
      if (!idle_.empty()) {
        c = std::move(idle_.back());
        idle_.pop_back();
      }
    }
    if (!c) {
      auto made = connect(file_, mode_);
      if (!made) return std::unexpected(made.error());
      c = std::move(*made);
    }
    // A read transaction is only taken at the first read: read once to pin the snapshot.
    if (auto r = exec(c->db, "BEGIN"); !r) return std::unexpected(r.error());
    if (auto r = exec(c->db, "SELECT 1 FROM kv LIMIT 1"); !r) return std::unexpected(r.error());
    return std::make_unique<SqliteReader>(*this, std::move(c));
  }

  BenchResult<void> close() override {
    {
      std::lock_guard g(idle_mu_);
      idle_.clear();
    }
    writer_.reset();
    return {};
  }

  void give_back(std::unique_ptr<Connection> c) {
    (void)exec(c->db, "COMMIT");
    std::lock_guard g(idle_mu_);
    idle_.push_back(std::move(c));
  }

 private:
  std::string file_;
  SyncMode mode_ = SyncMode::NoSync;
  std::mutex write_mu_;
  std::unique_ptr<Connection> writer_;
  std::mutex idle_mu_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

SqliteReader::~SqliteReader() {
  store_.give_back(std::move(c_));
}

}  // namespace

std::unique_ptr<BenchStore> make_sqlite_bench_store() {
  return std::make_unique<SqliteBenchStore>();
}

}  // namespace quoms::bench
