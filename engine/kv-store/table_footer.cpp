#include "engine/kv-store/table_footer.hpp"

#include "engine/kv-store/coding.hpp"

namespace mervik::kvstore {

Bytes TableFooter::encode() const {
  Bytes out(kFooterSize, 0);
  out[0] = 1;
  out[1] = 1;
  std::size_t n = meta_index.encode_to(std::span(out).subspan(2, 40));
  index.encode_to(std::span(out).subspan(2 + n, 40 - n));
  Bytes magic;
  put_u64_le(magic, kTableMagic);
  std::copy(magic.begin(), magic.end(), out.begin() + 42);
  return out;
}

Result<TableFooter> TableFooter::decode(ByteView f) {
  if (f.size() < kFooterSize) return fail_block(BlockError::footer_too_short(f.size()));
  if (get_u64_le(f.data() + 42) != kTableMagic)
    return fail_block(BlockError::bad_magic_number(Bytes(f.begin() + 42, f.begin() + 50)));
  if (f[0] != 1) return fail(StorageError::Kind::InvalidTableFormat);
  if (f[1] != 1) return fail_block(BlockError::invalid_checksum_type(f[1]));
  const ByteView handles = f.subspan(2, 40);
  auto meta = BlockHandle::decode(handles);
  if (!meta) return fail_block(BlockError::corrupted_block_handle());
  if (meta->second == 0) return fail_block(BlockError::bad_meta_index_block_handle());
  auto index = BlockHandle::decode(handles.subspan(meta->second));
  if (!index) return fail_block(BlockError::corrupted_block_handle());
  return TableFooter{meta->first, index->first};
}

}  // namespace mervik::kvstore
