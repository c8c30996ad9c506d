#pragma once
// Stored form of the engine's values.
//
// Writing always produces revision 2 of `Value` (02, a tag byte, then the body, with a 4-byte
// length before every variable-size body); arrays, sets and objects are written in their indexed
// revision-2 layout (see collection_walkers.hpp). Reading accepts revision 1 (a variant index and
// the body without length) and revision 2, and every revision each nested type has had.
//
// Decoders build nothing partial: on failure everything read so far is released and the error is
// returned. Counts and lengths are never trusted for storage. Nesting deeper than
// kMaxValueDepth fails on reading, and on writing, so that whatever is stored can be read back.

#include <cstdint>
#include <memory>

#include "engine/revision/primitives.hpp"
#include "engine/revision/value_wire.hpp"
#include "engine/val/value.hpp"

namespace mervik::revision {

// ---- whole values

// Revision 2: 02, tag, body. A closure anywhere fails with Conversion "Closures cannot be stored
// on disk" (its tag already appended; the caller drops the buffer).
Result<void> write_value(Buffer& out, const val::Value& value);
// The revision number, then the body of that revision.
Result<val::Value> read_value(Reader& in);
// The body of a value whose revision number has been read already.
Result<val::Value> read_value_body(Reader& in, std::uint16_t revision);
// Convenience over a whole buffer.
Result<Buffer> value_to_bytes(const val::Value& value);
Result<val::Value> value_from_bytes(ByteView bytes);

// ---- the revisioned types inside values (each: revision, then its body)

void write_number(Buffer& out, const val::Number& n);
Result<val::Number> read_number_value(Reader& in);
void write_duration(Buffer& out, const val::Duration& d);
Result<val::Duration> read_duration(Reader& in);
void write_datetime(Buffer& out, const val::Datetime& d);
Result<val::Datetime> read_datetime(Reader& in);
void write_uuid(Buffer& out, const val::Uuid& u);
Result<val::Uuid> read_uuid(Reader& in);
void write_geometry(Buffer& out, const val::Geometry& g);
Result<val::Geometry> read_geometry(Reader& in);
Result<void> write_record_id(Buffer& out, const val::RecordId& id);
Result<val::RecordId> read_record_id(Reader& in);
Result<void> write_record_id_key(Buffer& out, const val::RecordIdKey& key);
Result<val::RecordIdKey> read_record_id_key(Reader& in);

// Collections: revision 2 written (indexed from 8 entries on), revisions 1 and 2 read.
Result<void> write_array(Buffer& out, const val::Array& array);
Result<void> write_set(Buffer& out, const val::VecSet& set);
Result<void> write_object(Buffer& out, const val::Object& object);
Result<val::Array> read_array(Reader& in);
Result<val::VecSet> read_set(Reader& in);
Result<val::Object> read_object(Reader& in);

// ---- revision-2 bodies of collections met by the partial readers

// The body of the object or array a header stands for: lent when it is stored at revision 2,
// rebuilt in a buffer of its own from a revision-1 value (the stored bytes are not changed).
struct CollectionBody {
  ByteView bytes;
  std::shared_ptr<const Buffer> owned;  // set when rebuilt
};
Result<CollectionBody> object_payload(const OptimisedHeader& header);
Result<CollectionBody> array_payload(const OptimisedHeader& header);

}  // namespace mervik::revision
