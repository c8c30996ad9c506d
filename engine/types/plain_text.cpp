#include "engine/types/plain_text.hpp"

#include "engine/types/public_value_sql.hpp"
#include "engine/val/utf8.hpp"

namespace mervik::types {
namespace {

std::optional<std::uint8_t> byte_of(const PublicValue& v) {
  if (const auto* n = v.get_if<PublicNumber>()) {
    if (const auto* i = std::get_if<std::int64_t>(&n->inner)) {
      if (*i >= 0 && *i <= 255) return static_cast<std::uint8_t>(*i);
      return std::nullopt;
    }
    if (const auto* f = std::get_if<double>(&n->inner)) {
      if (*f >= 0 && *f <= 255 && static_cast<double>(static_cast<int>(*f)) == *f) {
        return static_cast<std::uint8_t>(*f);
      }
      return std::nullopt;
    }
    const auto i = std::get<Decimal>(n->inner).to_i64();
    if (i && *i >= 0 && *i <= 255) return static_cast<std::uint8_t>(*i);
    return std::nullopt;
  }
  if (const auto* s = v.get_if<std::string>()) {
    std::string_view digits = *s;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - '0');
      if (value > 255) return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> to_plain_text(const PublicValue& value) {
  switch (value.index()) {
    case PublicValue::kNone:
      return "NONE";
    case PublicValue::kNull:
      return "NULL";
    case PublicValue::kString:
      return std::get<std::string>(value.inner);
    case PublicValue::kNumber: {
      const auto& n = std::get<PublicNumber>(value.inner);
      if (n.is_decimal()) return std::get<Decimal>(n.inner).to_string();
      return sql_text(n);
    }
    case PublicValue::kDatetime:
      return std::get<Datetime>(value.inner).to_rfc3339();
    case PublicValue::kUuid:
      return std::get<Uuid>(value.inner).to_string();
    case PublicValue::kBytes: {
      const auto& data = std::get<Bytes>(value.inner).data();
      if (!val::is_valid_utf8(data)) return std::nullopt;
      return std::string(data.begin(), data.end());
    }
    default:
      return sql_text(value);
  }
}

std::optional<std::vector<std::uint8_t>> to_byte_vector(const PublicValue& value) {
  if (const auto* b = value.get_if<Bytes>()) return b->data();
  if (const auto* s = value.get_if<std::string>()) {
    return std::vector<std::uint8_t>(s->begin(), s->end());
  }
  if (const auto* a = value.get_if<PublicArray>()) {
    std::vector<std::uint8_t> out;
    out.reserve(a->size());
    for (const auto& e : *a) {
      const auto b = byte_of(e);
      if (!b) return std::nullopt;
      out.push_back(*b);
    }
    return out;
  }
  return std::nullopt;
}

}  // namespace mervik::types
