// A two-level iterator over one table: the partitions of its top-level index name index
// blocks, whose entries name data blocks. Blocks come through the table's block cache.
// Bounds are user keys [lower, upper); seeks take exact internal keys.

#include "common/bug.hpp"
#include "engine/kv-store/block_iterator.hpp"
#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/internal_key.hpp"
#include "engine/kv-store/snapshot_sources.hpp"

namespace mervik::kvstore {

namespace {

class TableSource final : public InternalIterator {
 public:
  TableSource(TableRef table, const UserKeyRange& range, VLogRef vlog)
      : table_(std::move(table)), range_(range), vlog_(std::move(vlog)) {}

  Result<bool> seek(ByteView target) override {
    if (range_.lower && bytewise_compare(extract_user_key(target), *range_.lower) < 0)
      return seek_internal(InternalKey::first_of(*range_.lower).encode());
    return seek_internal(target);
  }

  Result<bool> seek_to_first() override {
    if (range_.lower) return seek_internal(InternalKey::first_of(*range_.lower).encode());
    clear();
    if (auto r = load_partition(0, /*from_end=*/false); !r) return std::unexpected(r.error());
    if (auto r = settle_forward(); !r) return r;
    return check_bounds();
  }

  Result<bool> seek_to_last() override {
    clear();
    if (range_.upper) {
      auto r = seek_raw(InternalKey::first_of(*range_.upper).encode());
      if (!r) return r;
      if (*r) {
        auto p = step_back();
        if (!p) return p;
        return check_bounds();
      }
      clear();
    }
    const std::size_t n = table_->partitions().size();
    if (n == 0) return false;
    if (auto r = load_partition(n - 1, /*from_end=*/true); !r) return std::unexpected(r.error());
    if (auto r = settle_backward(); !r) return r;
    return check_bounds();
  }

  Result<bool> next() override {
    if (!valid()) return false;
    if (auto r = data_->next(); !r) return fail_block(r.error());
    if (auto r = settle_forward(); !r) return r;
    return check_bounds();
  }

  Result<bool> prev() override {
    if (!valid()) return false;
    auto r = step_back();
    if (!r) return r;
    return check_bounds();
  }

  bool valid() const override { return data_ && data_->positioned(); }
  ByteView key() const override {
    if (!valid()) quoms::common::bug("BUG: key() called on invalid iterator");
    return data_->key();
  }
  ByteView value() const override {
    if (!valid()) quoms::common::bug("BUG: value() called on invalid iterator");
    return data_->value();
  }
  Result<Bytes> resolved_value() override { return resolve_value(vlog_.get(), value()); }

 private:
  void clear() {
    index_.reset();
    data_.reset();
    part_ = 0;
  }

  Result<bool> seek_internal(ByteView target) {
    auto r = seek_raw(target);
    if (!r) return r;
    return check_bounds();
  }

  // First entry not below `target`, ignoring bounds.
  Result<bool> seek_raw(ByteView target) {
    clear();
    auto part = table_->find_partition(target);
    if (!part) return std::unexpected(part.error());
    if (part->second == nullptr) return false;
    if (auto r = load_partition(part->first, false); !r) return std::unexpected(r.error());
    if (auto r = index_->seek(target); !r) return fail_block(r.error());
    if (!index_->positioned()) {
      if (auto r = next_partition(); !r) return std::unexpected(r.error());
      if (!index_) return false;
    }
    if (auto r = load_data(false); !r) return std::unexpected(r.error());
    if (auto r = data_->seek(target); !r) return fail_block(r.error());
    return settle_forward();
  }

  Status load_partition(std::size_t i, bool from_end) {
    const auto& parts = table_->partitions();
    data_.reset();
    if (i >= parts.size()) {
      index_.reset();
      return {};
    }
    part_ = i;
    auto block = table_->load_block(parts[i].handle, CacheClass::IndexBlock,
                                    table_->options()->comparator);
    if (!block) return std::unexpected(block.error());
    auto it = BlockIterator::create(*block);
    if (!it) return fail_block(it.error());
    index_ = std::move(*it);
    auto r = from_end ? index_->seek_to_last() : index_->seek_to_first();
    if (!r) return fail_block(r.error());
    return {};
  }

  Status next_partition() {
    for (;;) {
      if (part_ + 1 >= table_->partitions().size()) {
        index_.reset();
        data_.reset();
        return {};
      }
      if (auto r = load_partition(part_ + 1, false); !r) return r;
      if (index_->positioned()) return {};
    }
  }

  Status prev_partition() {
    for (;;) {
      if (part_ == 0) {
        index_.reset();
        data_.reset();
        return {};
      }
      if (auto r = load_partition(part_ - 1, true); !r) return r;
      if (index_->positioned()) return {};
    }
  }

  Status load_data(bool from_end) {
    auto h = BlockHandle::decode(index_->value());
    if (!h) return fail_block(BlockError::corrupted_block_handle());
    auto block = table_->load_block(h->first, CacheClass::DataBlock, table_->options()->comparator);
    if (!block) return std::unexpected(block.error());
    auto it = BlockIterator::create(*block);
    if (!it) return fail_block(it.error());
    data_ = std::move(*it);
    auto r = from_end ? data_->seek_to_last() : data_->seek_to_first();
    if (!r) return fail_block(r.error());
    return {};
  }

  // From the data iterator's position: the first entry at or after it, crossing blocks.
  Result<bool> settle_forward() {
    while (!data_ || !data_->positioned()) {
      if (!index_) return false;
      if (data_) {
        if (auto r = index_->next(); !r) return fail_block(r.error());
      }
      if (!index_->positioned()) {
        if (auto r = next_partition(); !r) return std::unexpected(r.error());
        if (!index_) return false;
      }
      if (auto r = load_data(false); !r) return std::unexpected(r.error());
    }
    return true;
  }

  Result<bool> settle_backward() {
    while (!data_ || !data_->positioned()) {
      if (!index_) return false;
      if (data_) {
        auto r = index_->prev();
        if (!r) return fail_block(r.error());
        if (!*r) {
          if (auto p = prev_partition(); !p) return std::unexpected(p.error());
          if (!index_) return false;
        }
      } else if (!index_->positioned()) {
        if (auto p = prev_partition(); !p) return std::unexpected(p.error());
        if (!index_) return false;
      }
      if (auto r = load_data(true); !r) return std::unexpected(r.error());
    }
    return true;
  }

  Result<bool> step_back() {
    auto r = data_->prev();
    if (!r) return fail_block(r.error());
    if (*r) return true;
    return settle_backward();
  }

  Result<bool> check_bounds() {
    if (!valid()) return false;
    const ByteView uk = extract_user_key(data_->key());
    if ((range_.upper && bytewise_compare(uk, *range_.upper) >= 0) ||
        (range_.lower && bytewise_compare(uk, *range_.lower) < 0)) {
      data_.reset();
      index_.reset();
      return false;
    }
    return true;
  }

  TableRef table_;
  UserKeyRange range_;
  VLogRef vlog_;
  std::size_t part_ = 0;
  std::optional<BlockIterator> index_;
  std::optional<BlockIterator> data_;
};

}  // namespace

std::unique_ptr<InternalIterator> make_table_source(TableRef table, const UserKeyRange& range,
                                                    VLogRef vlog) {
  return std::make_unique<TableSource>(std::move(table), range, std::move(vlog));
}

}  // namespace mervik::kvstore
