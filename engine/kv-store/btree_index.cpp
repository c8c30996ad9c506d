#include "engine/kv-store/btree_index.hpp"

#include <mutex>

#include "common/logging.hpp"

namespace mervik::kvstore {

namespace {

constexpr std::string_view kLogTarget = "mervik::kvstore::btree";

std::unexpected<StorageError> fail_tree(const BPlusTreeError& e) {
  return std::unexpected(to_storage_error(e));
}

void log_purge_failure(const BPlusTreeError& e) {
  quoms::common::log(spdlog::level::warn, kLogTarget, "stale pointer purge stopped",
                     {{"error", to_storage_error(e).text()}});
}

}  // namespace

Result<std::shared_ptr<BPlusTreeIndex>> BPlusTreeIndex::open(EnvRef env, const std::string& dir,
                                                             ComparatorRef comparator) {
  if (!comparator) comparator = timestamp_comparator();
  auto tree = BPlusTree::open(std::move(env), dir, std::move(comparator));
  if (!tree) return fail_tree(tree.error());
  return std::shared_ptr<BPlusTreeIndex>(new BPlusTreeIndex(std::move(*tree)));
}

Status BPlusTreeIndex::insert_batch(std::span<const KeyValuePair> pairs) {
  std::unique_lock lock(mu_);
  if (auto st = tree_->insert_batch(pairs); !st) return fail_tree(st.error());
  return {};
}

void BPlusTreeIndex::purge_stale_pointers(std::uint32_t threshold) {
  if (threshold == 0) return;
  std::vector<Bytes> stale;
  {
    std::shared_lock lock(mu_);
    auto keys = tree_->collect_stale_keys(threshold);
    if (!keys) {
      log_purge_failure(keys.error());
      return;
    }
    stale = std::move(*keys);
  }
  if (stale.empty()) return;
  bool failed = false;
  for (std::size_t from = 0; from < stale.size() && !failed; from += kPurgeBatch) {
    std::unique_lock lock(mu_);
    const std::size_t to = std::min(stale.size(), from + kPurgeBatch);
    for (std::size_t i = from; i < to; ++i) {
      if (auto st = tree_->delete_key(stale[i]); !st) {
        log_purge_failure(st.error());
        failed = true;
        break;
      }
    }
  }
  std::shared_lock lock(mu_);
  if (auto st = tree_->flush_file(); !st) log_purge_failure(st.error());
}

Status BPlusTreeIndex::sync() {
  std::shared_lock lock(mu_);
  if (auto st = tree_->flush_file(); !st) return fail_tree(st.error());
  return {};
}

Result<std::optional<Bytes>> BPlusTreeIndex::get(ByteView key) {
  std::shared_lock lock(mu_);
  auto v = tree_->get(key);
  if (!v) return fail_tree(v.error());
  return std::move(*v);
}

std::unique_ptr<InternalIterator> BPlusTreeIndex::new_iterator() {
  return std::make_unique<VersionedIndexIterator>(*tree_, std::shared_lock(mu_),
                                                  shared_from_this());
}

}  // namespace mervik::kvstore
