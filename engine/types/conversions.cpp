#include "engine/types/conversions.hpp"

#include <fmt/format.h>

namespace mervik::types {
namespace {

constexpr std::string_view kRecordIdPairType =
    "(rudiride_types::value::record_id::RecordId, rudiride_types::value::record_id::RecordId)";

PublicError conversion_error(PublicKind expected, const PublicValue& actual) {
  return ConversionError{std::move(expected), kind_of(actual), std::nullopt}.into_error();
}

PublicKind record_pair_kind() {
  KindLiteral lit{KindLiteral::Array{{PublicKind::Record{}, PublicKind::Record{}}}};
  return PublicKind::Literal{std::move(lit)};
}

}  // namespace

PublicError ConversionError::into_error() && {
  std::string msg = fmt::format("Expected {}, got {}", expected, actual);
  if (detail) fmt::format_to(std::back_inserter(msg), " ({})", *detail);
  return PublicError::internal(std::move(msg));
}

PublicError OutOfRangeError::into_error() && {
  std::string msg = fmt::format("Value {} is out of range for type {}", value, type_name);
  if (detail) fmt::format_to(std::back_inserter(msg), " ({})", *detail);
  return PublicError::internal(std::move(msg));
}

std::expected<std::string, PublicError> string_from_public_value(PublicValue value) {
  if (auto* s = value.get_if<std::string>()) return std::move(*s);
  return std::unexpected(conversion_error(PublicKind::String{}, value));
}

std::expected<std::uint64_t, PublicError> u64_from_public_value(PublicValue value) {
  if (const auto* n = value.get_if<PublicNumber>(); n && n->is_int()) {
    const std::int64_t i = std::get<std::int64_t>(n->inner);
    if (i < 0) {
      return std::unexpected(
          OutOfRangeError{fmt::format("{}", i), "usize", std::nullopt}.into_error());
    }
    return static_cast<std::uint64_t>(i);
  }
  return std::unexpected(conversion_error(PublicKind::Number{}, value));
}

std::expected<PublicRecordId, PublicError> record_id_from_public_value(PublicValue value) {
  for (;;) {
    switch (value.index()) {
      case PublicValue::kRecordId:
        return std::move(std::get<PublicRecordId>(value.inner));
      case PublicValue::kString: {
        std::string& text = std::get<std::string>(value.inner);
        const auto colon = text.find(':');
        if (colon == std::string::npos) {
          return std::unexpected(PublicError::internal("Invalid record id: " + text));
        }
        return PublicRecordId{text.substr(0, colon), PublicRecordIdKey(text.substr(colon + 1))};
      }
      case PublicValue::kArray: {
        auto& items = std::get<PublicArray>(value.inner);
        if (items.empty()) {
          return std::unexpected(PublicError::internal("Invalid record id: array is empty"));
        }
        PublicValue first = std::move(items.front());
        value = std::move(first);
        continue;
      }
      case PublicValue::kObject: {
        const PublicValue* id = std::get<PublicObject>(value.inner).get("id");
        if (id == nullptr) return std::unexpected(PublicError::internal("Invalid record id"));
        PublicValue copy = *id;
        value = std::move(copy);
        continue;
      }
      default:
        return std::unexpected(conversion_error(PublicKind::Record{}, value));
    }
  }
}

std::expected<Datetime, PublicError> datetime_from_public_value(PublicValue value) {
  if (const auto* d = value.get_if<Datetime>()) return *d;
  return std::unexpected(conversion_error(PublicKind::Datetime{}, value));
}

std::expected<double, PublicError> f64_from_public_value(PublicValue value) {
  if (const auto* n = value.get_if<PublicNumber>(); n && n->is_float()) {
    return std::get<double>(n->inner);
  }
  return std::unexpected(conversion_error(PublicKind::Float{}, value));
}

std::expected<std::vector<std::pair<PublicRecordId, PublicRecordId>>, PublicError>
read_record_id_pairs(std::vector<PublicValue> elements) {
  std::vector<std::pair<PublicRecordId, PublicRecordId>> pairs;
  pairs.reserve(elements.size());
  for (auto& element : elements) {
    PublicValue taken = std::move(element);
    auto* items = taken.get_if<PublicArray>();
    if (items == nullptr) return std::unexpected(conversion_error(record_pair_kind(), taken));
    if (items->size() != 2) {
      return std::unexpected(PublicError::internal(fmt::format(
          "Length mismatch for {}: expected {}, got {}", kRecordIdPairType, 2, items->size())));
    }
    auto first = record_id_from_public_value(std::move((*items)[0]));
    if (!first) {
      return std::unexpected(PublicError::internal(
          fmt::format("Failed to convert to {}: {}", record_pair_kind(), first.error().message)));
    }
    auto second = record_id_from_public_value(std::move((*items)[1]));
    if (!second) {
      return std::unexpected(PublicError::internal(
          fmt::format("Failed to convert to {}: {}", record_pair_kind(), second.error().message)));
    }
    pairs.emplace_back(std::move(*first), std::move(*second));
  }
  return pairs;
}

}  // namespace mervik::types
