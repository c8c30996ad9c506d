#include "engine/kv-store/table_reader.hpp"

#include "engine/kv-store/block_iterator.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/table_footer.hpp"

namespace mervik::kvstore {

Result<FilterBlockReader> FilterBlockReader::create(Bytes data, FilterPolicyRef policy) {
  const auto invalid = [] {
    return fail(StorageError::Kind::CorruptedBlock, "invalid filter block data");
  };
  const std::size_t len = data.size();
  if (len < 5) return invalid();
  const std::uint64_t n = get_u32_le(data.data() + len - 5);
  if (len < 4 * n + 5) return invalid();
  FilterBlockReader r;
  r.offsets_start_ = static_cast<std::size_t>(len - 5 - 4 * n);
  r.offsets_.reserve(static_cast<std::size_t>(n));
  for (std::uint64_t i = 0; i < n; ++i)
    r.offsets_.push_back(get_u32_le(data.data() + r.offsets_start_ + 4 * i));
  r.base_ = data.back();
  r.data_ = std::move(data);
  r.policy_ = std::move(policy);
  return r;
}

bool FilterBlockReader::may_contain(ByteView user_key) const {
  if (offsets_.empty()) return true;
  const std::size_t start = offsets_[0];
  const std::size_t end = offsets_.size() > 1 ? offsets_[1] : offsets_start_;
  // Offsets that do not describe a range inside the filters cannot rule anything out.
  if (start > end || end > offsets_start_) return true;
  return policy_->may_contain(ByteView(data_).subspan(start, end - start), user_key);
}

Result<std::shared_ptr<SSTableReader>> SSTableReader::open(std::uint64_t table_id,
                                                           StoreOptionsRef options, FileRef file,
                                                           std::uint64_t file_size) {
  if (file_size < kFooterSize) return fail_block(BlockError::file_too_small(file_size, kFooterSize));
  Bytes footer_bytes(kFooterSize);
  if (auto r = file->read_exact_at(file_size - kFooterSize, footer_bytes); !r)
    return std::unexpected(r.error());
  auto footer = TableFooter::decode(footer_bytes);
  if (!footer) return std::unexpected(footer.error());

  std::shared_ptr<SSTableReader> t(new SSTableReader());
  t->id_ = table_id;
  t->options_ = std::move(options);
  t->file_ = std::move(file);
  t->file_size_ = file_size;
  const ComparatorRef& cmp = t->options_->comparator;

  auto top = read_block(*t->file_, footer->index, file_size, cmp);
  if (!top) return std::unexpected(top.error());
  auto it = BlockIterator::create(*top);
  if (!it) return fail_block(it.error());
  if (it->restart_count() == 0) return fail_block(BlockError::block_has_no_restart_points());
  if (auto r = it->seek_to_first(); !r) return fail_block(r.error());
  while (it->positioned()) {
    auto h = BlockHandle::decode(it->value());
    if (!h) return fail_block(BlockError::corrupted_block_handle());
    t->partitions_.push_back(IndexPartition{Bytes(it->key().begin(), it->key().end()), h->first});
    if (auto r = it->next(); !r) return fail_block(r.error());
  }

  auto meta_block = read_block(*t->file_, footer->meta_index, file_size, cmp);
  if (!meta_block) return std::unexpected(meta_block.error());
  auto props = read_table_properties(*meta_block);
  if (!props) return std::unexpected(props.error());
  if (!*props) return fail(StorageError::Kind::TableMetadataNotFound);
  t->meta_ = std::move(**props);

  if (const auto& policy = t->options_->filter_policy) {
    auto mit = BlockIterator::create(*meta_block);
    if (!mit) return fail_block(mit.error());
    const std::string name = "filter." + std::string(policy->name());
    if (auto r = mit->seek(meta_index_key(name)); !r) return fail_block(r.error());
    // A table written without a filter lands on "meta" here: then it has none.
    if (mit->positioned() && bytes_equal(extract_user_key(mit->key()), as_bytes(name))) {
      auto h = BlockHandle::decode(mit->value());
      if (!h)
        return fail_block(BlockError::failed_to_decode_block_handle(
            Bytes(mit->value().begin(), mit->value().end()), "error: " + h.error().debug()));
      if (h->first.size > 0) {
        auto raw = read_raw(*t->file_, h->first, file_size);
        if (!raw) return std::unexpected(raw.error());
        auto f = FilterBlockReader::create(std::move(*raw), policy);
        if (!f) return std::unexpected(f.error());
        t->filter_ = std::move(*f);
      }
    }
  }
  return t;
}

Result<std::pair<std::size_t, const IndexPartition*>> SSTableReader::find_partition(
    ByteView key) const {
  const std::size_t n = partitions_.size();
  if (n == 0) return fail_block(BlockError::empty_corrupt_partitioned_index(id_));
  const Comparator& cmp = *options_->comparator;
  std::size_t low = 0;
  std::size_t size = n;
  while (size > 1) {
    const std::size_t half = size / 2;
    const std::size_t mid = low + half;
    if (cmp.compare(partitions_[mid].key, key) < 0) low = mid;
    size -= half;
  }
  if (cmp.compare(partitions_[low].key, key) < 0) ++low;
  if (low < n) return std::pair{low, &partitions_[low]};
  return std::pair<std::size_t, const IndexPartition*>{n, nullptr};
}

Result<BlockRef> SSTableReader::load_block(const BlockHandle& handle, CacheClass cache_class,
                                           const ComparatorRef& comparator) const {
  BlockCache* cache = options_->block_cache.get();
  const BlockCacheKey key{id_, handle.offset, cache_class};
  if (cache) {
    if (auto hit = cache->get(key)) {
      if (auto* b = std::get_if<BlockRef>(&*hit)) return *b;
    }
  }
  auto block = read_block(*file_, handle, file_size_, comparator);
  if (!block) return std::unexpected(block.error());
  if (cache) cache->insert(key, *block);
  return *block;
}

Result<std::optional<std::pair<InternalKey, Bytes>>> SSTableReader::get(ByteView key) const {
  using Found = std::optional<std::pair<InternalKey, Bytes>>;
  if (filter_ && !filter_->may_contain(extract_user_key(key))) return Found();
  auto part = find_partition(key);
  if (!part) return std::unexpected(part.error());
  if (part->second == nullptr) return Found();
  auto index_block = load_block(part->second->handle, CacheClass::IndexBlock, options_->comparator);
  if (!index_block) return std::unexpected(index_block.error());
  auto index = BlockIterator::create(*index_block);
  if (!index) return fail_block(index.error());
  if (auto r = index->seek(key); !r) return fail_block(r.error());
  if (!index->positioned()) return Found();
  auto h = BlockHandle::decode(index->value());
  if (!h)
    return fail_block(BlockError::failed_to_decode_block_handle(
        Bytes(index->value().begin(), index->value().end()),
        "Failed to decode BlockHandle in get(): " + h.error().text()));
  auto data_block = load_block(h->first, CacheClass::DataBlock, options_->comparator);
  if (!data_block) return std::unexpected(data_block.error());
  auto data = BlockIterator::create(*data_block);
  if (!data) return fail_block(data.error());
  if (auto r = data->seek(key); !r) return fail_block(r.error());
  if (!data->positioned()) return Found();
  if (data->key().size() < kInternalKeyTrailerSize ||
      !bytes_equal(extract_user_key(data->key()), extract_user_key(key)))
    return Found();
  auto decoded = InternalKey::decode(data->key());
  return Found(std::pair{std::move(*decoded), Bytes(data->value().begin(), data->value().end())});
}

Result<TableRef> open_table_file(const StoreOptionsRef& options, std::uint64_t table_id) {
  auto file = options->env->open(table_path(options->path, table_id), OpenOptions::read_only());
  if (!file) return std::unexpected(file.error());
  auto size = (*file)->size();
  if (!size) return std::unexpected(size.error());
  return SSTableReader::open(table_id, options, *file, *size);
}

}  // namespace mervik::kvstore
