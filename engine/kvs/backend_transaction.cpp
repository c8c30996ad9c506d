#include "engine/kvs/backend_transaction.hpp"

#include "engine/kvs/range_stream.hpp"

namespace mervik::kvs {

std::optional<Key> key_successor(const Key& key) {
  Key out = key;
  for (std::size_t i = out.size(); i > 0; --i) {
    if (out[i - 1] != 0xFF) {
      ++out[i - 1];
      return out;
    }
    out[i - 1] = 0x00;
  }
  return std::nullopt;
}

namespace {

// Where a full batch continues; a key without successor ends the range there.
std::optional<KeyRange> remaining_after(const Key& last, const Key& end) {
  auto next = key_successor(last);
  if (!next) return std::nullopt;
  return KeyRange{std::move(*next), end};
}

}  // namespace

KvsResult<std::unique_ptr<KeyStream>> BackendTransaction::stream_keys(KeyRange range,
                                                                      ScanDirection dir,
                                                                      std::uint32_t skip,
                                                                      Version version) {
  if (closed()) return kvs_fail(KvsError::Kind::TransactionFinished);
  return std::make_unique<KeyStream>(*this, std::move(range), dir, skip, version);
}

KvsResult<std::unique_ptr<KeyValueStream>> BackendTransaction::stream_key_values(
    KeyRange range, ScanDirection dir, std::uint32_t skip, Version version) {
  if (closed()) return kvs_fail(KvsError::Kind::TransactionFinished);
  return std::make_unique<KeyValueStream>(*this, std::move(range), dir, skip, version);
}

KvsResult<MultiGet> BackendTransaction::getm(std::vector<Key> keys, Version version) {
  if (closed()) return kvs_fail(KvsError::Kind::TransactionFinished);
  MultiGet out;
  out.values.reserve(keys.size());
  for (auto& k : keys) {
    auto v = get(std::move(k), version);
    if (!v) return std::unexpected(v.error());
    if (*v) {
      ++out.found;
      out.found_bytes += (*v)->size();
    }
    out.values.push_back(std::move(*v));
  }
  return out;
}

KvsResult<PairList> BackendTransaction::getp(Key prefix, Version version) {
  if (closed()) return kvs_fail(KvsError::Kind::TransactionFinished);
  return getr(prefix_range(prefix), version);
}

KvsResult<PairList> BackendTransaction::getr(KeyRange range, Version version) {
  if (closed()) return kvs_fail(KvsError::Kind::TransactionFinished);
  PairList out;
  std::optional<KeyRange> current = std::move(range);
  while (current) {
    auto b = batch_key_values(std::move(*current), kDefaultBatch, version);
    if (!b) return std::unexpected(b.error());
    for (auto& p : b->entries) {
      out.key_bytes += p.first.size();
      out.value_bytes += p.second.size();
      out.pairs.push_back(std::move(p));
    }
    current = std::move(b->remaining);
  }
  return out;
}

KvsResult<void> BackendTransaction::delp(Key prefix) {
  if (closed()) return kvs_fail(KvsError::Kind::TransactionFinished);
  if (!writeable()) return kvs_fail(KvsError::Kind::TransactionReadonly);
  return delr(prefix_range(prefix));
}

KvsResult<void> BackendTransaction::clrp(Key prefix) {
  if (closed()) return kvs_fail(KvsError::Kind::TransactionFinished);
  if (!writeable()) return kvs_fail(KvsError::Kind::TransactionReadonly);
  return clrr(prefix_range(prefix));
}

KvsResult<void> BackendTransaction::delr(KeyRange range) {
  if (closed()) return kvs_fail(KvsError::Kind::TransactionFinished);
  if (!writeable()) return kvs_fail(KvsError::Kind::TransactionReadonly);
  std::optional<KeyRange> current = std::move(range);
  while (current) {
    auto b = batch_keys(std::move(*current), kDefaultBatch, std::nullopt);
    if (!b) return std::unexpected(b.error());
    for (auto& k : b->entries) {
      if (auto r = del(std::move(k)); !r) return r;
    }
    current = std::move(b->remaining);
  }
  return {};
}

KvsResult<void> BackendTransaction::clrr(KeyRange range) {
  if (closed()) return kvs_fail(KvsError::Kind::TransactionFinished);
  if (!writeable()) return kvs_fail(KvsError::Kind::TransactionReadonly);
  std::optional<KeyRange> current = std::move(range);
  while (current) {
    auto b = batch_keys(std::move(*current), kDefaultBatch, std::nullopt);
    if (!b) return std::unexpected(b.error());
    for (auto& k : b->entries) {
      if (auto r = clr(std::move(k)); !r) return r;
    }
    current = std::move(b->remaining);
  }
  return {};
}

KvsResult<RangeBatch<Key>> BackendTransaction::batch_keys(KeyRange range, std::uint32_t batch,
                                                          Version version) {
  if (closed()) return kvs_fail(KvsError::Kind::TransactionFinished);
  Key end = range.end;
  auto r = keys(std::move(range), batch, 0, version);
  if (!r) return std::unexpected(r.error());
  RangeBatch<Key> out;
  if (batch != 0 && r->keys.size() >= batch) out.remaining = remaining_after(r->keys.back(), end);
  out.entries = std::move(r->keys);
  return out;
}

KvsResult<RangeBatch<std::pair<Key, Val>>> BackendTransaction::batch_key_values(
    KeyRange range, std::uint32_t batch, Version version) {
  if (closed()) return kvs_fail(KvsError::Kind::TransactionFinished);
  Key end = range.end;
  auto r = scan(std::move(range), batch, 0, version);
  if (!r) return std::unexpected(r.error());
  RangeBatch<std::pair<Key, Val>> out;
  if (batch != 0 && r->pairs.size() >= batch)
    out.remaining = remaining_after(r->pairs.back().first, end);
  out.entries = std::move(r->pairs);
  return out;
}

KvsResult<std::unique_ptr<BackendTimestamp>> BackendTransaction::timestamp() {
  return std::make_unique<HlcTimestamp>(hlc_clock().next());
}

KvsResult<std::unique_ptr<BackendTimestamp>> BackendTransaction::current_timestamp() {
  return timestamp();
}

KvsResult<void> BackendTransaction::compact(std::optional<KeyRange>) {
  return kvs_fail(KvsError::Kind::CompactionNotSupported);
}

}  // namespace mervik::kvs
