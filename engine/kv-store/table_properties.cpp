#include "engine/kv-store/table_properties.hpp"

#include <fmt/format.h>

#include "engine/kv-store/block_iterator.hpp"
#include "engine/kv-store/coding.hpp"

namespace mervik::kvstore {

namespace {

void put_point(Bytes& out, const std::optional<InternalKey>& k) {
  if (!k) {
    out.push_back(0);
    return;
  }
  out.push_back(1);
  const Bytes enc = k->encode();
  put_u64_be(out, enc.size());
  append(out, enc);
}

struct Cursor {
  ByteView in;
  std::size_t pos = 0;
  std::size_t left() const { return in.size() - pos; }
};

std::unexpected<StorageError> corrupt(std::string_view what) {
  return fail(StorageError::Kind::CorruptedTableMetadata, std::string(what));
}

}  // namespace

Bytes TableMetadata::encode() const {
  const TableProperties& p = properties;
  Bytes out;
  out.reserve(256);
  out.push_back(has_point_keys ? (*has_point_keys ? 1 : 2) : 0);
  put_u64_be(out, smallest_seq_num.value_or(0));
  put_u64_be(out, largest_seq_num.value_or(0));
  put_u64_be(out, TableProperties::kEncodedSize);
  put_u64_be(out, p.table_id);
  out.push_back(p.table_format);
  put_u64_be(out, p.entry_count);
  put_u64_be(out, p.point_entry_count);
  put_u64_be(out, p.data_size);
  put_u64_be(out, p.oldest_vlog_file_id);
  put_u64_be(out, p.data_block_count);
  put_u64_be(out, p.index_size);
  put_u64_be(out, p.index_partitions);
  put_u64_be(out, p.top_level_index_size);
  put_u64_be(out, p.filter_size);
  put_u64_be(out, p.raw_key_size);
  put_u64_be(out, p.raw_value_size);
  put_u64_be(out, static_cast<std::uint64_t>(p.created_at >> 64));
  put_u64_be(out, static_cast<std::uint64_t>(p.created_at));
  put_u64_be(out, p.item_count);
  put_u64_be(out, p.key_count);
  put_u64_be(out, p.point_key_count);
  put_u64_be(out, p.set_count);
  put_u64_be(out, p.soft_delete_count);
  put_u32_be(out, p.first_block_size);
  put_u32_be(out, p.block_count);
  out.push_back(p.compression);
  put_u64_be(out, p.smallest_seq_num);
  put_u64_be(out, p.largest_seq_num);
  put_u64_be(out, p.oldest_timestamp);
  put_u64_be(out, p.newest_timestamp);
  put_point(out, smallest_point);
  put_point(out, largest_point);
  return out;
}

Result<TableMetadata> TableMetadata::decode(ByteView in) {
  Cursor c{in};
  TableMetadata m;
  if (c.left() < 25) return corrupt("record ends inside its head");
  const std::uint8_t hp = in[0];
  if (hp > 2) return fail_block(BlockError::invalid_has_point_keys_value(hp));
  if (hp != 0) m.has_point_keys = hp == 1;
  m.smallest_seq_num = get_u64_be(in.data() + 1);
  m.largest_seq_num = get_u64_be(in.data() + 9);
  const std::uint64_t len = get_u64_be(in.data() + 17);
  c.pos = 25;
  if (len < TableProperties::kEncodedSize) return corrupt("properties blob too short");
  if (len > c.left()) return corrupt("properties blob runs past the record");
  const std::uint8_t* b = in.data() + c.pos;
  if (b[8] != 1) return fail(StorageError::Kind::InvalidTableFormat);
  if (b[161] > 1)
    return fail(StorageError::Kind::Compression, fmt::format("Unknown compression type: {}", b[161]));
  TableProperties& p = m.properties;
  p.table_id = get_u64_be(b + 0);
  p.table_format = b[8];
  p.entry_count = get_u64_be(b + 9);
  p.point_entry_count = get_u64_be(b + 17);
  p.data_size = get_u64_be(b + 25);
  p.oldest_vlog_file_id = get_u64_be(b + 33);
  p.data_block_count = get_u64_be(b + 41);
  p.index_size = get_u64_be(b + 49);
  p.index_partitions = get_u64_be(b + 57);
  p.top_level_index_size = get_u64_be(b + 65);
  p.filter_size = get_u64_be(b + 73);
  p.raw_key_size = get_u64_be(b + 81);
  p.raw_value_size = get_u64_be(b + 89);
  p.created_at = (u128{get_u64_be(b + 97)} << 64) | get_u64_be(b + 105);
  p.item_count = get_u64_be(b + 113);
  p.key_count = get_u64_be(b + 121);
  p.point_key_count = get_u64_be(b + 129);
  p.set_count = get_u64_be(b + 137);
  p.soft_delete_count = get_u64_be(b + 145);
  p.first_block_size = get_u32_be(b + 153);
  p.block_count = get_u32_be(b + 157);
  p.compression = b[161];
  p.smallest_seq_num = get_u64_be(b + 162);
  p.largest_seq_num = get_u64_be(b + 170);
  p.oldest_timestamp = get_u64_be(b + 178);
  p.newest_timestamp = get_u64_be(b + 186);
  c.pos += static_cast<std::size_t>(len);

  const auto read_point = [&](bool smallest) -> Result<std::optional<InternalKey>> {
    if (c.left() < 1) return corrupt("record ends before a point key tag");
    const std::uint8_t tag = in[c.pos++];
    if (tag > 1)
      return fail_block(smallest ? BlockError::invalid_smallest_point_value(tag)
                                 : BlockError::invalid_largest_point_value(tag));
    if (tag == 0) return std::optional<InternalKey>();
    if (c.left() < 8) return corrupt("record ends inside a point key length");
    const std::uint64_t n = get_u64_be(in.data() + c.pos);
    c.pos += 8;
    if (n > c.left()) return corrupt("point key runs past the record");
    if (n < kInternalKeyTrailerSize) return corrupt("point key shorter than 16 bytes");
    auto k = InternalKey::decode(in.subspan(c.pos, static_cast<std::size_t>(n)));
    c.pos += static_cast<std::size_t>(n);
    return std::optional<InternalKey>(std::move(*k));
  };
  auto sp = read_point(true);
  if (!sp) return std::unexpected(sp.error());
  m.smallest_point = std::move(*sp);
  auto lp = read_point(false);
  if (!lp) return std::unexpected(lp.error());
  m.largest_point = std::move(*lp);
  return m;
}

Bytes meta_index_key(std::string_view name) {
  Bytes out;
  encode_internal_key(out, as_bytes(name), make_trailer(0, 2), 0);
  return out;
}

Result<std::optional<TableMetadata>> read_table_properties(const BlockRef& meta_index) {
  auto it = BlockIterator::create(meta_index);
  if (!it) return fail_block(it.error());
  if (auto r = it->seek(meta_index_key("meta")); !r) return fail_block(r.error());
  if (!it->positioned()) return std::optional<TableMetadata>();
  if (!bytes_equal(extract_user_key(it->key()), as_bytes("meta")) ||
      it->key().size() < kInternalKeyTrailerSize)
    return corrupt("meta-index entry after \"meta\" is not the metadata record");
  auto m = TableMetadata::decode(it->value());
  if (!m) return std::unexpected(m.error());
  return std::optional<TableMetadata>(std::move(*m));
}

}  // namespace mervik::kvstore
