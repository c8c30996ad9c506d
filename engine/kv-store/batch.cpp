#include "engine/kv-store/batch.hpp"

#include "engine/kv-store/varint.hpp"

namespace mervik::kvstore {

std::uint64_t Batch::entry_estimate(std::size_t key_len, std::size_t value_len) {
  return key_len + value_len + varint_length(key_len) + varint_length(value_len) + 9;
}

Status Batch::add(std::uint8_t kind, ByteView key, std::optional<ByteView> value,
                  std::uint64_t timestamp) {
  const std::size_t vlen = value ? value->size() : 0;
  const std::uint64_t grown = size_estimate_ + entry_estimate(key.size(), vlen);
  if (grown > kMaxSizeEstimate) return fail(StorageError::Kind::BatchTooLarge);
  BatchEntry e;
  e.kind = kind;
  e.key.assign(key.begin(), key.end());
  if (value) e.value = Bytes(value->begin(), value->end());
  e.timestamp = timestamp;
  entries_.push_back(std::move(e));
  pointers_.emplace_back();
  size_estimate_ = grown;
  return {};
}

Bytes Batch::encode() const {
  Bytes out;
  out.reserve(static_cast<std::size_t>(size_estimate_) + 16 + entries_.size() * 26);
  out.push_back(kVersion);
  put_varint64(out, starting_seq_);
  put_varint32(out, static_cast<std::uint32_t>(entries_.size()));
  for (const auto& e : entries_) {
    out.push_back(e.kind);
    put_varint64(out, e.key.size());
    append(out, e.key);
    if (e.value && !e.value->empty()) {
      put_varint64(out, e.value->size());
      append(out, *e.value);
    } else {
      out.push_back(0);
    }
    put_varint64(out, e.timestamp);
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto& p = i < pointers_.size() ? pointers_[i] : std::nullopt;
    if (p) {
      out.push_back(1);
      p->encode_to(out);
    } else {
      out.push_back(0);
    }
  }
  return out;
}

namespace {

// A cursor over the record that refuses to run past its end.
struct Reader {
  ByteView in;
  std::size_t pos = 0;

  std::size_t left() const { return in.size() - pos; }
  std::optional<std::uint64_t> varint64() {
    auto r = decode_varint64(in.subspan(pos));
    if (!r) return std::nullopt;
    pos += r->second;
    return r->first;
  }
  std::optional<std::uint8_t> byte() {
    if (pos >= in.size()) return std::nullopt;
    return in[pos++];
  }
  std::optional<ByteView> take(std::uint64_t n) {
    if (n > left()) return std::nullopt;
    auto v = in.subspan(pos, static_cast<std::size_t>(n));
    pos += static_cast<std::size_t>(n);
    return v;
  }
};

}  // namespace

Result<Batch> Batch::decode(ByteView bytes) {
  const auto bad = [] { return fail(StorageError::Kind::InvalidBatchRecord); };
  Reader r{bytes};
  auto version = r.byte();
  if (!version || *version != kVersion) return bad();
  auto seq = r.varint64();
  if (!seq) return bad();
  auto count = decode_varint32(bytes.subspan(r.pos));
  if (!count) return bad();
  r.pos += count->second;

  Batch b(*seq);
  // Each entry takes at least 4 bytes and its slot 1: a false count cannot make us allocate
  // more than the record could hold.
  b.entries_.reserve(std::min<std::size_t>(count->first, r.left() / 5));
  for (std::uint32_t i = 0; i < count->first; ++i) {
    auto kind = r.byte();
    if (!kind || (*kind >= 8 && *kind != 24)) return bad();
    auto klen = r.varint64();
    if (!klen) return bad();
    auto key = r.take(*klen);
    if (!key) return bad();
    auto vlen = r.varint64();
    if (!vlen) return bad();
    std::optional<ByteView> value;
    if (*vlen > 0) {
      value = r.take(*vlen);
      if (!value) return bad();
    }
    auto ts = r.varint64();
    if (!ts) return bad();
    BatchEntry e;
    e.kind = *kind;
    e.key.assign(key->begin(), key->end());
    if (value) e.value = Bytes(value->begin(), value->end());
    e.timestamp = *ts;
    b.size_estimate_ += entry_estimate(e.key.size(), value ? value->size() : 0);
    b.entries_.push_back(std::move(e));
  }
  b.pointers_.reserve(b.entries_.size());
  for (std::uint32_t i = 0; i < count->first; ++i) {
    auto flag = r.byte();
    if (!flag) return bad();
    if (*flag == 1) {
      auto raw = r.take(ValuePointer::kEncodedSize);
      if (!raw) return bad();
      auto p = ValuePointer::decode(*raw);
      if (!p) return bad();
      b.pointers_.emplace_back(*p);
    } else {
      b.pointers_.emplace_back();
    }
  }
  return b;
}

}  // namespace mervik::kvstore
