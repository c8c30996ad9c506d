#include "bench/kv/mervik_bench_store.hpp"

#include "engine/kv-store/adapter_datastore.hpp"

namespace quoms::bench {
namespace {

namespace kvs = mervik::kvs;
namespace kvstore = mervik::kvstore;

kvs::Key bytes(std::string_view s) {
  return kvs::Key(s.begin(), s.end());
}
std::string_view view(const kvs::Val& v) {
  return {reinterpret_cast<const char*>(v.data()), v.size()};
}

std::unexpected<BenchError> failed(const char* what, const kvs::KvsError& e) {
  return bench_fail(std::string(what) + ": " + e.text());
}

class MervikReader final : public StoreReader {
 public:
  explicit MervikReader(std::unique_ptr<kvs::BackendTransaction> tx) : tx_(std::move(tx)) {}
  ~MervikReader() override { (void)tx_->cancel(); }

  BenchResult<bool> get(std::string_view key, std::string& out) override {
    auto r = tx_->get(bytes(key), std::nullopt);
    if (!r) return failed("get", r.error());
    if (!*r) return false;
    out.assign(view(**r));
    return true;
  }

  BenchResult<std::uint64_t> scan(std::string_view start, std::uint32_t limit, bool reverse,
                                  const EntryVisitor& visit) override {
    // No workload key begins with 0xFF, so it bounds the forward range; the reverse range
    // ends just past `start` to include it.
    kvs::KeyRange range;
    if (reverse) {
      range.end = bytes(start);
      range.end.push_back(0x00);
    } else {
      range.start = bytes(start);
      range.end = kvs::Key{0xFF};
    }
    auto r = reverse ? tx_->scanr(std::move(range), limit, 0, std::nullopt)
                     : tx_->scan(std::move(range), limit, 0, std::nullopt);
    if (!r) return failed("scan", r.error());
    for (const auto& [k, v] : r->pairs) visit(view(k), view(v));
    return r->pairs.size();
  }

 private:
  std::unique_ptr<kvs::BackendTransaction> tx_;
};

class MervikBenchStore final : public BenchStore {
 public:
  ~MervikBenchStore() override { (void)close(); }

  std::string_view name() const override { return "mervik"; }

  BenchResult<void> open(const std::filesystem::path& dir, SyncMode mode) override {
    kvstore::DatastoreOptions options;
    options.path = dir.string();
    options.sync =
        mode == SyncMode::SyncEachCommit ? kvstore::SyncMode::every() : kvstore::SyncMode::never();
    auto ds = kvstore::MervikDatastore::open(std::move(options));
    if (!ds) return failed("open", ds.error());
    ds_ = std::move(*ds);
    return {};
  }

  BenchResult<void> put_batch(std::span<const KeyValue> batch) override {
    auto tx = ds_->transaction(true, false);
    if (!tx) return failed("begin", tx.error());
    auto& t = *tx->first;
    for (const auto& kv : batch)
      if (auto r = t.set(bytes(kv.key), bytes(kv.value)); !r) return failed("set", r.error());
    if (auto r = t.commit(); !r) return failed("commit", r.error());
    return {};
  }

  BenchResult<std::unique_ptr<StoreReader>> reader() override {
    auto tx = ds_->transaction(false, false);
    if (!tx) return failed("begin read", tx.error());
    return std::make_unique<MervikReader>(std::move(tx->first));
  }

  BenchResult<void> close() override {
    if (!ds_) return {};
    auto r = ds_->shutdown();
    ds_.reset();
    if (!r) return failed("shutdown", r.error());
    return {};
  }

 private:
  std::shared_ptr<kvstore::MervikDatastore> ds_;
};

}  // namespace

std::unique_ptr<BenchStore> make_mervik_bench_store() {
  return std::make_unique<MervikBenchStore>();
}

}  // namespace quoms::bench
