#include "engine/key/changefeed_keys.hpp"

#include "common/bug.hpp"

namespace mervik::key {

KeyRange changefeed_read_range(std::uint32_t ns, std::uint32_t db, char marker,
                               std::uint64_t since) {
  return KeyRange{encode_plain_key(ChangefeedFromKey(ns, db, marker, since)),
                  encode_plain_key(ChangefeedEndKey(ns, db, marker))};
}

KeyRange changefeed_cleanup_range(std::uint32_t ns, std::uint32_t db, char marker,
                                  std::uint64_t cutoff) {
  return KeyRange{encode_plain_key(ChangefeedFromKey(ns, db, marker, 0)),
                  encode_plain_key(ChangefeedFromKey(ns, db, marker, cutoff))};
}

}  // namespace mervik::key
