#include "engine/types/flatbuffers_schema.hpp"

#include <fmt/format.h>

#include <span>
#include <string_view>

namespace mervik::types::fb {
namespace {

std::string name_in(std::span<const std::string_view> names, std::uint8_t t) {
  if (t < names.size()) return std::string(names[t]);
  return fmt::format("<UNKNOWN {}>", t);
}

constexpr std::string_view kValueTypes[] = {
    "NONE",           "Null",     "Bool",     "Int64", "Float64",  "Decimal", "String",
    "Bytes",          "Duration", "Datetime", "Uuid",  "Geometry", "Table",   "RecordId",
    "StringRecordId", "File",     "Range",    "Regex", "Object",   "Array",   "Set"};
constexpr std::string_view kGeometryTypes[] = {"NONE",         "Point",      "LineString",
                                               "Polygon",      "MultiPoint", "MultiLineString",
                                               "MultiPolygon", "Collection"};
constexpr std::string_view kKeyTypes[] = {"NONE",  "Int64",  "String",  "Uuid",   "Array",
                                          "Range", "Object", "Float64", "Decimal"};

}  // namespace

std::string value_type_name(std::uint8_t t) {
  return name_in(kValueTypes, t);
}
std::string geometry_type_name(std::uint8_t t) {
  return name_in(kGeometryTypes, t);
}
std::string record_id_key_type_name(std::uint8_t t) {
  return name_in(kKeyTypes, t);
}

}  // namespace mervik::types::fb
