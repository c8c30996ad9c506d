#include "engine/kv-store/value_location.hpp"

#include <fmt/format.h>

#include "engine/kv-store/coding.hpp"

namespace mervik::kvstore {

void ValuePointer::encode_to(Bytes& out) const {
  out.push_back(version);
  put_u32_be(out, file_id);
  put_u64_be(out, offset);
  put_u32_be(out, key_size);
  put_u32_be(out, value_size);
  put_u32_be(out, checksum);
}

Bytes ValuePointer::encode() const {
  Bytes out;
  out.reserve(kEncodedSize);
  encode_to(out);
  return out;
}

Result<ValuePointer> ValuePointer::decode(ByteView b) {
  if (b.size() != kEncodedSize)
    return fail(StorageError::corruption(fmt::format(
        "Invalid ValuePointer size: expected {} bytes, got {} bytes", kEncodedSize, b.size())));
  ValuePointer p;
  p.version = b[0];
  p.file_id = get_u32_be(b.data() + 1);
  p.offset = get_u64_be(b.data() + 5);
  p.key_size = get_u32_be(b.data() + 13);
  p.value_size = get_u32_be(b.data() + 17);
  p.checksum = get_u32_be(b.data() + 21);
  return p;
}

std::string ValuePointer::debug() const {
  return fmt::format(
      "ValuePointer {{ version: {}, file_id: {}, offset: {}, key_size: {}, value_size: {}, "
      "checksum: {} }}",
      version, file_id, offset, key_size, value_size, checksum);
}

Bytes ValueLocation::encode() const {
  Bytes out;
  out.reserve(2 + value.size());
  out.push_back(meta);
  out.push_back(version);
  append(out, value);
  return out;
}

Result<ValueLocation> ValueLocation::decode(ByteView b) {
  if (b.size() < 2) return fail_io(IoError::unexpected_eof());
  return ValueLocation{b[0], b[1], Bytes(b.begin() + 2, b.end())};
}

Bytes encode_inline_value(ByteView value) {
  Bytes out;
  out.reserve(2 + value.size());
  out.push_back(0);
  out.push_back(1);
  append(out, value);
  return out;
}

}  // namespace mervik::kvstore
