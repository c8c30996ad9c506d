#include "engine/revision/record_reads.hpp"

#include <algorithm>
#include <cstring>

#include "engine/revision/primitives.hpp"
#include "engine/revision/try.hpp"

namespace mervik::revision {

using val::Value;

// ---- the record's data value

Result<ByteView> borrow_record_data(ByteView record) {
  if (record.empty()) return fail(RevisionError::eof());
  if (record[0] == 2 && record.size() >= 5) {
    const std::uint32_t p = load_u32_le(record.data() + 1);
    if (record.size() - 5 >= p && p >= 8) {
      const std::uint32_t data_at = load_u32_le(record.data() + 9);
      if (data_at <= p) return record.subspan(5 + data_at, p - data_at);
    }
  }
  Reader in(record);
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, read_revision(in));
  if (rev == 2) {
    std::uint32_t p = 0;
    REVISION_TRY_ASSIGN(p, in.read_u32_le());
    if (p > in.remaining()) {
      return fail(RevisionError::eof_with("unexpected EOF while peeking borrowed bytes"));
    }
    const ByteView payload = in.rest().first(p);
    if (p <= 7) return fail(RevisionError::deserialize("IndexedBorrowed offset table truncated"));
    const std::uint32_t data_at = load_u32_le(payload.data() + 4);
    if (data_at > p) {
      return fail(RevisionError::deserialize("IndexedBorrowed field offsets out of range"));
    }
    return payload.subspan(data_at);
  }
  if (rev == 1) {
    const ByteView start = in.rest();
    REVISION_TRY(skip_value(in));
    return start.first(start.size() - in.remaining());
  }
  return fail(invalid_revision(rev, "Record"));
}

PathName::PathName(std::string_view name) : text(name) {
  write_text(encoded, name);
}

// ---- conditions

Condition Condition::make(ConditionOp op, val::Value literal, bool swap) {
  Condition c;
  c.op = op;
  if (auto wire = value_to_bytes(literal)) c.literal_wire = std::move(*wire);
  c.literal = std::move(literal);
  c.swap = swap;
  return c;
}

namespace {

// 02 43, length, then the number's revision 1 and variant 0 (Int).
std::optional<std::int64_t> stored_int(ByteView b) {
  if (b.size() < 9 || b[0] != 2 || b[1] != tag_of(ValueId::Number) || b[6] != 1 || b[7] != 0) {
    return std::nullopt;
  }
  const std::uint32_t len = load_u32_le(b.data() + 2);
  if (len > b.size() - 6) return std::nullopt;
  Reader body(b.subspan(8, len - 2));
  auto v = read_zigzag(body);
  if (!v) return std::nullopt;
  return *v;
}

bool stored_string(ByteView b) {
  return b.size() >= 2 && b[0] == 2 && b[1] == tag_of(ValueId::String);
}

bool same_bytes(ByteView a, ByteView b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

Tri from_bool(bool b) {
  return b ? Tri::True : Tri::False;
}

Tri ordering_result(ConditionOp op, val::Ordering o) {
  using val::Ordering;
  if (o == Ordering::Incomparable) return Tri::False;
  switch (op) {
    case ConditionOp::LessThan:
      return from_bool(o == Ordering::Less);
    case ConditionOp::LessThanEqual:
      return from_bool(o != Ordering::Greater);
    case ConditionOp::MoreThan:
      return from_bool(o == Ordering::Greater);
    case ConditionOp::MoreThanEqual:
      return from_bool(o != Ordering::Less);
    default:
      return Tri::Undecided;
  }
}

bool is_ordering(ConditionOp op) {
  return op == ConditionOp::LessThan || op == ConditionOp::LessThanEqual ||
         op == ConditionOp::MoreThan || op == ConditionOp::MoreThanEqual;
}

const Buffer& none_wire() {
  static const Buffer kNone{2, 0};
  return kNone;
}

}  // namespace

Tri test_values(ConditionOp op, const val::Value& field, const val::Value& literal, bool swap) {
  const Value& l = swap ? literal : field;
  const Value& r = swap ? field : literal;
  if (op == ConditionOp::ExactEqual) return from_bool(Value::eq(l, r));
  if (is_ordering(op)) return ordering_result(op, Value::cmp(l, r));
  return Tri::Undecided;
}

Tri wire_compare(ByteView field, const Condition& cond) {
  const ByteView lit = cond.literal_wire;
  if (lit.empty()) return Tri::Undecided;
  switch (cond.op) {
    case ConditionOp::Equal:
    case ConditionOp::ExactEqual:
    case ConditionOp::NotEqual: {
      bool equal;
      if (same_bytes(field, lit)) {
        equal = true;
      } else if ((stored_string(field) && stored_string(lit)) ||
                 (stored_int(field) && stored_int(lit))) {
        equal = false;
      } else {
        return Tri::Undecided;
      }
      return from_bool(cond.op == ConditionOp::NotEqual ? !equal : equal);
    }
    default:
      break;
  }
  if (!is_ordering(cond.op)) return Tri::Undecided;
  const auto f = stored_int(field);
  const auto l = stored_int(lit);
  if (!f || !l) return Tri::Undecided;
  const std::int64_t a = cond.swap ? *l : *f;
  const std::int64_t b = cond.swap ? *f : *l;
  return ordering_result(cond.op, a < b ? val::Ordering::Less
                                        : (a > b ? val::Ordering::Greater : val::Ordering::Equal));
}

LiteralSet LiteralSet::make(std::vector<val::Value> values) {
  LiteralSet set;
  for (const auto& v : values) {
    auto wire = value_to_bytes(v);
    set.wires.push_back(wire ? std::move(*wire) : Buffer{});
    const auto* n = v.get_if<val::Number>();
    if (!v.is_string() && !(n && n->is_int())) set.only_strings_and_ints = false;
  }
  set.values = std::move(values);
  return set;
}

Membership wire_membership(ByteView field, const LiteralSet& set) {
  for (const auto& w : set.wires) {
    if (same_bytes(field, w)) return Membership::Match;
  }
  if (set.only_strings_and_ints && (stored_string(field) || stored_int(field))) {
    return Membership::NoMatch;
  }
  return Membership::Undecided;
}

namespace {

Membership decoded_membership(ByteView field, const LiteralSet& set) {
  const Membership m = wire_membership(field, set);
  if (m != Membership::Undecided) return m;
  auto v = value_from_bytes(field);
  if (!v) return Membership::Undecided;
  for (const auto& lit : set.values) {
    if (Value::eq(*v, lit)) return Membership::Match;
  }
  return Membership::NoMatch;
}

Tri condition_on(ByteView field, const Condition& cond, const ValueTest& test,
                 std::optional<Result<Value>>& decoded) {
  const Tri t = wire_compare(field, cond);
  if (t != Tri::Undecided) return t;
  if (!decoded) decoded = value_from_bytes(field);
  if (!*decoded) return Tri::Undecided;
  return test(cond.op, **decoded, cond.literal, cond.swap);
}

// The bytes of the value at the end of the path; owned bodies rebuilt on the way are kept in
// `keep` for as long as the bytes are used.
struct Found {
  ByteView bytes;
  std::vector<std::shared_ptr<const Buffer>> keep;
};

Walked<Found> walk_to(const OptimisedHeader& start, std::span<const PathName> path) {
  Walked<Found> out;
  if (path.empty()) return out;
  Found found;
  OptimisedHeader h = start;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (h.variant != static_cast<std::uint32_t>(ValueId::Object)) return out;
    auto body = object_payload(h);
    if (!body) return out;
    if (body->owned) found.keep.push_back(body->owned);
    auto walker = MapWalker::open(body->bytes);
    if (!walker) return out;
    auto value = walker->find(path[i].text, path[i].encoded);
    if (!value) return out;
    if (!*value) {
      out.status = WalkStatus::Absent;
      return out;
    }
    if (i + 1 == path.size()) {
      found.bytes = **value;
      out.status = WalkStatus::Found;
      out.result = std::move(found);
      return out;
    }
    Reader r(**value);
    auto next = read_optimised_header(r);
    if (!next) return out;
    h = std::move(*next);
  }
  return out;
}

template <class T, class F>
Walked<T> walk_then(const OptimisedHeader& value, std::span<const PathName> path, F&& end) {
  Walked<Found> w = walk_to(value, path);
  Walked<T> out;
  out.status = w.status;
  if (w.status == WalkStatus::Found) {
    std::optional<T> r = end(w.result->bytes);
    if (!r) {
      out.status = WalkStatus::NotWalkable;
    } else {
      out.result = std::move(r);
    }
  }
  return out;
}

}  // namespace

Walked<Value> walk_object_path(const OptimisedHeader& value, std::span<const PathName> path) {
  return walk_then<Value>(value, path, [](ByteView bytes) -> std::optional<Value> {
    auto v = value_from_bytes(bytes);
    if (!v) return std::nullopt;
    return std::move(*v);
  });
}

Walked<Tri> test_condition_at_path(const OptimisedHeader& value, std::span<const PathName> path,
                                   const Condition& cond, const ValueTest& test) {
  return walk_then<Tri>(value, path, [&](ByteView bytes) -> std::optional<Tri> {
    std::optional<Result<Value>> decoded;
    return condition_on(bytes, cond, test, decoded);
  });
}

Walked<Membership> test_in_set_at_path(const OptimisedHeader& value, std::span<const PathName> path,
                                       const LiteralSet& set) {
  return walk_then<Membership>(value, path, [&](ByteView bytes) -> std::optional<Membership> {
    return decoded_membership(bytes, set);
  });
}

Walked<std::int64_t> apply_at_path(const OptimisedHeader& value, std::span<const PathName> path,
                                   const std::function<std::int64_t(const OptimisedHeader&)>& fn) {
  return walk_then<std::int64_t>(value, path, [&](ByteView bytes) -> std::optional<std::int64_t> {
    Reader r(bytes);
    auto h = read_optimised_header(r);
    if (!h) return std::nullopt;
    return fn(*h);
  });
}

Walked<Extracted> extract_fields_at_path(const OptimisedHeader& value,
                                         std::span<const PathName> path,
                                         std::span<const RequestedField> fields,
                                         const ValueTest& test) {
  return walk_then<Extracted>(value, path, [&](ByteView bytes) -> std::optional<Extracted> {
    Reader r(bytes);
    auto h = read_optimised_header(r);
    if (!h) return std::nullopt;
    return extract_fields(*h, fields, test);
  });
}

namespace {

// Index of the requested field named `key`, by binary search over the sorted request.
std::optional<std::size_t> find_requested(std::span<const RequestedField> fields,
                                          std::string_view key) {
  std::size_t lo = 0, hi = fields.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const int c = std::string_view(fields[mid].name.text).compare(key);
    if (c == 0) return mid;
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return std::nullopt;
}

std::string_view as_text(ByteView b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

// Fills `slots` with the value ranges of the requested fields; false when the object cannot be
// read that way.
bool locate_fields(const MapWalker& w, std::span<const RequestedField> fields,
                   std::vector<std::optional<ByteView>>& slots) {
  std::size_t missing = fields.size();
  auto record = [&](std::size_t idx, ByteView bytes) {
    if (!slots[idx]) {
      slots[idx] = bytes;
      --missing;
    }
  };
  if (!w.indexed()) {
    Reader in(w.entries());
    for (std::uint64_t i = 0; i < w.count() && missing > 0; ++i) {
      auto len = read_varint(in);
      if (!len || *len > in.remaining()) return false;
      const ByteView key = in.rest().first(static_cast<std::size_t>(*len));
      (void)in.skip(key.size());
      const ByteView start = in.rest();
      if (!skip_value_wire(in)) return false;
      if (auto idx = find_requested(fields, as_text(key))) {
        record(*idx, start.first(start.size() - in.remaining()));
      }
    }
    return true;
  }
  if (4 * static_cast<std::uint64_t>(fields.size()) < w.count()) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      auto found = w.find(fields[i].name.text, fields[i].name.encoded);
      if (!found) return false;
      if (*found) record(i, **found);
    }
    return true;
  }
  const ByteView keys = w.key_region();
  const ByteView values = w.value_region();
  for (std::uint64_t i = 0; i < w.count() && missing > 0; ++i) {
    const auto r = w.entry_ranges(i);
    if (r.key_start >= r.key_end || r.key_end > keys.size()) return false;
    ByteView value;
    if (r.value_start <= r.value_end && r.value_end <= values.size()) {
      value = values.subspan(r.value_start, r.value_end - r.value_start);
    }
    Reader key(keys.subspan(r.key_start, r.key_end - r.key_start));
    auto len = read_varint(key);
    if (!len || *len != key.remaining()) return false;
    if (auto idx = find_requested(fields, as_text(key.rest()))) record(*idx, value);
  }
  return true;
}

}  // namespace

Extracted extract_fields(const OptimisedHeader& value, std::span<const RequestedField> fields,
                         const ValueTest& test) {
  if (value.variant != static_cast<std::uint32_t>(ValueId::Object)) return Extracted::NotApplicable;
  auto body = object_payload(value);
  if (!body) return Extracted::NotApplicable;
  auto walker = MapWalker::open(body->bytes);
  if (!walker) return Extracted::NotApplicable;
  std::vector<std::optional<ByteView>> slots(fields.size());
  if (!locate_fields(*walker, fields, slots)) return Extracted::NotApplicable;

  bool undecided = false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A field the object lacks is tested as None.
    const ByteView bytes = slots[i] ? *slots[i] : ByteView(none_wire());
    std::optional<Result<Value>> decoded;
    for (const auto& cond : fields[i].conditions) {
      switch (condition_on(bytes, cond, test, decoded)) {
        case Tri::False:
          return Extracted::False;
        case Tri::Undecided:
          undecided = true;
          break;
        case Tri::True:
          break;
      }
    }
  }
  return undecided ? Extracted::Undecided : Extracted::True;
}

Walked<Value> walk_record_path(ByteView record, std::span<const PathName> path,
                               std::size_t max_depth) {
  if (path.empty() || path.size() > max_depth) return {};
  auto data = borrow_record_data(record);
  if (!data) return {};
  Reader r(*data);
  auto h = read_optimised_header(r);
  if (!h) return {};
  return walk_object_path(*h, path);
}

// ---- arrays

Tri array_length_test(const OptimisedHeader& value, ConditionOp op, std::uint64_t n) {
  if (value.variant != static_cast<std::uint32_t>(ValueId::Array)) return Tri::Undecided;
  auto body = array_payload(value);
  if (!body) return Tri::Undecided;
  auto walker = SeqWalker::open(body->bytes);
  if (!walker) return Tri::Undecided;
  const std::uint64_t count = walker->count();
  switch (op) {
    case ConditionOp::Equal:
    case ConditionOp::ExactEqual:
      return from_bool(count == n);
    case ConditionOp::NotEqual:
      return from_bool(count != n);
    case ConditionOp::LessThan:
      return from_bool(count < n);
    case ConditionOp::LessThanEqual:
      return from_bool(count <= n);
    case ConditionOp::MoreThan:
      return from_bool(count > n);
    case ConditionOp::MoreThanEqual:
      return from_bool(count >= n);
    default:
      return Tri::Undecided;
  }
}

Tri array_elements_test(const OptimisedHeader& value, ArrayMode mode, const LiteralSet& set) {
  if (set.values.empty()) return mode == ArrayMode::Any ? Tri::False : Tri::True;
  if (value.variant != static_cast<std::uint32_t>(ValueId::Array)) return Tri::Undecided;
  auto body = array_payload(value);
  if (!body) return Tri::Undecided;
  auto walker = SeqWalker::open(body->bytes);
  if (!walker) return Tri::Undecided;

  std::vector<bool> marked(set.values.size(), false);
  std::size_t unmarked = marked.size();
  Reader plain(walker->elements());
  for (std::uint64_t i = 0; i < walker->count(); ++i) {
    ByteView element;
    if (walker->indexed()) {
      auto e = walker->element_bytes(i);
      if (!e) return Tri::Undecided;
      element = *e;
    } else {
      const ByteView start = plain.rest();
      if (!skip_value_wire(plain)) return Tri::Undecided;
      element = start.first(start.size() - plain.remaining());
    }
    if (mode != ArrayMode::All) {
      switch (decoded_membership(element, set)) {
        case Membership::Match:
          return mode == ArrayMode::Any ? Tri::True : Tri::False;
        case Membership::Undecided:
          return Tri::Undecided;
        case Membership::NoMatch:
          break;
      }
      continue;
    }
    // All: mark every literal this element equals, by stored bytes and then by value.
    bool by_bytes = false;
    for (std::size_t j = 0; j < set.wires.size(); ++j) {
      if (same_bytes(element, set.wires[j])) {
        by_bytes = true;
        if (!marked[j]) marked[j] = true, --unmarked;
      }
    }
    if (!by_bytes && wire_membership(element, set) == Membership::Undecided) {
      auto v = value_from_bytes(element);
      if (!v) return Tri::Undecided;
      for (std::size_t j = 0; j < set.values.size(); ++j) {
        if (!marked[j] && Value::eq(*v, set.values[j])) marked[j] = true, --unmarked;
      }
    }
    if (unmarked == 0) return Tri::True;
  }
  if (mode == ArrayMode::Any) return Tri::False;
  if (mode == ArrayMode::None) return Tri::True;
  return from_bool(unmarked == 0);
}

}  // namespace mervik::revision
