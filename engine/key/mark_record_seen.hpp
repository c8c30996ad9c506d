#pragma once
// The seen-record identity: delivers each record once when several iterators (several indexes,
// say) produce the same record.

#include <cstddef>
#include <string_view>
#include <unordered_set>

#include "engine/key/key_bytes.hpp"
#include "engine/val/record_id.hpp"

namespace mervik::key {

struct KeyHash {
  std::size_t operator()(const Key& key) const noexcept {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
  }
};

using SeenRecords = std::unordered_set<Key, KeyHash>;

// Encodes the id as its table name then its key (exact form) and inserts the bytes. True when
// they were already there. An absent id, or one whose key cannot be encoded, is never inserted
// and counts as not seen.
bool mark_record_seen(SeenRecords& seen, const val::RecordId* id);

}  // namespace mervik::key
