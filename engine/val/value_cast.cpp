#include "engine/val/value_cast.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/val/datetime_text.hpp"
#include "engine/val/duration_text.hpp"
#include "engine/val/generation_limit.hpp"
#include "engine/val/record_id_text.hpp"

namespace mervik::val {
namespace {

std::unexpected<CastError> invalid(Value&& v, const char* into) {
  return std::unexpected(CastError::invalid_kind(std::move(v), into));
}

bool is_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

char lower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignore_case(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != b[i]) return false;
  }
  return true;
}

// A whole float saturated to the 64-bit range; nothing for fractions, NaN and infinities.
std::optional<std::int64_t> whole_float_to_i64(double x) noexcept {
  if (!std::isfinite(x) || x != std::trunc(x)) return std::nullopt;
  if (x >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (x < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(x);
}

// An integral Number: Int, whole Float (saturating) or whole Decimal within 64 bits.
std::optional<std::int64_t> integral_number(const Number& n) noexcept {
  if (const auto* i = n.as_int()) return *i;
  if (const auto* f = n.as_float()) return whole_float_to_i64(*f);
  return n.as_decimal()->to_i64();
}

std::optional<std::int64_t> integral_bound(const Bound<Value>& b) noexcept {
  const Number* n = b.value()->get_if<Number>();
  if (n == nullptr) return std::nullopt;
  return integral_number(*n);
}

Bound<Value> int_bound(const Bound<Value>& b, std::int64_t v) {
  switch (b.kind()) {
    case BoundKind::Included:
      return Bound<Value>::included(Value::from_int(v));
    case BoundKind::Excluded:
      return Bound<Value>::excluded(Value::from_int(v));
    default:
      return Bound<Value>::unbounded();
  }
}

std::expected<Array, CastError> expand_range(Value v) {
  const Range& r = *v.get_if<Range>();
  std::int64_t s = 0;
  std::int64_t e = 0;
  if (!r.start.is_unbounded()) {
    const auto i = integral_bound(r.start);
    if (!i) return invalid(std::move(v), "array");
    s = *i;
  }
  if (!r.end.is_unbounded()) {
    const auto i = integral_bound(r.end);
    if (!i) return invalid(std::move(v), "array");
    e = *i;
  }
  const auto size_limit = [&]() {
    return std::unexpected(CastError(
        CastError::RangeSizeLimit{Box<Range>(Range(int_bound(r.start, s), int_bound(r.end, e)))}));
  };
  if (r.start.is_unbounded() || r.end.is_unbounded()) return size_limit();
  std::int64_t first = s;
  std::int64_t last = e;
  if (r.start.kind() == BoundKind::Excluded) {
    if (s == std::numeric_limits<std::int64_t>::max()) return Array();
    first = s + 1;
  }
  if (r.end.kind() == BoundKind::Excluded) {
    if (e == std::numeric_limits<std::int64_t>::min()) return Array();
    last = e - 1;
  }
  if (first > last) return Array();
  const std::uint64_t span = static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first);
  if (span > generation_allocation_limit()) return size_limit();
  Array out;
  out.reserve(std::max<std::uint64_t>(span + 1, 4));
  for (std::uint64_t k = 0; k <= span; ++k) {
    out.push_back(
        Value::from_int(static_cast<std::int64_t>(static_cast<std::uint64_t>(first) + k)));
  }
  return out;
}

}  // namespace

// --- text rules -------------------------------------------------------------------------------

std::optional<std::int64_t> parse_int_text(std::string_view t) noexcept {
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  for (char c : t) {
    if (!is_digit(c)) return std::nullopt;
  }
  std::uint64_t mag = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), mag);
  if (r.ec != std::errc()) return std::nullopt;
  if (negative) {
    if (mag > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(0 - mag);
  }
  if (mag > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(mag);
}

std::optional<double> parse_float_text(std::string_view t) noexcept {
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  const double sign = negative ? -1.0 : 1.0;
  if (equals_ignore_case(t, "inf") || equals_ignore_case(t, "infinity")) {
    return sign * std::numeric_limits<double>::infinity();
  }
  if (equals_ignore_case(t, "nan"))
    return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
  // digits [. digits] [e [sign] digits], at least one mantissa digit
  std::size_t i = 0;
  std::size_t int_digits = 0;
  std::size_t frac_digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++int_digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  const std::size_t mantissa_end = i;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t exp_start = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    if (i == exp_start) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  double value = 0.0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow when the first significant digit stands at or above the units place.
    const std::string_view mant = t.substr(0, mantissa_end);
    long long pos = -1;  // power of ten of the first non-zero digit
    long long place = static_cast<long long>(int_digits) - 1;
    bool found = false;
    for (char c : mant) {
      if (c == '.') continue;
      if (c != '0') {
        pos = place;
        found = true;
        break;
      }
      --place;
    }
    if (!found) return sign * 0.0;
    long long exp = 0;
    if (mantissa_end < t.size()) {
      std::string_view e = t.substr(mantissa_end + 1);
      const bool eneg = !e.empty() && e.front() == '-';
      if (!e.empty() && (e.front() == '+' || e.front() == '-')) e.remove_prefix(1);
      for (char c : e) {
        exp = std::min<long long>(exp * 10 + (c - '0'), 1'000'000'000LL);
      }
      if (eneg) exp = -exp;
    }
    return pos + exp >= 0 ? sign * std::numeric_limits<double>::infinity() : sign * 0.0;
  }
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return sign * value;
}

std::optional<Decimal> parse_decimal_text(std::string_view t) noexcept {
  if (t.empty()) return std::nullopt;
  auto d = Decimal::parse_any(t);
  if (!d) return std::nullopt;
  return d->normalize();
}

std::optional<Number> parse_number_text(std::string_view t) noexcept {
  if (auto i = parse_int_text(t)) return Number::from_int(*i);
  if (auto f = parse_float_text(t)) return Number::from_float(*f);
  return std::nullopt;
}

std::optional<Regex> compile_regex_text(std::string_view text) {
  std::string pattern;
  pattern.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '/') continue;
    pattern.push_back(text[i]);
  }
  auto r = Regex::parse(pattern);
  if (!r) return std::nullopt;
  return std::move(*r);
}

std::optional<std::uint8_t> byte_of(const Value& e) noexcept {
  if (const Number* n = e.get_if<Number>()) {
    const auto i = n->to_index();
    if (i && *i <= 255) return static_cast<std::uint8_t>(*i);
    return std::nullopt;
  }
  if (const Strand* s = e.get_if<Strand>()) {
    std::string_view t = *s;
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.size() > 8) return std::nullopt;
    unsigned v = 0;
    for (char c : t) {
      if (!is_digit(c)) return std::nullopt;
      v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 255) return std::nullopt;
    return static_cast<std::uint8_t>(v);
  }
  return std::nullopt;
}

bool is_utf8(std::span<const std::uint8_t> b) noexcept {
  std::size_t i = 0;
  while (i < b.size()) {
    const std::uint8_t c = b[i];
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (b.size() - i <= n) return false;  // the continuation bytes run past the end
    for (std::size_t k = 1; k <= n; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    const std::uint32_t min = n == 1 ? 0x80 : (n == 2 ? 0x800 : 0x10000);
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// --- casts ------------------------------------------------------------------------------------

std::expected<bool, CastError> cast_to_bool(Value v) {
  if (const bool* b = v.get_if<bool>()) return *b;
  if (const Strand* s = v.get_if<Strand>()) {
    if (s->view() == "true") return true;
    if (s->view() == "false") return false;
  }
  return invalid(std::move(v), "bool");
}

std::expected<std::int64_t, CastError> cast_to_i64(Value v) {
  if (const Number* n = v.get_if<Number>()) {
    if (auto i = integral_number(*n)) return *i;
  } else if (const Strand* s = v.get_if<Strand>()) {
    if (auto i = parse_int_text(*s)) return *i;
  }
  return invalid(std::move(v), "int");
}

std::expected<double, CastError> cast_to_float(Value v) {
  if (const Number* n = v.get_if<Number>()) return n->to_f64();
  if (const Strand* s = v.get_if<Strand>()) {
    if (auto f = parse_float_text(*s)) return *f;
  }
  return invalid(std::move(v), "float");
}

std::expected<Decimal, CastError> cast_to_decimal(Value v) {
  if (const Number* n = v.get_if<Number>()) {
    if (const auto* i = n->as_int()) return Decimal::from_i64(*i);
    if (const auto* d = n->as_decimal()) return *d;
    if (auto d = Decimal::from_f64(*n->as_float())) return *d;
  } else if (const Strand* s = v.get_if<Strand>()) {
    if (auto d = parse_decimal_text(*s)) return *d;
  }
  return invalid(std::move(v), "decimal");
}

std::expected<Number, CastError> cast_to_number(Value v) {
  if (const Number* n = v.get_if<Number>()) return *n;
  if (const Strand* s = v.get_if<Strand>()) {
    if (auto n = parse_number_text(*s)) return *n;
  }
  return invalid(std::move(v), "number");
}

std::expected<Uuid, CastError> cast_to_uuid(Value v) {
  if (const Uuid* u = v.get_if<Uuid>()) return *u;
  if (const Strand* s = v.get_if<Strand>()) {
    if (auto u = Uuid::parse(*s)) return *u;
  }
  return invalid(std::move(v), "uuid");
}

std::expected<Range, CastError> cast_to_range(Value v) {
  if (Range* r = v.get_if<Range>()) return std::move(*r);
  if (Array* a = v.get_if<Array>(); a != nullptr && a->size() == 2) {
    return Range(Bound<Value>::included(std::move((*a)[0])),
                 Bound<Value>::excluded(std::move((*a)[1])));
  }
  return invalid(std::move(v), "range");
}

std::expected<Array, CastError> cast_to_array(Value v) {
  if (Array* a = v.get_if<Array>()) return std::move(*a);
  if (VecSet* s = v.get_if<VecSet>()) return std::move(*s).into_values();
  if (const Bytes* b = v.get_if<Bytes>()) {
    Array out;
    out.reserve(b->size());
    for (std::uint8_t x : *b) out.push_back(Value::from_int(x));
    return out;
  }
  if (v.get_if<Range>() != nullptr) return expand_range(std::move(v));
  return invalid(std::move(v), "array");
}

std::expected<Point, CastError> cast_to_point(Value v) {
  if (const Geometry* g = v.get_if<Geometry>()) {
    if (const Point* p = g->get_if<Point>()) return *p;
  } else if (const Array* a = v.get_if<Array>(); a != nullptr && a->size() == 2) {
    const Number* x = (*a)[0].get_if<Number>();
    const Number* y = (*a)[1].get_if<Number>();
    if (x != nullptr && y != nullptr) return Point{x->to_f64(), y->to_f64()};
  }
  return invalid(std::move(v), "point");
}

std::expected<Regex, CastError> cast_to_regex(Value v) {
  if (Regex* r = v.get_if<Regex>()) return std::move(*r);
  if (const Strand* s = v.get_if<Strand>()) {
    if (auto r = compile_regex_text(*s)) return std::move(*r);
  }
  return invalid(std::move(v), "regex");
}

std::expected<Datetime, CastError> cast_to_datetime(Value v) {
  if (const Datetime* d = v.get_if<Datetime>()) return *d;
  if (const Strand* s = v.get_if<Strand>()) {
    if (auto d = parse_datetime_text(*s)) return *d;
  }
  return invalid(std::move(v), "datetime");
}

std::expected<Duration, CastError> cast_to_duration(Value v) {
  if (const Duration* d = v.get_if<Duration>()) return *d;
  if (const Strand* s = v.get_if<Strand>()) {
    if (auto d = read_duration_text(*s)) return *d;
  }
  return invalid(std::move(v), "duration");
}

std::expected<RecordId, CastError> cast_to_record_id(Value v) {
  if (RecordId* r = v.get_if<RecordId>()) return std::move(*r);
  if (const Strand* s = v.get_if<Strand>()) {
    if (auto r = parse_record_id_text(*s)) return std::move(*r);
  }
  return invalid(std::move(v), "record");
}

std::expected<Geometry, CastError> cast_to_geometry(Value v) {
  if (Geometry* g = v.get_if<Geometry>()) return std::move(*g);
  return invalid(std::move(v), "geometry");
}

std::expected<File, CastError> cast_to_file(Value v) {
  if (File* f = v.get_if<File>()) return std::move(*f);
  return invalid(std::move(v), "file");
}

std::expected<Bytes, CastError> to_bytes(Value v) {
  if (const Bytes* b = v.get_if<Bytes>()) return *b;
  if (const Strand* s = v.get_if<Strand>()) {
    const std::string_view t = *s;
    return Bytes(std::vector<std::uint8_t>(t.begin(), t.end()));
  }
  if (const Array* a = v.get_if<Array>()) {
    std::vector<std::uint8_t> out;
    out.reserve(a->size());
    for (const Value& e : *a) {
      const auto b = byte_of(e);
      if (!b) return invalid(std::move(v), "bytes");
      out.push_back(*b);
    }
    return Bytes(std::move(out));
  }
  return invalid(std::move(v), "bytes");
}

std::expected<std::string, CastError> to_sql_string(Value v) {
  switch (v.index()) {
    case Value::Index::None:
      return std::string("NONE");
    case Value::Index::Null:
      return std::string("NULL");
    case Value::Index::String:
      return v.get_if<Strand>()->to_string();
    case Value::Index::Datetime:
      return v.get_if<Datetime>()->to_rfc3339();
    case Value::Index::Uuid:
      return v.get_if<Uuid>()->to_string();
    case Value::Index::Number:
      if (const Decimal* d = v.get_if<Number>()->as_decimal()) return d->to_string();
      return v.to_sql();
    case Value::Index::Bytes: {
      const Bytes& b = *v.get_if<Bytes>();
      if (!is_utf8(b.span())) return invalid(std::move(v), "string");
      return std::string(reinterpret_cast<const char*>(b.data()), b.size());
    }
    default:
      return v.to_sql();
  }
}

}  // namespace mervik::val
