#pragma once
// The FlatBuffers wire form of public values: union member numbers, table field slots and the
// names used in messages. The schema file flatbuffers_value.fbs states the same layout; the
// encoder, verifier and decoder here are written against these constants.
//
// A finished buffer starts with the 32-bit offset of its root FbValue; no file identifier, no
// size prefix. The field in slot n has its vtable entry at 4 + 2n.

#include <cstdint>
#include <string>

namespace mervik::types::fb {

using VOffset = std::uint16_t;
constexpr VOffset slot(unsigned n) {
  return static_cast<VOffset>(4 + 2 * n);
}

enum ValueType : std::uint8_t {
  kValueNone = 0,
  kNull = 1,
  kBool = 2,
  kInt64 = 3,
  kFloat64 = 4,
  kDecimal = 5,
  kString = 6,
  kBytes = 7,
  kDuration = 8,
  kDatetime = 9,
  kUuid = 10,
  kGeometry = 11,
  kTable = 12,
  kRecordId = 13,
  kStringRecordId = 14,
  kFile = 15,
  kRange = 16,
  kRegex = 17,
  kObject = 18,
  kArray = 19,
  kSet = 20,
};
constexpr std::uint8_t kValueTypeMax = 20;

enum GeometryType : std::uint8_t {
  kGeometryNone = 0,
  kPoint = 1,
  kLineString = 2,
  kPolygon = 3,
  kMultiPoint = 4,
  kMultiLineString = 5,
  kMultiPolygon = 6,
  kCollection = 7,
};
constexpr std::uint8_t kGeometryTypeMax = 7;

enum RecordIdKeyType : std::uint8_t {
  kKeyNone = 0,
  kKeyInt64 = 1,
  kKeyString = 2,
  kKeyUuid = 3,
  kKeyArray = 4,
  kKeyRange = 5,
  kKeyObject = 6,
  kKeyFloat64 = 7,
  kKeyDecimal = 8,
};
constexpr std::uint8_t kRecordIdKeyTypeMax = 8;

// ValueBound and RecordIdKeyBound share their numbers.
enum BoundType : std::uint8_t { kBoundNone = 0, kInclusive = 1, kExclusive = 2, kUnbounded = 3 };
constexpr std::uint8_t kBoundTypeMax = 3;

// Field slots, by table.
namespace field {
constexpr VOffset kValueType = slot(0), kValue = slot(1);        // FbValue
constexpr VOffset kScalar = slot(0);                             // FbBool .. FbBytes `value`
constexpr VOffset kSeconds = slot(0), kNanos = slot(1);          // FbDuration, FbDatetime
constexpr VOffset kUuidBytes = slot(0);                          // FbUuid
constexpr VOffset kGeometryType = slot(0), kGeometry = slot(1);  // FbGeometry
constexpr VOffset kRecordTable = slot(0), kRecordKey = slot(1);  // FbRecordId
constexpr VOffset kIdType = slot(0), kId = slot(1);              // FbRecordIdKey
constexpr VOffset kBucket = slot(0), kFileKey = slot(1);         // FbFile
constexpr VOffset kStartType = slot(0), kStart = slot(1);        // FbRange, FbRecordIdKeyRange
constexpr VOffset kEndType = slot(2), kEnd = slot(3);
constexpr VOffset kItems = slot(0);                            // FbObject
constexpr VOffset kEntryKey = slot(0), kEntryValue = slot(1);  // FbObjectEntry
constexpr VOffset kValues = slot(0);                           // FbArray
constexpr VOffset kX = slot(0), kY = slot(1);                  // FbPoint
constexpr VOffset kPoints = slot(0);                           // FbLineString, FbMultiPoint
constexpr VOffset kExterior = slot(0), kInteriors = slot(1);   // FbPolygon
constexpr VOffset kLines = slot(0);                            // FbMultiLineString
constexpr VOffset kPolygons = slot(0);                         // FbMultiPolygon
constexpr VOffset kGeometries = slot(0);                       // FbGeometryCollection
}  // namespace field

// Debug names: the member name, "NONE" for 0, "<UNKNOWN n>" outside the enumeration.
std::string value_type_name(std::uint8_t t);
std::string geometry_type_name(std::uint8_t t);
std::string record_id_key_type_name(std::uint8_t t);

}  // namespace mervik::types::fb
