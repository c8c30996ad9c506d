#include "engine/revision/value_wire.hpp"

#include <fmt/format.h>

#include "engine/revision/number_parts.hpp"
#include "engine/revision/try.hpp"

namespace mervik::revision {

std::string_view size_class_name(SizeClass c) {
  switch (c) {
    case SizeClass::Inline:
      return "Inline";
    case SizeClass::Fixed:
      return "Fixed";
    case SizeClass::Varlen:
      return "Varlen";
    case SizeClass::Reserved:
      return "Reserved";
  }
  return "Reserved";
}

RevisionError nesting_too_deep() {
  return RevisionError::deserialize("stored value nests deeper than the depth limit");
}

namespace {

RevisionError peek_eof() {
  return RevisionError::eof_with("unexpected EOF while peeking borrowed bytes");
}

}  // namespace

Result<OptimisedHeader> OptimisedHeader::owned_from(std::shared_ptr<const Buffer> bytes) {
  Reader in(*bytes);
  OptimisedHeader h;
  REVISION_TRY_ASSIGN(h, read_optimised_header(in));
  if (h.form != Form::Rev2) {
    return fail(RevisionError::deserialize("owned header needs a revision-2 value"));
  }
  h.form = Form::Rev2Owned;
  h.body_start = static_cast<std::size_t>(h.body.data() - bytes->data());
  h.owned = std::move(bytes);
  return h;
}

Result<OptimisedHeader> read_optimised_header(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, read_revision(in));
  OptimisedHeader h;
  h.revision = rev;
  if (rev == 1) {
    h.form = OptimisedHeader::Form::Rev1;
    REVISION_TRY_ASSIGN(h.variant, read_variant_index(in));
    h.rest = in;
    return h;
  }
  if (rev != 2) return fail(invalid_revision(rev, "Value"));
  std::uint8_t tag = 0;
  REVISION_TRY_ASSIGN(tag, in.take_byte());
  const auto cls = static_cast<SizeClass>((tag >> 5) & 3);
  if (cls == SizeClass::Reserved) return fail(error::InvalidOptimisedTag{tag});
  const std::uint8_t id = tag & 31;
  if (size_class_of(id) != cls) {
    return fail(RevisionError::deserialize(fmt::format(
        "unknown variant tag for optimised enum at revision 2: variant_id={} size_class={}", id,
        size_class_name(cls))));
  }
  h.form = OptimisedHeader::Form::Rev2;
  h.variant = id;
  h.size_class = cls;
  std::size_t len = 0;
  if (cls == SizeClass::Fixed) {
    len = fixed_len(id);
  } else if (cls == SizeClass::Varlen) {
    std::uint32_t l = 0;
    REVISION_TRY_ASSIGN(l, in.read_u32_le());
    len = l;
  }
  if (len > in.remaining()) {
    in.clear();
    return fail(peek_eof());
  }
  h.body = in.rest().first(len);
  REVISION_TRY(in.skip(len));
  return h;
}

Result<void> skip_value_wire(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, read_revision(in));
  if (rev != 2) {
    return fail(RevisionError::deserialize(
        fmt::format("skip_value_wire: expected Value revision 2, got {}", rev)));
  }
  std::uint8_t tag = 0;
  REVISION_TRY_ASSIGN(tag, in.take_byte());
  switch (static_cast<SizeClass>((tag >> 5) & 3)) {
    case SizeClass::Inline:
      return {};
    case SizeClass::Fixed: {
      const std::size_t len = fixed_len(tag & 31);
      if (len > in.remaining()) {
        return fail(
            RevisionError::deserialize("skip_value_wire: fixed payload exceeds remaining bytes"));
      }
      return in.skip(len);
    }
    case SizeClass::Varlen: {
      if (in.remaining() < 4) {
        return fail(RevisionError::deserialize("skip_value_wire: truncated varlen length prefix"));
      }
      const std::uint32_t len = load_u32_le(in.rest().data());
      if (len > in.remaining() - 4) {
        return fail(
            RevisionError::deserialize("skip_value_wire: varlen payload exceeds remaining bytes"));
      }
      return in.skip(4 + static_cast<std::size_t>(len));
    }
    case SizeClass::Reserved:
      break;
  }
  return fail(error::InvalidOptimisedTag{tag});
}

namespace {

// A short input empties the reader.
Result<void> skip_exact(Reader& in, std::uint64_t n) {
  if (n > in.remaining()) {
    in.clear();
    return fail(RevisionError::eof());
  }
  return in.skip(static_cast<std::size_t>(n));
}

Result<void> skip_coords(Reader& in) {
  std::uint64_t count = 0;
  REVISION_TRY_ASSIGN(count, read_varint(in));
  if (count > in.remaining() / 16) {
    in.clear();
    return fail(RevisionError::eof());
  }
  return in.skip(static_cast<std::size_t>(count) * 16);
}

Result<void> skip_coord_lists(Reader& in) {
  std::uint64_t count = 0;
  REVISION_TRY_ASSIGN(count, read_varint(in));
  for (std::uint64_t i = 0; i < count; ++i) REVISION_TRY(skip_coords(in));
  return {};
}

Result<void> skip_polygon(Reader& in) {
  REVISION_TRY(skip_coords(in));
  return skip_coord_lists(in);
}

Result<void> skip_geometry(Reader& in, int depth) {
  if (depth > kMaxValueDepth) return fail(nesting_too_deep());
  REVISION_TRY(expect_revision(in, "Geometry", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  switch (index) {
    case 0:
      return skip_exact(in, 16);
    case 1:
    case 3:
      return skip_coords(in);
    case 2:
      return skip_polygon(in);
    case 4:
      return skip_coord_lists(in);
    case 5: {
      std::uint64_t count = 0;
      REVISION_TRY_ASSIGN(count, read_varint(in));
      for (std::uint64_t i = 0; i < count; ++i) REVISION_TRY(skip_polygon(in));
      return {};
    }
    case 6: {
      std::uint64_t count = 0;
      REVISION_TRY_ASSIGN(count, read_varint(in));
      for (std::uint64_t i = 0; i < count; ++i) REVISION_TRY(skip_geometry(in, depth + 1));
      return {};
    }
    default:
      return fail(invalid_discriminant(index, "Geometry", 1));
  }
}

Result<void> skip_collection(Reader& in, std::string_view type, bool object, int depth) {
  if (depth > kMaxValueDepth) return fail(nesting_too_deep());
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, type, 1, 2));
  if (rev == 2) {
    std::uint32_t len = 0;
    REVISION_TRY_ASSIGN(len, in.read_u32_le());
    return skip_exact(in, len);
  }
  std::uint64_t count = 0;
  REVISION_TRY_ASSIGN(count, read_varint(in));
  for (std::uint64_t i = 0; i < count; ++i) {
    if (object) REVISION_TRY(skip_text(in));
    REVISION_TRY(skip_value(in, depth + 1));
  }
  return {};
}

Result<void> skip_record_id_key(Reader& in, int depth);

Result<void> skip_key_bound(Reader& in, int depth) {
  WireBound b{};
  REVISION_TRY_ASSIGN(b, read_bound_index(in));
  if (b == WireBound::Unbounded) return {};
  return skip_record_id_key(in, depth);
}

Result<void> skip_record_id_key(Reader& in, int depth) {
  if (depth > kMaxValueDepth) return fail(nesting_too_deep());
  REVISION_TRY(expect_revision(in, "RecordIdKey", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  switch (index) {
    case 0:
      REVISION_TRY(read_varint(in));
      return {};
    case 1:
      return skip_text(in);
    case 2:
      REVISION_TRY(expect_revision(in, "Uuid", 1, 1));
      return skip_exact(in, 16);
    case 3:
      return skip_collection(in, "Array", false, depth + 1);
    case 4:
      return skip_collection(in, "Object", true, depth + 1);
    case 5:
      REVISION_TRY(expect_revision(in, "RecordIdKeyRange", 1, 1));
      REVISION_TRY(skip_key_bound(in, depth + 1));
      return skip_key_bound(in, depth + 1);
    default:
      return fail(invalid_discriminant(index, "RecordIdKey", 1));
  }
}

Result<void> skip_value_bound(Reader& in, int depth) {
  WireBound b{};
  REVISION_TRY_ASSIGN(b, read_bound_index(in));
  if (b == WireBound::Unbounded) return {};
  return skip_value(in, depth);
}

// One revision-1 body of the variant `id` (3 to 18).
Result<void> skip_rev1_body(Reader& in, std::uint32_t id, int depth) {
  switch (static_cast<ValueId>(id)) {
    case ValueId::Number:
      return skip_number(in);
    case ValueId::String:
    case ValueId::Table:
      return skip_text(in);
    case ValueId::Duration:
      REVISION_TRY(expect_revision(in, "Duration", 1, 1));
      REVISION_TRY(read_duration_parts(in));
      return {};
    case ValueId::Datetime:
      REVISION_TRY(expect_revision(in, "Datetime", 1, 1));
      REVISION_TRY(read_instant_parts(in));
      return {};
    case ValueId::Uuid:
      REVISION_TRY(expect_revision(in, "Uuid", 1, 1));
      return skip_exact(in, 16);
    case ValueId::Array:
      return skip_collection(in, "Array", false, depth + 1);
    case ValueId::Set:
      return skip_collection(in, "Set", false, depth + 1);
    case ValueId::Object:
      return skip_collection(in, "Object", true, depth + 1);
    case ValueId::Geometry:
      return skip_geometry(in, depth + 1);
    case ValueId::Bytes: {
      REVISION_TRY(expect_revision(in, "Bytes", 1, 1));
      std::uint64_t len = 0;
      REVISION_TRY_ASSIGN(len, read_varint(in));
      return skip_exact(in, len);
    }
    case ValueId::RecordId:
      REVISION_TRY(expect_revision(in, "RecordId", 1, 1));
      REVISION_TRY(skip_text(in));
      return skip_record_id_key(in, depth + 1);
    case ValueId::File:
      REVISION_TRY(expect_revision(in, "File", 1, 1));
      REVISION_TRY(skip_text(in));
      return skip_text(in);
    case ValueId::Regex:
      REVISION_TRY(expect_revision(in, "Regex", 1, 1));
      return skip_text(in);
    case ValueId::Range:
      REVISION_TRY(expect_revision(in, "Range", 1, 1));
      REVISION_TRY(skip_value_bound(in, depth + 1));
      return skip_value_bound(in, depth + 1);
    case ValueId::Closure:
      return fail(RevisionError::conversion("Closures cannot be skipped on the wire"));
    default:
      return fail(invalid_discriminant(id, "Value", 1));
  }
}

}  // namespace

Result<void> skip_value(Reader& in, int depth) {
  if (depth > kMaxValueDepth) return fail(nesting_too_deep());
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, read_revision(in));
  if (rev == 2) {
    std::uint8_t tag = 0;
    REVISION_TRY_ASSIGN(tag, in.take_byte());
    switch (static_cast<SizeClass>((tag >> 5) & 3)) {
      case SizeClass::Inline:
        return {};
      case SizeClass::Fixed:
        return skip_exact(in, fixed_len(tag & 31));
      case SizeClass::Varlen: {
        std::uint32_t len = 0;
        REVISION_TRY_ASSIGN(len, in.read_u32_le());
        return skip_exact(in, len);
      }
      case SizeClass::Reserved:
        return fail(error::InvalidOptimisedTag{tag});
    }
  }
  if (rev != 1) return fail(invalid_revision(rev, "Value"));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  if (index <= 1) return {};
  if (index == 2) {
    REVISION_TRY(read_bool(in));
    return {};
  }
  return skip_rev1_body(in, index, depth);
}

Result<ByteView> take_value_bytes(Reader& in) {
  const ByteView start = in.rest();
  REVISION_TRY(skip_value(in));
  return start.first(start.size() - in.remaining());
}

}  // namespace mervik::revision
