#include "engine/revision/number_parts.hpp"

#include "engine/revision/primitives.hpp"
#include "engine/revision/try.hpp"

namespace mervik::revision {

void write_decimal(Buffer& out, const val::Decimal& d) {
  const auto parts = d.to_parts();
  // Only the scale and the sign are ever written.
  put_u32_le(out, parts.flags & (val::Decimal::kScaleMask | val::Decimal::kSignMask));
  put_u32_le(out, parts.lo);
  put_u32_le(out, parts.mid);
  put_u32_le(out, parts.hi);
}

Result<val::Decimal> read_decimal(Reader& in) {
  ByteView b;
  REVISION_TRY_ASSIGN(b, in.take(16));
  const val::Decimal::Parts parts{load_u32_le(b.data()), load_u32_le(b.data() + 4),
                                  load_u32_le(b.data() + 8), load_u32_le(b.data() + 12)};
  return val::Decimal::from_stored_parts(parts);
}

void write_number_body(Buffer& out, const NumberParts& n) {
  write_variant_index(out, static_cast<std::uint32_t>(n.index()));
  switch (n.index()) {
    case 0:
      write_zigzag(out, std::get<0>(n));
      break;
    case 1:
      write_f64(out, std::get<1>(n));
      break;
    default:
      write_decimal(out, std::get<2>(n));
      break;
  }
}

Result<NumberParts> read_number_body(Reader& in, std::uint16_t revision) {
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  switch (index) {
    case 0: {
      std::int64_t v = 0;
      REVISION_TRY_ASSIGN(v, read_zigzag(in));
      return NumberParts{v};
    }
    case 1: {
      double v = 0;
      REVISION_TRY_ASSIGN(v, read_f64(in));
      return NumberParts{v};
    }
    case 2: {
      val::Decimal v;
      REVISION_TRY_ASSIGN(v, read_decimal(in));
      return NumberParts{v};
    }
    default:
      return fail(invalid_discriminant(index, "Number", revision));
  }
}

void write_number(Buffer& out, const NumberParts& n) {
  write_revision(out, 1);
  write_number_body(out, n);
}

Result<NumberParts> read_number(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "Number", 1, 1));
  return read_number_body(in, rev);
}

Result<void> skip_number(Reader& in) {
  REVISION_TRY(expect_revision(in, "Number", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  switch (index) {
    case 0:
      REVISION_TRY(read_varint(in));
      return {};
    case 1:
      return in.skip(8);
    case 2:
      return in.skip(16);
    default:
      return fail(invalid_discriminant(index, "Number", 1));
  }
}

}  // namespace mervik::revision
