#include "engine/kv-store/vlog_format.hpp"

#include <fmt/format.h>

#include "engine/kv-store/checksum.hpp"
#include "engine/kv-store/coding.hpp"

namespace mervik::kvstore {

Bytes VlogHeader::encode() const {
  Bytes out;
  out.reserve(kVlogHeaderSize);
  put_u32_be(out, magic);
  put_u16_be(out, version);
  put_u32_be(out, file_id);
  put_u64_be(out, created_ms);
  put_u64_be(out, max_file_size);
  out.push_back(flags);
  put_u32_be(out, reserved);
  return out;
}

Result<VlogHeader> VlogHeader::decode(ByteView b) {
  if (b.size() < kVlogHeaderSize) return fail_io(IoError::unexpected_eof());
  VlogHeader h;
  h.magic = get_u32_be(b.data());
  if (h.magic != kVlogMagic)
    return fail(StorageError::corruption(fmt::format(
        "Invalid VLog magic number: expected 0x{:08X}, got 0x{:08X}", kVlogMagic, h.magic)));
  h.version = get_u16_be(b.data() + 4);
  h.file_id = get_u32_be(b.data() + 6);
  h.created_ms = get_u64_be(b.data() + 10);
  h.max_file_size = get_u64_be(b.data() + 18);
  h.flags = b[26];
  h.reserved = get_u32_be(b.data() + 27);
  return h;
}

Bytes encode_vlog_record(ByteView key, ByteView value, std::uint32_t* checksum) {
  Bytes out;
  out.reserve(key.size() + value.size() + kVlogRecordOverhead);
  put_u32_be(out, static_cast<std::uint32_t>(key.size()));
  put_u32_be(out, static_cast<std::uint32_t>(value.size()));
  append(out, key);
  append(out, value);
  const std::uint32_t c = crc32_extend(crc32(key), value);
  put_u32_be(out, c);
  if (checksum) *checksum = c;
  return out;
}

}  // namespace mervik::kvstore
