#pragma once
// The client-facing type descriptor. Variants, numbered as the engine's kinds: 0 Any, 1 None,
// 2 Null, 3 Bool, 4 Bytes, 5 Datetime, 6 Decimal, 7 Duration, 8 Float, 9 Int, 10 Number,
// 11 Object, 12 String, 13 Uuid, 14 Regex, 15 Table, 16 Record, 17 Geometry, 18 Either, 19 Set,
// 20 Array, 21 Function, 22 Range, 23 Literal, 24 File.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "engine/types/box.hpp"
#include "engine/types/duration.hpp"
#include "engine/types/public_number.hpp"

namespace mervik::types {

enum class GeometryKind : std::uint8_t {
  Point,
  Line,
  Polygon,
  MultiPoint,
  MultiLine,
  MultiPolygon,
  Collection,
};

class PublicKind;

// A literal type: a text, an integer, a float, a decimal, a duration, an array of kinds (each
// position its own kind), an object of kinds, a boolean; numbered 0 to 7 in this order.
struct KindLiteral {
  struct Array {
    std::vector<PublicKind> kinds;
  };
  struct Object {
    std::map<std::string, PublicKind> kinds;
  };
  std::variant<std::string, std::int64_t, double, Decimal, Duration, Array, Object, bool> inner;
};

class PublicKind {
 public:
  struct Any {};
  struct None {};
  struct Null {};
  struct Bool {};
  struct Bytes {};
  struct Datetime {};
  struct Decimal {};
  struct Duration {};
  struct Float {};
  struct Int {};
  struct Number {};
  struct Object {};
  struct String {};
  struct Uuid {};
  struct Regex {};
  struct Table {
    std::vector<std::string> names;  // empty: any table
  };
  struct Record {
    std::vector<std::string> tables;  // empty: any table
  };
  struct Geometry {
    std::vector<GeometryKind> kinds;  // empty: any geometry
  };
  struct Either {
    std::vector<PublicKind> kinds;
  };
  struct Set {
    Box<PublicKind> element;
    std::optional<std::uint64_t> max;
  };
  struct Array {
    Box<PublicKind> element;
    std::optional<std::uint64_t> max;
  };
  struct Function {
    std::optional<std::vector<PublicKind>> args;
    std::optional<Box<PublicKind>> returns;
  };
  struct Range {};
  struct Literal {
    KindLiteral literal;
  };
  struct File {
    std::vector<std::string> buckets;  // empty: any bucket
  };

  using Variant = std::variant<Any, None, Null, Bool, Bytes, Datetime, Decimal, Duration, Float,
                               Int, Number, Object, String, Uuid, Regex, Table, Record, Geometry,
                               Either, Set, Array, Function, Range, Literal, File>;
  Variant inner;

  PublicKind() = default;
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, PublicKind> &&
           std::is_constructible_v<Variant, T&&>) PublicKind(T&& v)
      : inner(std::forward<T>(v)) {}

  static PublicKind array_of(PublicKind element, std::optional<std::uint64_t> max = {}) {
    return PublicKind(Array{Box<PublicKind>(std::move(element)), max});
  }
  static PublicKind set_of(PublicKind element, std::optional<std::uint64_t> max = {}) {
    return PublicKind(Set{Box<PublicKind>(std::move(element)), max});
  }
};

// Appends the query-language text of a kind ("string", "array<string, 3>", "record<a | b>").
void write_kind_text(const PublicKind& kind, std::string& out);
std::string kind_text(const PublicKind& kind);

// The name of a geometry kind: "point" ... "collection".
void write_geometry_kind(GeometryKind kind, std::string& out);

}  // namespace mervik::types

template <>
struct fmt::formatter<mervik::types::PublicKind> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(const mervik::types::PublicKind& kind, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(mervik::types::kind_text(kind), ctx);
  }
};
