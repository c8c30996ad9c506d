#include "engine/key/index_internal_keys.hpp"

#include <limits>

#include "common/bug.hpp"
#include "engine/key/prefix_range.hpp"

namespace mervik::key {

KeyRange HnswLayerKey::layer_range(const IndexScope& scope, std::uint16_t layer) {
  // The end is exclusive: a 0x00 after the largest number keeps that key inside.
  return KeyRange{encode_plain_key(HnswLayerKey(scope, layer, 0)),
                  with_suffix(encode_plain_key(HnswLayerKey(
                                  scope, layer, std::numeric_limits<std::uint32_t>::max())),
                              0x00)};
}

KeyRange IndexPairKey::pair_range(const IndexScope& scope) {
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  return KeyRange{encode_plain_key(IndexPairKey(scope, 0, 0)),
                  with_suffix(encode_plain_key(IndexPairKey(scope, kMax, kMax)), 0x00)};
}

KeyRange index_tag_range(const IndexScope& scope, Tag tag) {
  return prefix_range(encode_plain_key(IndexStateKey(scope, tag)));
}

KeyRange index_term_range(const IndexScope& scope, Tag tag, std::string_view term) {
  KeyWriter out(encode_plain_key(IndexStateKey(scope, tag)));
  out.write_string(term);
  return prefix_range(out.output());
}

}  // namespace mervik::key
