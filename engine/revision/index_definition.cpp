#include "engine/revision/index_definition.hpp"

#include <bit>

#include "engine/revision/try.hpp"

namespace mervik::revision {

namespace {

void write_distance(Buffer& out, const Distance& d) {
  write_revision(out, 2);
  write_variant_index(out, d.kind);
  if (d.kind == 6) write_number(out, d.order);
}

Result<Distance> read_distance(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "Distance", 1, 2));
  Distance d;
  REVISION_TRY_ASSIGN(d.kind, read_variant_index(in));
  if (d.kind > (rev == 1 ? 7u : 9u)) return fail(invalid_discriminant(d.kind, "Distance", rev));
  if (d.kind == 6) REVISION_TRY_ASSIGN(d.order, read_number(in));
  return d;
}

void write_vector_type(Buffer& out, VectorType t) {
  write_revision(out, 2);
  write_variant_index(out, t);
}

Result<VectorType> read_vector_type(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "VectorType", 1, 2));
  VectorType t = 0;
  REVISION_TRY_ASSIGN(t, read_variant_index(in));
  if (t > (rev == 1 ? 4u : 7u)) return fail(invalid_discriminant(t, "VectorType", rev));
  return t;
}

Result<std::uint8_t> read_raw_byte(Reader& in) {
  return in.take_byte();
}

Result<HnswParams> read_hnsw(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "HnswParams", 1, 2));
  HnswParams p;
  REVISION_TRY_ASSIGN(p.dimension, read_varint_u16(in));
  REVISION_TRY_ASSIGN(p.distance, read_distance(in));
  REVISION_TRY_ASSIGN(p.vector_type, read_vector_type(in));
  REVISION_TRY_ASSIGN(p.m, read_raw_byte(in));
  REVISION_TRY_ASSIGN(p.m0, read_raw_byte(in));
  REVISION_TRY_ASSIGN(p.ml, read_number(in));
  REVISION_TRY_ASSIGN(p.ef_construction, read_varint_u16(in));
  REVISION_TRY_ASSIGN(p.extend_candidates, read_bool(in));
  REVISION_TRY_ASSIGN(p.keep_pruned_connections, read_bool(in));
  if (rev == 2) REVISION_TRY_ASSIGN(p.use_hashed_vector, read_bool(in));
  return p;
}

Result<float> read_f32(Reader& in) {
  std::uint32_t bits = 0;
  REVISION_TRY_ASSIGN(bits, in.read_u32_le());
  return std::bit_cast<float>(bits);
}

Result<FullTextParams> read_full_text(Reader& in) {
  REVISION_TRY(expect_revision(in, "FullTextParams", 1, 1));
  FullTextParams p;
  REVISION_TRY_ASSIGN(p.analyzer, read_text(in));
  REVISION_TRY_ASSIGN(p.highlight, read_bool(in));
  std::uint32_t scoring = 0;
  REVISION_TRY_ASSIGN(scoring, read_plain_enum(in, "Scoring", 2));
  p.bm25 = scoring == 0;
  if (p.bm25) {
    REVISION_TRY_ASSIGN(p.k1, read_f32(in));
    REVISION_TRY_ASSIGN(p.b, read_f32(in));
  }
  return p;
}

Result<ExprText> read_cond(Reader& in) {
  REVISION_TRY(expect_revision(in, "Cond", 1, 1));
  return read_text(in);
}

Result<DiskAnnParams> read_disk_ann(Reader& in) {
  REVISION_TRY(expect_revision(in, "DiskAnnParams", 1, 1));
  DiskAnnParams p;
  REVISION_TRY_ASSIGN(p.dimension, read_varint_u16(in));
  REVISION_TRY_ASSIGN(p.distance, read_distance(in));
  REVISION_TRY_ASSIGN(p.vector_type, read_vector_type(in));
  REVISION_TRY_ASSIGN(p.degree, read_varint_u16(in));
  REVISION_TRY_ASSIGN(p.l_build, read_varint_u16(in));
  REVISION_TRY_ASSIGN(p.alpha, read_number(in));
  REVISION_TRY_ASSIGN(p.use_hashed_vector, read_bool(in));
  return p;
}

}  // namespace

void Index::serialize_revisioned(Buffer& out) const {
  write_revision(out, 2);
  write_variant_index(out, static_cast<std::uint32_t>(kind));
  switch (kind) {
    case Kind::Idx:
    case Kind::Uniq:
      break;
    case Kind::Hnsw:
      write_revision(out, 2);
      write_varint(out, hnsw.dimension);
      write_distance(out, hnsw.distance);
      write_vector_type(out, hnsw.vector_type);
      put_u8(out, hnsw.m);
      put_u8(out, hnsw.m0);
      write_number(out, hnsw.ml);
      write_varint(out, hnsw.ef_construction);
      write_bool(out, hnsw.extend_candidates);
      write_bool(out, hnsw.keep_pruned_connections);
      write_bool(out, hnsw.use_hashed_vector);
      break;
    case Kind::FullText:
      write_revision(out, 1);
      write_text(out, full_text.analyzer);
      write_bool(out, full_text.highlight);
      write_plain_enum(out, full_text.bm25 ? 0 : 1);
      if (full_text.bm25) {
        put_u32_le(out, std::bit_cast<std::uint32_t>(full_text.k1));
        put_u32_le(out, std::bit_cast<std::uint32_t>(full_text.b));
      }
      break;
    case Kind::Count:
      write_option_flag(out, count_condition.has_value());
      if (count_condition) {
        write_revision(out, 1);
        write_text(out, *count_condition);
      }
      break;
    case Kind::DiskAnn:
      write_revision(out, 1);
      write_varint(out, disk_ann.dimension);
      write_distance(out, disk_ann.distance);
      write_vector_type(out, disk_ann.vector_type);
      write_varint(out, disk_ann.degree);
      write_varint(out, disk_ann.l_build);
      write_number(out, disk_ann.alpha);
      write_bool(out, disk_ann.use_hashed_vector);
      break;
  }
}

Result<Index> Index::deserialize_revisioned(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "Index", 1, 2));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  if (index > (rev == 1 ? 4u : 5u)) return fail(invalid_discriminant(index, "Index", rev));
  Index i;
  i.kind = static_cast<Kind>(index);
  switch (i.kind) {
    case Kind::Idx:
    case Kind::Uniq:
      break;
    case Kind::Hnsw:
      REVISION_TRY_ASSIGN(i.hnsw, read_hnsw(in));
      break;
    case Kind::FullText:
      REVISION_TRY_ASSIGN(i.full_text, read_full_text(in));
      break;
    case Kind::Count:
      REVISION_TRY_ASSIGN(i.count_condition, read_option(in, read_cond));
      break;
    case Kind::DiskAnn:
      REVISION_TRY_ASSIGN(i.disk_ann, read_disk_ann(in));
      break;
  }
  return i;
}

Result<void> IndexDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_varint(out, index_id);
  write_text(out, name);
  write_text(out, table_name);
  write_name_list(out, cols);
  index.serialize_revisioned(out);
  write_option_text(out, comment);
  write_bool(out, prepare_remove);
  return {};
}

Result<IndexDefinition> IndexDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "IndexDefinition", 1, 1));
  IndexDefinition d;
  REVISION_TRY_ASSIGN(d.index_id, read_varint_u32(in));
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.table_name, read_text(in));
  REVISION_TRY_ASSIGN(d.cols, read_name_list(in));
  REVISION_TRY_ASSIGN(d.index, Index::deserialize_revisioned(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  REVISION_TRY_ASSIGN(d.prepare_remove, read_bool(in));
  return d;
}

}  // namespace mervik::revision
