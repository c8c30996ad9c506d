#pragma once
// The plain text of a number, for people and messages (not query text: no "f" or "dec"):
// an Int as its digits; a Float as its shortest round-trip text in positional notation (2.0 is
// "2", 1e21 is "1000000000000000000000"), or with a precision exactly that many fraction digits,
// rounded; NaN and the infinities as "NaN", "inf" and "-inf"; a Decimal with exactly its own
// number of fraction digits (1.50 is "1.50"), or rounded (halves to even) or padded to a
// requested precision. An Int ignores the precision.
//
// fmt::format("{}", number) uses the same text and also honours fill, alignment, sign ("+"),
// width and precision: "{:>8}", "{:+.2}".

#include <cstddef>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/val/number.hpp"

namespace mervik::val {

void display(const Number& n, std::string& out, std::optional<std::size_t> precision = {});
std::string display(const Number& n, std::optional<std::size_t> precision = {});

}  // namespace mervik::val

template <>
struct fmt::formatter<mervik::val::Number> {
  char fill = ' ';
  char align = '\0';  // '<', '>', '^' or none (numbers align right)
  bool plus = false;
  std::size_t width = 0;
  std::optional<std::size_t> precision;

  constexpr auto parse(format_parse_context& ctx) -> decltype(ctx.begin()) {
    auto it = ctx.begin();
    const auto end = ctx.end();
    auto is_align = [](char c) { return c == '<' || c == '>' || c == '^'; };
    if (it != end && it + 1 != end && is_align(*(it + 1)) && *it != '}') {
      fill = *it;
      align = *(it + 1);
      it += 2;
    } else if (it != end && is_align(*it)) {
      align = *it++;
    }
    if (it != end && (*it == '+' || *it == '-')) plus = *it++ == '+';
    while (it != end && *it >= '0' && *it <= '9')
      width = width * 10 + static_cast<std::size_t>(*it++ - '0');
    if (it != end && *it == '.') {
      ++it;
      std::size_t p = 0;
      while (it != end && *it >= '0' && *it <= '9')
        p = p * 10 + static_cast<std::size_t>(*it++ - '0');
      precision = p;
    }
    if (it != end && *it != '}') ctx.on_error("invalid format for a number");
    return it;
  }

  template <typename FormatContext>
  auto format(const mervik::val::Number& n, FormatContext& ctx) const -> decltype(ctx.out()) {
    std::string text;
    mervik::val::display(n, text, precision);
    if (plus && !text.starts_with('-') && text != "NaN") text.insert(text.begin(), '+');
    std::size_t pad = width > text.size() ? width - text.size() : 0;
    std::size_t before = 0;
    switch (align) {
      case '<':
        before = 0;
        break;
      case '^':
        before = pad / 2;
        break;
      default:
        before = pad;
        break;
    }
    auto out = ctx.out();
    for (std::size_t i = 0; i < before; ++i) *out++ = fill;
    for (char c : text) *out++ = c;
    for (std::size_t i = before; i < pad; ++i) *out++ = fill;
    return out;
  }
};
