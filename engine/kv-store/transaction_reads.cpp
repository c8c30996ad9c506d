#include "engine/kv-store/transaction_reads.hpp"

#include <algorithm>

#include "engine/kv-store/comparator.hpp"
#include "engine/kv-store/transaction_iterator.hpp"

namespace mervik::kvstore {

namespace {

constexpr std::uint32_t kFirstReservation = 4096;

struct Item {
  Bytes key;
  Bytes value;
};

// One item per call: nothing at the end.
class ItemStream {
 public:
  virtual ~ItemStream() = default;
  virtual Result<std::optional<Item>> next() = 0;
};

// Latest state: each entry of the iterator is one item.
class LatestStream final : public ItemStream {
 public:
  LatestStream(std::unique_ptr<TransactionRangeIterator> it, bool reverse, bool values)
      : it_(std::move(it)), reverse_(reverse), values_(values) {}

  Result<std::optional<Item>> next() override {
    if (!it_->valid()) return std::optional<Item>();
    Item item;
    const ByteView u = it_->user_key();
    item.key.assign(u.begin(), u.end());
    if (values_) {
      auto v = it_->resolved_value();
      if (!v) return std::unexpected(v.error());
      item.value = std::move(*v);
    }
    auto r = reverse_ ? it_->prev() : it_->next();
    if (!r) return std::unexpected(r.error());
    return std::optional<Item>(std::move(item));
  }

 private:
  std::unique_ptr<TransactionRangeIterator> it_;
  bool reverse_;
  bool values_;
};

// At a version: the versions of each key decide together.
class VersionedStream final : public ItemStream {
 public:
  VersionedStream(std::unique_ptr<TransactionHistoryIterator> it, bool reverse, bool values,
                  std::uint64_t version)
      : it_(std::move(it)), reverse_(reverse), values_(values), version_(version) {}

  Result<std::optional<Item>> next() override {
    while (it_->valid()) {
      const Bytes key(it_->user_key().begin(), it_->user_key().end());
      // The deciding version: forward the first visible one (newest first), in reverse the
      // last visible one (oldest first).
      bool found = false;
      bool is_value = false;
      Bytes value;
      while (it_->valid() && bytes_equal(it_->user_key(), key)) {
        const bool visible = it_->on_own_write() || extract_timestamp(it_->key()) <= version_;
        if (visible && (reverse_ || !found)) {
          found = true;
          const auto kind = extract_kind(it_->key());
          is_value = !is_tombstone_kind(kind);
          if (is_value && values_) {
            auto v = it_->resolved_value();
            if (!v) return std::unexpected(v.error());
            value = std::move(*v);
          }
        }
        auto r = reverse_ ? it_->prev() : it_->next();
        if (!r) return std::unexpected(r.error());
      }
      if (found && is_value) return std::optional<Item>(Item{key, std::move(value)});
    }
    return std::optional<Item>();
  }

 private:
  std::unique_ptr<TransactionHistoryIterator> it_;
  bool reverse_;
  bool values_;
  std::uint64_t version_;
};

Result<std::unique_ptr<ItemStream>> open_stream(const StorageTransaction& tx,
                                                const PageRequest& req, bool values) {
  const bool empty_range = bytewise_compare(req.start, req.end) >= 0;
  if (req.version) {
    auto it = TransactionHistoryIterator::create(tx, req.start, req.end);
    if (!it) return std::unexpected(it.error());
    if (!empty_range) {
      auto r = req.reverse ? (*it)->seek_to_last() : (*it)->seek_to_first();
      if (!r) return std::unexpected(r.error());
    }
    return std::unique_ptr<ItemStream>(
        std::make_unique<VersionedStream>(std::move(*it), req.reverse, values, *req.version));
  }
  auto it = TransactionRangeIterator::create(tx, req.start, req.end);
  if (!it) return std::unexpected(it.error());
  if (!empty_range) {
    auto r = req.reverse ? (*it)->seek_to_last() : (*it)->seek_to_first();
    if (!r) return std::unexpected(r.error());
  }
  return std::unique_ptr<ItemStream>(
      std::make_unique<LatestStream>(std::move(*it), req.reverse, values));
}

std::size_t page_size(const KeyPage& p) {
  return p.keys.size();
}
std::size_t page_size(const EntryPage& p) {
  return p.entries.size();
}

template <typename Page, typename Add>
Result<Page> collect(const StorageTransaction& tx, const PageRequest& req, bool values, Add add) {
  Page page;
  if (bytewise_compare(req.start, req.end) >= 0) {
    // Still refuse what the read itself would refuse.
    auto s = open_stream(tx, req, values);
    if (!s) return std::unexpected(s.error());
    return page;
  }
  auto stream = open_stream(tx, req, values);
  if (!stream) return std::unexpected(stream.error());
  for (std::uint32_t i = 0; i < req.skip; ++i) {
    auto item = (*stream)->next();
    if (!item) return std::unexpected(item.error());
    if (!*item) return page;
  }
  if (req.limit == 0) return page;
  while (true) {
    auto item = (*stream)->next();
    if (!item) return std::unexpected(item.error());
    if (!*item) break;
    add(page, std::move(**item));
    if (page_size(page) >= req.limit) break;
  }
  return page;
}

}  // namespace

Result<KeyPage> read_key_page(const StorageTransaction& tx, const PageRequest& req) {
  return collect<KeyPage>(tx, req, false, [&](KeyPage& p, Item item) {
    if (p.keys.empty()) p.keys.reserve(std::min(req.limit, kFirstReservation));
    p.key_bytes += item.key.size();
    p.keys.push_back(std::move(item.key));
  });
}

Result<EntryPage> read_entry_page(const StorageTransaction& tx, const PageRequest& req) {
  return collect<EntryPage>(tx, req, true, [&](EntryPage& p, Item item) {
    if (p.entries.empty()) p.entries.reserve(std::min(req.limit, kFirstReservation));
    p.key_bytes += item.key.size();
    p.value_bytes += item.value.size();
    p.entries.emplace_back(std::move(item.key), std::move(item.value));
  });
}

Result<std::uint64_t> count_keys(const StorageTransaction& tx, ByteView start, ByteView end,
                                 std::optional<std::uint64_t> version) {
  PageRequest req{
      Bytes(start.begin(), start.end()), Bytes(end.begin(), end.end()), 0, 0, false, version};
  auto stream = open_stream(tx, req, false);
  if (!stream) return std::unexpected(stream.error());
  if (bytewise_compare(start, end) >= 0) return 0;
  std::uint64_t n = 0;
  for (;;) {
    auto item = (*stream)->next();
    if (!item) return std::unexpected(item.error());
    if (!*item) return n;
    ++n;
  }
}

}  // namespace mervik::kvstore
