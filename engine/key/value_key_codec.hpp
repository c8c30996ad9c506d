#pragma once
// The variable parts of keys: values, record-id keys, objects and range bounds, written in the
// order-preserving form and read back.
//
// Encoding fails (a `Custom` error) only for a Regex or Closure anywhere inside, for nesting
// deeper than `kMaxKeyNesting`, and, while the writer refuses undecodable values (the default),
// for an object with an empty key or a geometry with an empty nested ring, line or exterior:
// those would write a lone 0x00 where the reader expects the end of the object or sequence.
// Decoding fails with a KeyDecodeError on any malformed, truncated or over-deep input and never
// reads past the end; allocation is bounded by the input length.

#include <cstddef>
#include <string_view>

#include "engine/key/key_bytes.hpp"
#include "engine/key/key_reader.hpp"
#include "engine/key/key_value_form.hpp"
#include "engine/key/key_writer.hpp"
#include "engine/val/value.hpp"

namespace mervik::key {

// Arrays, sets, objects, ranges, record-id keys and geometry collections nested deeper than this
// are refused in both directions.
inline constexpr int kMaxKeyNesting = 256;

// A value's variant byte: its index in declaration order plus 2.
constexpr std::uint8_t value_tag(val::Value::Index index) noexcept {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(index) + 2);
}

// Escaped bytes, then 0x00; clears the element flag.
inline void encode_key_string(std::string_view text, KeyWriter& out) {
  out.write_string(text);
}
KeyResult<void> encode_key_value(const val::Value& value, KeyValueForm form, KeyWriter& out);
KeyResult<void> encode_key_record_id_key(const val::RecordIdKey& key, KeyValueForm form,
                                         KeyWriter& out);
// Entries in key order, each key string then value; then 0x00.
KeyResult<void> encode_key_object(const val::Object& object, KeyValueForm form, KeyWriter& out);
KeyResult<void> encode_key_value_bound(const val::Bound<val::Value>& bound, KeyValueForm form,
                                       KeyWriter& out);
KeyResult<void> encode_key_id_bound(const val::Bound<val::RecordIdKey>& bound, KeyValueForm form,
                                    KeyWriter& out);
// A table name then its key: the record identity of the seen-record set.
KeyResult<void> encode_key_record_id(const val::RecordId& id, KeyValueForm form, KeyWriter& out);

KeyResult<val::Value> decode_key_value(KeyReader& in, KeyValueForm form);
KeyResult<val::RecordIdKey> decode_key_record_id_key(KeyReader& in, KeyValueForm form);
KeyResult<val::Object> decode_key_object(KeyReader& in, KeyValueForm form);
KeyResult<val::Bound<val::Value>> decode_key_value_bound(KeyReader& in, KeyValueForm form);
KeyResult<val::Bound<val::RecordIdKey>> decode_key_id_bound(KeyReader& in, KeyValueForm form);

// Whole-buffer conveniences: the encoded bytes, or the value decoded from all of `bytes`
// (BytesRemaining when bytes are left over).
KeyResult<Key> encode_value_to_key(const val::Value& value, KeyValueForm form);
KeyResult<val::Value> decode_value_from_key(KeyView bytes, KeyValueForm form);
KeyResult<Key> encode_record_id_key_to_key(const val::RecordIdKey& key, KeyValueForm form);
KeyResult<val::RecordIdKey> decode_record_id_key_from_key(KeyView bytes, KeyValueForm form);

}  // namespace mervik::key
