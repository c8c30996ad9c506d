#include "engine/revision/collection_walkers.hpp"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "engine/revision/primitives.hpp"
#include "engine/revision/try.hpp"
#include "engine/revision/value_wire.hpp"

namespace mervik::revision {

Result<ByteView> rev2_optimised_payload_unchecked(ByteView body) {
  if (body.empty()) {
    return fail(RevisionError::deserialize("rev2_optimised_payload_unchecked: empty wire"));
  }
  if (body.size() < 5) {
    return fail(RevisionError::deserialize(
        "rev2_optimised_payload_unchecked: truncated u32_le envelope length"));
  }
  const std::uint32_t len = load_u32_le(body.data() + 1);
  if (len > body.size() - 5) {
    return fail(RevisionError::deserialize(
        "rev2_optimised_payload_unchecked: payload exceeds remaining bytes"));
  }
  return body.subspan(5, len);
}

int compare_encoded(ByteView a, ByteView b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n > 0) {
    if (int c = std::memcmp(a.data(), b.data(), n); c != 0) return c < 0 ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

namespace {

struct Header {
  bool indexed = false;
  std::uint64_t count = 0;
  std::size_t size = 0;  // flags and count
};

// Flags and count at the front of a payload; the count may not run past the payload.
Result<Header> read_header(ByteView payload) {
  if (payload.size() < 2) return fail(error::OptimisedSubReaderOverrun{});
  Header h;
  h.indexed = (payload[0] & 1) != 0;
  const std::uint8_t first = payload[1];
  std::size_t extra = 0;
  switch (first) {
    case 251:
      extra = 2;
      break;
    case 252:
      extra = 4;
      break;
    case 253:
      extra = 8;
      break;
    case 254:
    case 255:
      return fail(error::InvalidIntegerEncoding{});
    default:
      break;
  }
  if (2 + extra > payload.size()) return fail(error::OptimisedSubReaderOverrun{});
  if (extra == 0) {
    h.count = first;
  } else {
    for (std::size_t i = 0; i < extra; ++i) {
      h.count |= static_cast<std::uint64_t>(payload[2 + i]) << (8 * i);
    }
  }
  h.size = 2 + extra;
  return h;
}

}  // namespace

Result<MapWalker> MapWalker::open(ByteView body) {
  ByteView payload;
  REVISION_TRY_ASSIGN(payload, rev2_optimised_payload_unchecked(body));
  Header h;
  REVISION_TRY_ASSIGN(h, read_header(payload));
  MapWalker w;
  w.indexed_ = h.indexed;
  w.count_ = h.count;
  if (!h.indexed) {
    w.entries_ = payload.subspan(h.size);
    return w;
  }
  if (h.count > 2305843009213693951ull) {
    return fail(RevisionError::deserialize("indexed-map offset table size overflow"));
  }
  const std::size_t room = payload.size() - h.size;
  if (h.count + 1 > room / 8) return fail(error::OptimisedSubReaderOverrun{});
  const std::size_t table_len = static_cast<std::size_t>(h.count + 1) * 8;
  w.table_ = payload.subspan(h.size, table_len);
  const std::uint32_t k = load_u32_le(w.table_.data() + table_len - 8);
  const std::uint32_t v = load_u32_le(w.table_.data() + table_len - 4);
  const std::size_t after = room - table_len;
  if (static_cast<std::uint64_t>(k) + v > after) return fail(error::OptimisedSubReaderOverrun{});
  w.keys_ = payload.subspan(h.size + table_len, k);
  w.values_ = payload.subspan(h.size + table_len + k, v);
  return w;
}

MapWalker::EntryRanges MapWalker::entry_ranges(std::uint64_t i) const {
  const std::uint8_t* p = table_.data() + i * 8;
  return EntryRanges{load_u32_le(p), load_u32_le(p + 8), load_u32_le(p + 4), load_u32_le(p + 12)};
}

Result<std::optional<ByteView>> MapWalker::find(std::string_view name, ByteView encoded_key) const {
  if (indexed_) {
    const auto k = static_cast<std::uint32_t>(keys_.size());
    const auto v = static_cast<std::uint32_t>(values_.size());
    std::uint64_t lo = 0, hi = count_;
    while (lo < hi) {
      const std::uint64_t mid = lo + (hi - lo) / 2;
      const EntryRanges r = entry_ranges(mid);
      if (r.key_start > r.key_end || r.key_end > k) {
        return fail(error::OptimisedOffsetOutOfRange{r.key_end, k});
      }
      const int c =
          compare_encoded(keys_.subspan(r.key_start, r.key_end - r.key_start), encoded_key);
      if (c > 0) {
        hi = mid;
      } else if (c < 0) {
        lo = mid + 1;
      } else {
        if (r.value_start > r.value_end || r.value_end > v) {
          return fail(error::OptimisedOffsetOutOfRange{r.value_end, v});
        }
        return std::optional<ByteView>(values_.subspan(r.value_start, r.value_end - r.value_start));
      }
    }
    return std::optional<ByteView>();
  }
  Reader in(entries_);
  for (std::uint64_t i = 0; i < count_; ++i) {
    std::uint64_t len = 0;
    REVISION_TRY_ASSIGN(len, read_varint(in));
    if (len > in.remaining()) {
      return fail(RevisionError::deserialize(
          "legacy indexed-map body: key length exceeds remaining bytes"));
    }
    ByteView key;
    REVISION_TRY_ASSIGN(key, in.take(static_cast<std::size_t>(len)));
    const bool match = key.size() == name.size() &&
                       (name.empty() || std::memcmp(key.data(), name.data(), name.size()) == 0);
    const ByteView value_start = in.rest();
    REVISION_TRY(skip_value_wire(in));
    if (match)
      return std::optional<ByteView>(value_start.first(value_start.size() - in.remaining()));
  }
  return std::optional<ByteView>();
}

Result<SeqWalker> SeqWalker::open(ByteView body) {
  ByteView payload;
  REVISION_TRY_ASSIGN(payload, rev2_optimised_payload_unchecked(body));
  Header h;
  REVISION_TRY_ASSIGN(h, read_header(payload));
  SeqWalker w;
  w.indexed_ = h.indexed;
  w.count_ = h.count;
  if (!h.indexed) {
    w.elements_ = payload.subspan(h.size);
    return w;
  }
  if (h.count > 4611686018427387903ull) {
    return fail(RevisionError::deserialize("indexed-seq offset table size overflow"));
  }
  const std::size_t room = payload.size() - h.size;
  if (h.count > room / 4) return fail(error::OptimisedSubReaderOverrun{});
  const std::size_t table_len = static_cast<std::size_t>(h.count) * 4;
  w.offsets_ = payload.subspan(h.size, table_len);
  w.elements_ = payload.subspan(h.size + table_len);
  const auto r = static_cast<std::uint32_t>(w.elements_.size());
  std::uint32_t prev = 0;
  for (std::uint64_t i = 0; i < h.count; ++i) {
    const std::uint32_t off = load_u32_le(w.offsets_.data() + i * 4);
    if (off > r) return fail(error::OptimisedOffsetOutOfRange{off, r});
    if (i > 0 && off <= prev) return fail(error::OptimisedOffsetsNonMonotonic{});
    prev = off;
  }
  return w;
}

Result<ByteView> SeqWalker::element_bytes(std::uint64_t i) const {
  if (!indexed_) return fail(RevisionError::deserialize("element_bytes called on non-indexed seq"));
  if (i >= count_) {
    return fail(RevisionError::deserialize(fmt::format("index {} out of range ({})", i, count_)));
  }
  const std::uint32_t start = load_u32_le(offsets_.data() + i * 4);
  const std::uint32_t end = i + 1 < count_ ? load_u32_le(offsets_.data() + (i + 1) * 4)
                                           : static_cast<std::uint32_t>(elements_.size());
  return elements_.subspan(start, end - start);
}

}  // namespace mervik::revision
