#include "engine/key/foreign_id_range.hpp"

#include "engine/key/key_writer.hpp"
#include "engine/key/prefix_range.hpp"
#include "engine/key/value_key_codec.hpp"

namespace mervik::key {

namespace {

std::optional<Key> full_key(const Key& prefix, const val::RecordIdKey& fk) {
  KeyWriter out(prefix);
  if (!encode_key_record_id_key(fk, KeyValueForm::Exact, out)) return std::nullopt;
  return std::move(out).take();
}

}  // namespace

std::optional<KeyRange> foreign_id_range(const Key& prefix, const val::RecordIdKeyRange& range) {
  KeyRange out;
  if (const auto* start = range.start.value()) {
    auto key = full_key(prefix, *start);
    if (!key) return std::nullopt;
    out.start = range.start.kind() == val::BoundKind::Included ? std::move(*key)
                                                               : with_suffix(std::move(*key), 0xFF);
  } else {
    out.start = with_suffix(prefix, 0x00);
  }
  if (const auto* end = range.end.value()) {
    auto key = full_key(prefix, *end);
    if (!key) return std::nullopt;
    out.end = range.end.kind() == val::BoundKind::Included ? with_suffix(std::move(*key), 0xFF)
                                                           : std::move(*key);
  } else {
    out.end = with_suffix(prefix, 0xFF);
  }
  return out;
}

}  // namespace mervik::key
