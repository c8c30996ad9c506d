#pragma once
// The revision-1 stored form of a number, shared by stored values and by catalogue records that
// hold a number (index parameters): revision 1, then 0 and a zig-zag integer, 1 and the eight
// bytes of a float, or 2 and the sixteen bytes of a decimal (flags word with the scale in bits
// 16 to 20 and the sign in bit 31, then the low, middle and high words of the coefficient).

#include <cstdint>
#include <variant>

#include "engine/revision/reader.hpp"
#include "engine/revision/writer.hpp"
#include "engine/val/decimal.hpp"

namespace mervik::revision {

using NumberParts = std::variant<std::int64_t, double, val::Decimal>;

// Body without the revision.
void write_number_body(Buffer& out, const NumberParts& n);
Result<NumberParts> read_number_body(Reader& in, std::uint16_t revision);
// Revision 1, then the body.
void write_number(Buffer& out, const NumberParts& n);
Result<NumberParts> read_number(Reader& in);
// Steps over a revisioned number without building it.
Result<void> skip_number(Reader& in);

// The sixteen decimal bytes. Reading keeps only the scale and sign bits and brings a scale field
// of 29 to 31 down to 28 with rounding; it never fails once the bytes are there.
void write_decimal(Buffer& out, const val::Decimal& d);
Result<val::Decimal> read_decimal(Reader& in);

}  // namespace mervik::revision
