#include "engine/types/engine_value_conversion.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "common/bug.hpp"
#include "engine/types/datetime.hpp"

namespace mervik::types {
namespace {

using quoms::common::bug;

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// Drives one conversion over an explicit stack of frames. `start` turns an input into either a
// finished output (a leaf) or a frame (a container), or fails. A frame hands out its children
// one at a time (`next`), takes each converted child back (`accept`) and builds its own output
// once no child is left (`finish`). Deep nesting grows the frame vector, never the call stack.
template <class In, class Out, class Frame, class Err, class Start>
std::expected<Out, Err> walk(In root, Start&& start) {
  std::vector<Frame> stack;
  std::optional<In> pending(std::move(root));
  std::optional<Out> done;
  while (true) {
    if (pending) {
      In item = std::move(*pending);
      pending.reset();
      auto step = start(std::move(item));
      if (!step) return std::unexpected(std::move(step.error()));
      if (auto* out = std::get_if<Out>(&*step)) {
        done.emplace(std::move(*out));
      } else {
        stack.push_back(std::move(std::get<Frame>(*step)));
      }
    }
    if (done) {
      if (stack.empty()) return std::move(*done);
      std::visit([&](auto& f) { f.accept(std::move(*done)); }, stack.back());
      done.reset();
    }
    std::optional<In> child = std::visit([](auto& f) { return f.next(); }, stack.back());
    if (child) {
      pending = std::move(child);
    } else {
      done.emplace(std::visit([](auto& f) { return f.finish(); }, stack.back()));
      stack.pop_back();
    }
  }
}

// The same walk over geometry collections; every other shape is converted by `leaf`.
template <class Src, class Dst, class GetMembers, class MakeCollection, class Leaf>
Dst walk_geometry(Src root, GetMembers get_members, MakeCollection make_collection, Leaf leaf) {
  struct Frame {
    std::vector<Src> src;
    std::size_t pos = 0;
    std::vector<Dst> out;
  };
  std::vector<Frame> stack;
  std::optional<Src> pending(std::move(root));
  std::optional<Dst> done;
  while (true) {
    if (pending) {
      Src g = std::move(*pending);
      pending.reset();
      if (auto* members = get_members(g)) {
        Frame f;
        f.src = std::move(*members);
        f.out.reserve(f.src.size());
        stack.push_back(std::move(f));
      } else {
        done.emplace(leaf(std::move(g)));
      }
    }
    if (done) {
      if (stack.empty()) return std::move(*done);
      stack.back().out.push_back(std::move(*done));
      ++stack.back().pos;
      done.reset();
    }
    Frame& top = stack.back();
    if (top.pos < top.src.size()) {
      pending.emplace(std::move(top.src[top.pos]));
    } else {
      done.emplace(make_collection(std::move(top.out)));
      stack.pop_back();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Engine to public.

Point point_into_public(const val::Point& p) {
  return Point{p.x, p.y};
}
LineString line_into_public(const val::Line& l) {
  LineString out;
  out.reserve(l.points.size());
  for (const val::Point& p : l.points) out.push_back(point_into_public(p));
  return out;
}
Polygon polygon_into_public(const val::Polygon& p) {
  Polygon out;
  out.exterior = line_into_public(p.exterior);
  out.interiors.reserve(p.interiors.size());
  for (const val::Line& l : p.interiors) out.interiors.push_back(line_into_public(l));
  return out;
}

PublicGeometry shape_into_public(val::Geometry g) {
  return std::visit(
      Overloaded{
          [](const val::Point& p) { return PublicGeometry(point_into_public(p)); },
          [](const val::Line& l) { return PublicGeometry(geometry::Line{line_into_public(l)}); },
          [](const val::Polygon& p) { return PublicGeometry(polygon_into_public(p)); },
          [](const val::MultiPoint& m) {
            geometry::MultiPoint out;
            out.points.reserve(m.points.size());
            for (const val::Point& p : m.points) out.points.push_back(point_into_public(p));
            return PublicGeometry(std::move(out));
          },
          [](const val::MultiLine& m) {
            geometry::MultiLine out;
            out.lines.reserve(m.lines.size());
            for (const val::Line& l : m.lines) out.lines.push_back(line_into_public(l));
            return PublicGeometry(std::move(out));
          },
          [](const val::MultiPolygon& m) {
            geometry::MultiPolygon out;
            out.polygons.reserve(m.polygons.size());
            for (const val::Polygon& p : m.polygons) out.polygons.push_back(polygon_into_public(p));
            return PublicGeometry(std::move(out));
          },
          [](const val::GeometryCollection&) -> PublicGeometry {
            bug("BUG: geometry collection reached the shape conversion");
          },
      },
      g.variant());
}

PublicNumber number_into_public(const val::Number& n) {
  return std::visit(Overloaded{
                        [](std::int64_t i) { return PublicNumber::from_int(i); },
                        [](double f) { return PublicNumber::from_float(f); },
                        [](const val::Decimal& d) { return PublicNumber::from_decimal(d); },
                    },
                    n.variant());
}

std::string text_into_public(const val::Strand& s) {
  return std::string(s.view());
}

// A public File key always begins with "/".
std::string file_key_into_public(const val::Strand& key) {
  const std::string_view k = key.view();
  if (!k.empty() && k.front() == '/') return std::string(k);
  std::string out;
  out.reserve(k.size() + 1);
  out.push_back('/');
  out.append(k);
  return out;
}

using ToPublicIn = std::variant<val::Value, val::RecordIdKey>;
using ToPublicOut = std::variant<PublicValue, PublicRecordIdKey>;

PublicValue take_public_value(ToPublicOut&& o) {
  if (auto* v = std::get_if<PublicValue>(&o)) return std::move(*v);
  bug("BUG: a record-id key arrived where a value was converted");
}
PublicRecordIdKey take_public_key(ToPublicOut&& o) {
  if (auto* k = std::get_if<PublicRecordIdKey>(&o)) return std::move(*k);
  bug("BUG: a value arrived where a record-id key was converted");
}

// Array, Set, or the Array of a record-id key: elements in order.
struct ToPublicSeq {
  enum class Into : std::uint8_t { Array, Set, KeyArray };
  Into into = Into::Array;
  std::vector<val::Value> src;
  std::size_t pos = 0;
  PublicArray out;

  std::optional<ToPublicIn> next() {
    if (pos == src.size()) return std::nullopt;
    return ToPublicIn(std::in_place_index<0>, std::move(src[pos]));
  }
  void accept(ToPublicOut o) {
    out.push_back(take_public_value(std::move(o)));
    ++pos;
  }
  ToPublicOut finish() {
    switch (into) {
      case Into::Array:
        return PublicValue(std::move(out));
      case Into::Set:
        return PublicValue(PublicSet::from_values(std::move(out)));
      case Into::KeyArray:
        break;
    }
    return ToPublicOut(std::in_place_index<1>, PublicRecordIdKey(std::move(out)));
  }
};

// Object, or the Object of a record-id key. The engine's entries are already in byte order of
// their keys, so each lands at the end of the public map.
struct ToPublicMap {
  bool key = false;
  std::vector<std::pair<val::Strand, val::Value>> src;
  std::size_t pos = 0;
  PublicObject out;

  std::optional<ToPublicIn> next() {
    if (pos == src.size()) return std::nullopt;
    return ToPublicIn(std::in_place_index<0>, std::move(src[pos].second));
  }
  void accept(ToPublicOut o) {
    out.entries.emplace_hint(out.entries.end(), text_into_public(src[pos].first),
                             take_public_value(std::move(o)));
    ++pos;
  }
  ToPublicOut finish() {
    if (key) return ToPublicOut(std::in_place_index<1>, PublicRecordIdKey(std::move(out)));
    return PublicValue(std::move(out));
  }
};

// A Range over values (E = Value) or over record-id keys (E = RecordIdKey).
template <class E, class P>
struct ToPublicRange {
  val::Bound<E> src[2];
  int stage = 0;
  Bound<P> out[2] = {Unbounded{}, Unbounded{}};

  std::optional<ToPublicIn> next() {
    while (stage < 2 && src[stage].is_unbounded()) ++stage;
    if (stage == 2) return std::nullopt;
    if constexpr (std::is_same_v<E, val::Value>) {
      return ToPublicIn(std::in_place_index<0>, std::move(*src[stage].value()));
    } else {
      return ToPublicIn(std::in_place_index<1>, std::move(*src[stage].value()));
    }
  }
  void accept(ToPublicOut o) {
    P v = [&] {
      if constexpr (std::is_same_v<P, PublicValue>) {
        return take_public_value(std::move(o));
      } else {
        return take_public_key(std::move(o));
      }
    }();
    if (src[stage].kind() == val::BoundKind::Included) {
      out[stage] = Included<P>{std::move(v)};
    } else {
      out[stage] = Excluded<P>{std::move(v)};
    }
    ++stage;
  }
  ToPublicOut finish() {
    if constexpr (std::is_same_v<P, PublicValue>) {
      return PublicValue(PublicRange(std::move(out[0]), std::move(out[1])));
    } else {
      return ToPublicOut(std::in_place_index<1>, PublicRecordIdKey(PublicRecordIdKeyRange(
                                                     std::move(out[0]), std::move(out[1]))));
    }
  }
};

struct ToPublicRecordId {
  std::string table;
  std::optional<val::RecordIdKey> key;  // until handed out
  std::optional<PublicRecordIdKey> out;

  std::optional<ToPublicIn> next() {
    if (!key) return std::nullopt;
    ToPublicIn in(std::in_place_index<1>, std::move(*key));
    key.reset();
    return in;
  }
  void accept(ToPublicOut o) { out.emplace(take_public_key(std::move(o))); }
  ToPublicOut finish() {
    if (!out) bug("BUG: record id finished without its key");
    return PublicValue(PublicRecordId{std::move(table), std::move(*out)});
  }
};

using ToPublicFrame =
    std::variant<ToPublicSeq, ToPublicMap, ToPublicRange<val::Value, PublicValue>,
                 ToPublicRange<val::RecordIdKey, PublicRecordIdKey>, ToPublicRecordId>;
using ToPublicStep = std::variant<ToPublicOut, ToPublicFrame>;
using ToPublicResult = std::expected<ToPublicStep, val::MessageError>;

ToPublicResult leaf(PublicValue v) {
  return ToPublicStep(std::in_place_index<0>, ToPublicOut(std::in_place_index<0>, std::move(v)));
}
ToPublicResult leaf_key(PublicRecordIdKey k) {
  return ToPublicStep(std::in_place_index<0>, ToPublicOut(std::in_place_index<1>, std::move(k)));
}
ToPublicResult frame(ToPublicFrame f) {
  return ToPublicStep(std::in_place_index<1>, std::move(f));
}

ToPublicResult start_key_into_public(val::RecordIdKey key) {
  return std::visit(
      Overloaded{
          [](std::int64_t& n) { return leaf_key(PublicRecordIdKey(n)); },
          [](val::Strand& s) { return leaf_key(PublicRecordIdKey(text_into_public(s))); },
          [](val::Uuid& u) { return leaf_key(PublicRecordIdKey(Uuid{u.bytes()})); },
          [](val::Array& a) {
            ToPublicSeq f;
            f.into = ToPublicSeq::Into::KeyArray;
            f.src = std::move(a);
            f.out.reserve(f.src.size());
            return frame(std::move(f));
          },
          [](val::Object& o) {
            ToPublicMap f;
            f.key = true;
            f.src = std::move(o).into_entries();
            return frame(std::move(f));
          },
          [](val::Box<val::RecordIdKeyRange>& r) {
            ToPublicRange<val::RecordIdKey, PublicRecordIdKey> f;
            f.src[0] = std::move(r->start);
            f.src[1] = std::move(r->end);
            return frame(std::move(f));
          },
      },
      key.variant());
}

ToPublicResult start_value_into_public(val::Value value) {
  return std::visit(
      Overloaded{
          [](val::None&) { return leaf(PublicValue(None{})); },
          [](val::Null&) { return leaf(PublicValue(Null{})); },
          [](bool& b) { return leaf(PublicValue(b)); },
          [](val::Number& n) { return leaf(PublicValue(number_into_public(n))); },
          [](val::Strand& s) { return leaf(PublicValue(text_into_public(s))); },
          [](val::Duration& d) {
            return leaf(PublicValue(Duration{d.secs, d.nanos}));
          },
          [](val::Datetime& d) {
            auto out = datetime_from_timestamp(d.timestamp(), d.nanos());
            if (!out) bug("BUG: engine datetime outside the public datetime range");
            return leaf(PublicValue(*out));
          },
          [](val::Uuid& u) { return leaf(PublicValue(Uuid{u.bytes()})); },
          [](val::Array& a) {
            ToPublicSeq f;
            f.src = std::move(a);
            f.out.reserve(f.src.size());
            return frame(std::move(f));
          },
          [](val::VecSet& s) {
            ToPublicSeq f;
            f.into = ToPublicSeq::Into::Set;
            f.src = std::move(s).into_values();
            f.out.reserve(f.src.size());
            return frame(std::move(f));
          },
          [](val::Object& o) {
            ToPublicMap f;
            f.src = std::move(o).into_entries();
            return frame(std::move(f));
          },
          [](val::Geometry& g) { return leaf(PublicValue(geometry_into_public(std::move(g)))); },
          [](val::Bytes& b) { return leaf(PublicValue(Bytes(b.to_vector()))); },
          [](val::Table& t) { return leaf(PublicValue(Table{text_into_public(t.name)})); },
          [](val::RecordId& r) {
            ToPublicRecordId f;
            f.table = text_into_public(r.table);
            f.key.emplace(std::move(r.key));
            return frame(std::move(f));
          },
          [](val::File& f) {
            return leaf(PublicValue(File{text_into_public(f.bucket), file_key_into_public(f.key)}));
          },
          [](val::Regex& r) {
            auto out = Regex::compile(r.pattern());
            if (!out) bug("BUG: a compiled engine pattern failed to compile again");
            return leaf(PublicValue(std::move(*out)));
          },
          [](val::Box<val::Range>& r) {
            ToPublicRange<val::Value, PublicValue> f;
            f.src[0] = std::move(r->start);
            f.src[1] = std::move(r->end);
            return frame(std::move(f));
          },
          [](val::Box<val::Closure>&) -> ToPublicResult {
            return std::unexpected(val::MessageError(kClosureIntoPublicMessage));
          },
      },
      value.variant());
}

ToPublicResult start_into_public(ToPublicIn in) {
  if (auto* k = std::get_if<val::RecordIdKey>(&in)) return start_key_into_public(std::move(*k));
  return start_value_into_public(std::move(std::get<val::Value>(in)));
}

// ---------------------------------------------------------------------------------------------
// Public to engine.

val::Point point_from_public(const Point& p) {
  return val::Point{p.x, p.y};
}
val::Line line_from_public(const LineString& l) {
  val::Line out;
  out.points.reserve(l.size());
  for (const Point& p : l) out.points.push_back(point_from_public(p));
  return out;
}
val::Polygon polygon_from_public(const Polygon& p) {
  val::Polygon out;
  out.exterior = line_from_public(p.exterior);
  out.interiors.reserve(p.interiors.size());
  for (const LineString& l : p.interiors) out.interiors.push_back(line_from_public(l));
  return out;
}

val::Geometry shape_from_public(PublicGeometry g) {
  return std::visit(
      Overloaded{
          [](const Point& p) { return val::Geometry(point_from_public(p)); },
          [](const geometry::Line& l) { return val::Geometry(line_from_public(l.points)); },
          [](const Polygon& p) { return val::Geometry(polygon_from_public(p)); },
          [](const geometry::MultiPoint& m) {
            val::MultiPoint out;
            out.points.reserve(m.points.size());
            for (const Point& p : m.points) out.points.push_back(point_from_public(p));
            return val::Geometry(std::move(out));
          },
          [](const geometry::MultiLine& m) {
            val::MultiLine out;
            out.lines.reserve(m.lines.size());
            for (const LineString& l : m.lines) out.lines.push_back(line_from_public(l));
            return val::Geometry(std::move(out));
          },
          [](const geometry::MultiPolygon& m) {
            val::MultiPolygon out;
            out.polygons.reserve(m.polygons.size());
            for (const Polygon& p : m.polygons) out.polygons.push_back(polygon_from_public(p));
            return val::Geometry(std::move(out));
          },
          [](const geometry::Collection&) -> val::Geometry {
            bug("BUG: geometry collection reached the shape conversion");
          },
      },
      g.inner);
}

val::Number number_from_public(const PublicNumber& n) {
  return std::visit(Overloaded{
                        [](std::int64_t i) { return val::Number::from_int(i); },
                        [](double f) { return val::Number::from_float(f); },
                        [](const Decimal& d) { return val::Number::from_decimal(d); },
                    },
                    n.inner);
}

// Short texts go inline; longer ones to an exact-size heap buffer.
val::Strand text_from_public(std::string&& s) {
  return val::Strand::from_string(std::move(s));
}

using FromPublicIn = std::variant<PublicValue, PublicRecordIdKey>;
using FromPublicOut = std::variant<val::Value, val::RecordIdKey>;

val::Value take_engine_value(FromPublicOut&& o) {
  if (auto* v = std::get_if<val::Value>(&o)) return std::move(*v);
  bug("BUG: a record-id key arrived where a value was converted");
}
val::RecordIdKey take_engine_key(FromPublicOut&& o) {
  if (auto* k = std::get_if<val::RecordIdKey>(&o)) return std::move(*k);
  bug("BUG: a value arrived where a record-id key was converted");
}

// Sorted by the engine value order; of each run of equal neighbours the last stays.
val::VecSet set_from_values(std::vector<val::Value> values) {
  std::stable_sort(values.begin(), values.end(), [](const val::Value& a, const val::Value& b) {
    return val::Value::total_cmp(a, b) < 0;
  });
  std::vector<val::Value> kept;
  kept.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i + 1 < values.size() && val::Value::total_cmp(values[i], values[i + 1]) == 0) continue;
    kept.push_back(std::move(values[i]));
  }
  auto set = val::VecSet::from_sorted(std::move(kept));
  if (!set) bug("BUG: deduplicated set elements are not strictly ascending");
  return std::move(*set);
}

struct FromPublicSeq {
  enum class Into : std::uint8_t { Array, Set, KeyArray };
  Into into = Into::Array;
  std::vector<PublicValue> src;
  std::size_t pos = 0;
  val::Array out;

  std::optional<FromPublicIn> next() {
    if (pos == src.size()) return std::nullopt;
    return FromPublicIn(std::in_place_index<0>, std::move(src[pos]));
  }
  void accept(FromPublicOut o) {
    out.push_back(take_engine_value(std::move(o)));
    ++pos;
  }
  FromPublicOut finish() {
    switch (into) {
      case Into::Array:
        return FromPublicOut(std::in_place_index<0>, val::Value(std::move(out)));
      case Into::Set:
        return FromPublicOut(std::in_place_index<0>, val::Value(set_from_values(std::move(out))));
      case Into::KeyArray:
        break;
    }
    return FromPublicOut(std::in_place_index<1>, val::RecordIdKey(std::move(out)));
  }
};

// Entries leave the public map from its front, so their keys can be moved out.
struct FromPublicMap {
  bool key = false;
  PublicObject src;
  std::vector<std::pair<val::Strand, val::Value>> out;

  std::optional<FromPublicIn> next() {
    if (src.entries.empty()) return std::nullopt;
    return FromPublicIn(std::in_place_index<0>, std::move(src.entries.begin()->second));
  }
  void accept(FromPublicOut o) {
    auto node = src.entries.extract(src.entries.begin());
    out.emplace_back(text_from_public(std::move(node.key())), take_engine_value(std::move(o)));
  }
  FromPublicOut finish() {
    // Both sides order keys by their unsigned bytes, so the entries arrive ascending.
    auto object = val::Object::from_sorted(std::move(out));
    if (!object) bug("BUG: public object keys are not strictly ascending");
    if (key) return FromPublicOut(std::in_place_index<1>, val::RecordIdKey(std::move(*object)));
    return FromPublicOut(std::in_place_index<0>, val::Value(std::move(*object)));
  }
};

template <class P, class E>
struct FromPublicRange {
  Bound<P> src[2] = {Unbounded{}, Unbounded{}};
  int stage = 0;
  val::Bound<E> out[2];

  P* bound_value(Bound<P>& b) {
    if (auto* i = std::get_if<Included<P>>(&b)) return &i->value;
    if (auto* e = std::get_if<Excluded<P>>(&b)) return &e->value;
    return nullptr;
  }
  std::optional<FromPublicIn> next() {
    while (stage < 2 && std::holds_alternative<Unbounded>(src[stage])) ++stage;
    if (stage == 2) return std::nullopt;
    if constexpr (std::is_same_v<P, PublicValue>) {
      return FromPublicIn(std::in_place_index<0>, std::move(*bound_value(src[stage])));
    } else {
      return FromPublicIn(std::in_place_index<1>, std::move(*bound_value(src[stage])));
    }
  }
  void accept(FromPublicOut o) {
    E v = [&] {
      if constexpr (std::is_same_v<E, val::Value>) {
        return take_engine_value(std::move(o));
      } else {
        return take_engine_key(std::move(o));
      }
    }();
    out[stage] = std::holds_alternative<Included<P>>(src[stage])
                     ? val::Bound<E>::included(std::move(v))
                     : val::Bound<E>::excluded(std::move(v));
    ++stage;
  }
  FromPublicOut finish() {
    if constexpr (std::is_same_v<E, val::Value>) {
      return FromPublicOut(std::in_place_index<0>,
                           val::Value(val::Range(std::move(out[0]), std::move(out[1]))));
    } else {
      return FromPublicOut(std::in_place_index<1>, val::RecordIdKey(val::RecordIdKeyRange{
                                                       std::move(out[0]), std::move(out[1])}));
    }
  }
};

struct FromPublicRecordId {
  val::Strand table;
  std::optional<PublicRecordIdKey> key;  // until handed out
  std::optional<val::RecordIdKey> out;

  std::optional<FromPublicIn> next() {
    if (!key) return std::nullopt;
    FromPublicIn in(std::in_place_index<1>, std::move(*key));
    key.reset();
    return in;
  }
  void accept(FromPublicOut o) { out.emplace(take_engine_key(std::move(o))); }
  FromPublicOut finish() {
    if (!out) bug("BUG: record id finished without its key");
    return FromPublicOut(std::in_place_index<0>,
                         val::Value(val::RecordId{std::move(table), std::move(*out)}));
  }
};

using FromPublicFrame =
    std::variant<FromPublicSeq, FromPublicMap, FromPublicRange<PublicValue, val::Value>,
                 FromPublicRange<PublicRecordIdKey, val::RecordIdKey>, FromPublicRecordId>;
using FromPublicStep = std::variant<FromPublicOut, FromPublicFrame>;
// This direction has no failure; the walk's error slot is never filled.
struct NoFailure {};
using FromPublicResult = std::expected<FromPublicStep, NoFailure>;

FromPublicResult engine_leaf(val::Value v) {
  return FromPublicStep(std::in_place_index<0>,
                        FromPublicOut(std::in_place_index<0>, std::move(v)));
}
FromPublicResult engine_leaf_key(val::RecordIdKey k) {
  return FromPublicStep(std::in_place_index<0>,
                        FromPublicOut(std::in_place_index<1>, std::move(k)));
}
FromPublicResult engine_frame(FromPublicFrame f) {
  return FromPublicStep(std::in_place_index<1>, std::move(f));
}

FromPublicResult start_key_from_public(PublicRecordIdKey key) {
  return std::visit(
      Overloaded{
          [](std::int64_t& n) { return engine_leaf_key(val::RecordIdKey(n)); },
          [](std::string& s) {
            return engine_leaf_key(val::RecordIdKey(text_from_public(std::move(s))));
          },
          [](Uuid& u) { return engine_leaf_key(val::RecordIdKey(val::Uuid(u.bytes))); },
          [](PublicArray& a) {
            FromPublicSeq f;
            f.into = FromPublicSeq::Into::KeyArray;
            f.src = std::move(a);
            f.out.reserve(f.src.size());
            return engine_frame(std::move(f));
          },
          [](PublicObject& o) {
            FromPublicMap f;
            f.key = true;
            f.out.reserve(o.entries.size());
            f.src = std::move(o);
            return engine_frame(std::move(f));
          },
          [](Box<PublicRecordIdKeyRange>& r) {
            FromPublicRange<PublicRecordIdKey, val::RecordIdKey> f;
            f.src[0] = std::move(r->start);
            f.src[1] = std::move(r->end);
            return engine_frame(std::move(f));
          },
      },
      key.inner);
}

FromPublicResult start_value_from_public(PublicValue value) {
  return std::visit(
      Overloaded{
          [](None&) { return engine_leaf(val::Value(val::None{})); },
          [](Null&) { return engine_leaf(val::Value(val::Null{})); },
          [](bool& b) { return engine_leaf(val::Value(b)); },
          [](PublicNumber& n) { return engine_leaf(val::Value(number_from_public(n))); },
          [](std::string& s) { return engine_leaf(val::Value(text_from_public(std::move(s)))); },
          [](Bytes& b) { return engine_leaf(val::Value(val::Bytes(b.data()))); },
          [](Duration& d) {
            return engine_leaf(val::Value(val::Duration{d.secs, d.nanos}));
          },
          [](Datetime& d) {
            auto out = val::Datetime::from_timestamp(d.timestamp(), d.nanos());
            if (!out) bug("BUG: public datetime outside the engine datetime range");
            return engine_leaf(val::Value(*out));
          },
          [](Uuid& u) { return engine_leaf(val::Value(val::Uuid(u.bytes))); },
          [](PublicGeometry& g) {
            return engine_leaf(val::Value(geometry_from_public(std::move(g))));
          },
          [](Table& t) {
            return engine_leaf(val::Value(val::Table{text_from_public(std::move(t.name))}));
          },
          [](PublicRecordId& r) {
            FromPublicRecordId f;
            f.table = text_from_public(std::move(r.table));
            f.key.emplace(std::move(r.key));
            return engine_frame(std::move(f));
          },
          [](File& f) {
            return engine_leaf(val::Value(val::File{text_from_public(std::move(f.bucket)),
                                                    text_from_public(std::move(f.key))}));
          },
          [](Box<PublicRange>& r) {
            FromPublicRange<PublicValue, val::Value> f;
            f.src[0] = std::move(r->start);
            f.src[1] = std::move(r->end);
            return engine_frame(std::move(f));
          },
          [](Regex& r) {
            auto out = val::Regex::parse(r.pattern());
            if (!out) bug("BUG: a compiled public pattern failed to compile again");
            return engine_leaf(val::Value(std::move(*out)));
          },
          [](PublicArray& a) {
            FromPublicSeq f;
            f.src = std::move(a);
            f.out.reserve(f.src.size());
            return engine_frame(std::move(f));
          },
          [](PublicObject& o) {
            FromPublicMap f;
            f.out.reserve(o.entries.size());
            f.src = std::move(o);
            return engine_frame(std::move(f));
          },
          [](PublicSet& s) {
            FromPublicSeq f;
            f.into = FromPublicSeq::Into::Set;
            f.src = std::move(s).into_values();
            f.out.reserve(f.src.size());
            return engine_frame(std::move(f));
          },
      },
      value.inner);
}

FromPublicResult start_from_public(FromPublicIn in) {
  if (auto* k = std::get_if<PublicRecordIdKey>(&in)) return start_key_from_public(std::move(*k));
  return start_value_from_public(std::move(std::get<PublicValue>(in)));
}

FromPublicOut run_from_public(FromPublicIn in) {
  auto out = walk<FromPublicIn, FromPublicOut, FromPublicFrame, NoFailure>(std::move(in),
                                                                           start_from_public);
  if (!out) bug("BUG: the conversion from public values failed");
  return std::move(*out);
}

}  // namespace

PublicGeometry geometry_into_public(val::Geometry geometry) {
  return walk_geometry<val::Geometry, PublicGeometry>(
      std::move(geometry),
      [](val::Geometry& g) -> std::vector<val::Geometry>* {
        auto* c = g.get_if<val::GeometryCollection>();
        return c ? &c->geometries : nullptr;
      },
      [](std::vector<PublicGeometry> members) {
        return PublicGeometry(geometry::Collection{std::move(members)});
      },
      shape_into_public);
}

std::expected<PublicValue, val::MessageError> into_public(val::Value value) {
  auto out = walk<ToPublicIn, ToPublicOut, ToPublicFrame, val::MessageError>(
      ToPublicIn(std::in_place_index<0>, std::move(value)), start_into_public);
  if (!out) return std::unexpected(std::move(out.error()));
  return take_public_value(std::move(*out));
}

std::expected<PublicRecordIdKey, val::MessageError> record_id_key_into_public(
    val::RecordIdKey key) {
  auto out = walk<ToPublicIn, ToPublicOut, ToPublicFrame, val::MessageError>(
      ToPublicIn(std::in_place_index<1>, std::move(key)), start_into_public);
  if (!out) return std::unexpected(std::move(out.error()));
  return take_public_key(std::move(*out));
}

val::Geometry geometry_from_public(PublicGeometry geometry) {
  return walk_geometry<PublicGeometry, val::Geometry>(
      std::move(geometry),
      [](PublicGeometry& g) -> std::vector<PublicGeometry>* {
        auto* c = std::get_if<geometry::Collection>(&g.inner);
        return c ? &c->geometries : nullptr;
      },
      [](std::vector<val::Geometry> members) {
        return val::Geometry(val::GeometryCollection{std::move(members)});
      },
      shape_from_public);
}

val::Value from_public(PublicValue value) {
  return take_engine_value(run_from_public(FromPublicIn(std::in_place_index<0>, std::move(value))));
}

val::RecordIdKey record_id_key_from_public(PublicRecordIdKey key) {
  return take_engine_key(run_from_public(FromPublicIn(std::in_place_index<1>, std::move(key))));
}

}  // namespace mervik::types
