#include "engine/key/mark_record_seen.hpp"

#include "engine/key/value_key_codec.hpp"

namespace mervik::key {

bool mark_record_seen(SeenRecords& seen, const val::RecordId* id) {
  if (id == nullptr) return false;
  KeyWriter out;
  // Only compared, never decoded.
  out.set_reject_undecodable(false);
  if (!encode_key_record_id(*id, KeyValueForm::Exact, out)) return false;
  return !seen.insert(std::move(out).take()).second;
}

}  // namespace mervik::key
