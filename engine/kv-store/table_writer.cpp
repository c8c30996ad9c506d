#include "engine/kv-store/table_writer.hpp"

#include <chrono>

#include "common/bug.hpp"
#include "engine/kv-store/coding.hpp"
#include "engine/kv-store/file_names.hpp"
#include "engine/kv-store/table_footer.hpp"
#include "engine/kv-store/value_location.hpp"

namespace mervik::kvstore {

TableWriter::TableWriter(FileRef file, std::uint64_t table_id, StoreOptionsRef options,
                         std::uint32_t level)
    : file_(std::move(file)), table_id_(table_id), options_(std::move(options)) {
  const auto& levels = options_->compression_by_level;
  if (!levels.empty()) {
    const std::uint8_t c = level < levels.size() ? levels[level] : levels.back();
    compression_ = c == 1 ? CompressionType::Snappy : CompressionType::None;
  }
  data_block_.emplace(options_->comparator, options_->restart_interval, options_->block_size);
  partition_.emplace(options_->comparator, options_->restart_interval);
  has_filter_ = options_->filter_policy != nullptr;
  meta_.properties.table_id = table_id_;
}

Status TableWriter::add(const InternalKey& key, ByteView value) {
  if (!data_block_) quoms::common::bug("assertion failed: self.data_block.is_some()");
  const Bytes encoded = key.encode();
  if (!last_block_key_.empty() && options_->comparator->compare(last_block_key_, encoded) >= 0)
    quoms::common::bug("Keys must be in ascending order");

  if (auto loc = ValueLocation::decode(value);
      loc && loc->is_pointer() && loc->value.size() == ValuePointer::kEncodedSize) {
    if (auto p = loc->value_pointer(); p)
      smallest_vlog_id_ = smallest_vlog_id_ ? std::min(*smallest_vlog_id_, p->file_id) : p->file_id;
  }

  TableProperties& p = meta_.properties;
  const std::uint64_t seq = key.seq_num();
  meta_.smallest_seq_num = meta_.smallest_seq_num ? std::min(*meta_.smallest_seq_num, seq) : seq;
  meta_.largest_seq_num = meta_.largest_seq_num ? std::max(*meta_.largest_seq_num, seq) : seq;
  if (!meta_.smallest_point) meta_.smallest_point = key;
  meta_.largest_point = key;
  meta_.has_point_keys = true;
  ++p.entry_count;
  ++p.item_count;
  ++p.key_count;
  p.raw_key_size += key.user_key.size() + kInternalKeyTrailerSize;
  p.raw_value_size += value.size();
  smallest_ts_ = smallest_ts_ ? std::min(*smallest_ts_, key.timestamp) : key.timestamp;
  largest_ts_ = largest_ts_ ? std::max(*largest_ts_, key.timestamp) : key.timestamp;
  const std::uint8_t kind = key.kind_byte();
  if (kind == 0 || kind == 1 || kind == 5) {
    ++p.point_entry_count;
    ++p.point_key_count;
  }
  if (kind == 1) ++p.set_count;
  if (kind == 5) ++p.soft_delete_count;
  p.data_size += encoded.size() + value.size();

  // Never cut an empty block, whatever the configured size.
  if (options_->block_size < data_block_->estimated_size() && !data_block_->empty()) {
    if (auto r = write_data_block(encoded); !r) return r;
  }
  if (has_filter_) filter_keys_.push_back(key.user_key);
  return data_block_->add(encoded, value);
}

Status TableWriter::write_data_block(ByteView next_key) {
  if (!data_block_) quoms::common::bug("No data block available to write.");
  TableProperties& p = meta_.properties;
  ++p.data_block_count;
  ++p.block_count;
  if (p.first_block_size == 0)
    p.first_block_size = static_cast<std::uint32_t>(data_block_->estimated_size());
  const Bytes index_key = options_->comparator->separator(data_block_->last_key(), next_key);
  last_block_key_ = data_block_->last_key();
  const Bytes contents = data_block_->finish();
  data_block_.reset();
  auto stored = compress_block(contents, compression_);
  if (!stored) return std::unexpected(stored.error());
  auto written = write_block(*file_, *stored, compression_, offset_);
  if (!written) return std::unexpected(written.error());
  offset_ = written->second;
  if (partition_->estimated_size() >= options_->index_partition_size) {
    finished_partitions_.push_back(std::move(*partition_));
    partition_.emplace(options_->comparator, options_->restart_interval);
  }
  if (auto r = partition_->add(index_key, written->first.encode()); !r) return r;
  data_block_.emplace(options_->comparator, options_->restart_interval, options_->block_size);
  return {};
}

Result<std::uint64_t> TableWriter::finish() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  if (now.count() < 0)
    return fail_block(
        BlockError::failed_to_get_system_time("second time provided was later than self"));
  TableProperties& p = meta_.properties;
  p.created_at =
      static_cast<u128>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  p.smallest_seq_num = meta_.smallest_seq_num.value_or(0);
  p.largest_seq_num = meta_.largest_seq_num.value_or(0);
  p.oldest_vlog_file_id = smallest_vlog_id_.value_or(0);
  p.oldest_timestamp = smallest_ts_.value_or(0);
  p.newest_timestamp = largest_ts_.value_or(0);
  p.compression = static_cast<std::uint8_t>(compression_);

  if (data_block_ && !data_block_->empty()) {
    const Bytes next = options_->comparator->successor(data_block_->last_key());
    if (auto r = write_data_block(next); !r) return std::unexpected(r.error());
  }

  BlockWriter meta_index(options_->comparator, options_->restart_interval);
  if (has_filter_) {
    Bytes filter;
    std::vector<std::uint32_t> offsets;
    if (!filter_keys_.empty()) {
      offsets.push_back(static_cast<std::uint32_t>(filter.size()));
      append(filter, options_->filter_policy->create_filter(filter_keys_));
    }
    for (std::uint32_t o : offsets) put_u32_le(filter, o);
    put_u32_le(filter, static_cast<std::uint32_t>(offsets.size()));
    filter.push_back(11);
    auto written = write_block(*file_, filter, CompressionType::None, offset_);
    if (!written) return std::unexpected(written.error());
    offset_ = written->second;
    p.filter_size = written->first.size;
    const std::string name = "filter." + std::string(options_->filter_policy->name());
    if (auto r = meta_index.add(meta_index_key(name), written->first.encode()); !r)
      return std::unexpected(r.error());
  }

  if (!partition_->empty()) finished_partitions_.push_back(std::move(*partition_));
  partition_.reset();
  if (finished_partitions_.empty())
    finished_partitions_.emplace_back(options_->comparator, options_->restart_interval);
  p.index_partitions = finished_partitions_.size();
  const std::uint64_t index_start = offset_;
  BlockWriter top(options_->comparator, options_->restart_interval);
  for (auto& part : finished_partitions_) {
    if (part.last_key().empty()) continue;
    const Bytes last = part.last_key();
    const Bytes contents = part.finish();
    auto stored = compress_block(contents, compression_);
    if (!stored) return std::unexpected(stored.error());
    auto written = write_block(*file_, *stored, compression_, offset_);
    if (!written) return std::unexpected(written.error());
    offset_ = written->second;
    if (auto r = top.add(last, written->first.encode()); !r) return std::unexpected(r.error());
  }
  const Bytes top_contents = top.finish();
  p.top_level_index_size = top_contents.size();
  auto top_stored = compress_block(top_contents, compression_);
  if (!top_stored) return std::unexpected(top_stored.error());
  auto top_written = write_block(*file_, *top_stored, compression_, offset_);
  if (!top_written) return std::unexpected(top_written.error());
  offset_ = top_written->second;
  p.index_size = offset_ - index_start;

  if (auto r = meta_index.add(meta_index_key("meta"), meta_.encode()); !r)
    return std::unexpected(r.error());
  const Bytes meta_contents = meta_index.finish();
  auto meta_written = write_block(*file_, meta_contents, CompressionType::None, offset_);
  if (!meta_written) return std::unexpected(meta_written.error());
  offset_ = meta_written->second;

  const Bytes footer = TableFooter{meta_written->first, top_written->first}.encode();
  if (auto r = file_->write_all_at(offset_, footer); !r) return std::unexpected(r.error());
  offset_ += footer.size();
  return offset_;
}

Result<TableRef> seal_table_file(const StoreOptionsRef& options, std::uint64_t table_id,
                                 FileRef file) {
  if (auto r = file->sync(); !r) return std::unexpected(r.error());
  file.reset();
  if (auto r = options->env->sync_dir(path_join(options->path, kTablesDir)); !r)
    return std::unexpected(r.error());
  return open_table_file(options, table_id);
}

}  // namespace mervik::kvstore
