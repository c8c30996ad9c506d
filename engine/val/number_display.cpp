#include "engine/val/number_display.hpp"

#include <cmath>

#include "engine/val/sql_text.hpp"

namespace mervik::val {

void display(const Number& n, std::string& out, std::optional<std::size_t> precision) {
  if (const auto* i = n.as_int()) {
    fmt::format_to(std::back_inserter(out), "{}", *i);
    return;
  }
  if (const auto* f = n.as_float()) {
    const double x = *f;
    if (std::isnan(x)) {
      out += "NaN";
    } else if (!precision || std::isinf(x)) {
      write_float_text(x, out);
    } else {
      // A double has at most 1074 significant fraction digits; later ones are zeros.
      constexpr std::size_t kMaxDigits = 1100;
      const std::size_t digits = std::min(*precision, kMaxDigits);
      fmt::format_to(std::back_inserter(out), "{:.{}f}", x, digits);
      out.append(*precision - digits, '0');
    }
    return;
  }
  Decimal d = *n.as_decimal();
  if (precision) {
    if (d.scale() > *precision) d = d.round_dp(static_cast<std::uint32_t>(*precision));
    d.append_to(out);
    // Padding with zeros: a decimal cannot always hold them (28 digits, 96 bits).
    if (*precision > d.scale()) {
      if (d.scale() == 0) out.push_back('.');
      out.append(*precision - d.scale(), '0');
    }
    return;
  }
  d.append_to(out);
}

std::string display(const Number& n, std::optional<std::size_t> precision) {
  std::string s;
  display(n, s, precision);
  return s;
}

}  // namespace mervik::val
