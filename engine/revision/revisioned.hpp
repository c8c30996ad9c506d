#pragma once
// Whole-record helpers over any stored type T with
//   Result<void> T::serialize_revisioned(Buffer&) const   (revision, then the current body)
//   static Result<T> T::deserialize_revisioned(Reader&)   (any revision the type has had)
// Bytes after a complete record are not examined.

#include <concepts>

#include "engine/revision/reader.hpp"
#include "engine/revision/writer.hpp"

namespace mervik::revision {

template <class T>
concept Revisioned = requires(const T& t, Buffer& out, Reader& in) {
  { t.serialize_revisioned(out) } -> std::same_as<Result<void>>;
  { T::deserialize_revisioned(in) } -> std::same_as<Result<T>>;
};

// A new buffer holding the record; nothing is returned on failure.
template <Revisioned T>
Result<Buffer> to_revisioned_bytes(const T& value) {
  Buffer out;
  if (auto r = value.serialize_revisioned(out); !r) return fail(r.error());
  return out;
}

template <Revisioned T>
Result<T> from_revisioned_bytes(ByteView bytes) {
  Reader in(bytes);
  return T::deserialize_revisioned(in);
}

}  // namespace mervik::revision
