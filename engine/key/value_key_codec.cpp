#include "engine/key/value_key_codec.hpp"

#include <cmath>

#include "engine/key/geometry_key_codec.hpp"
#include "engine/key/lexical_number.hpp"

namespace mervik::key {

namespace {

using val::Value;

const char* const kTooDeep = "Key value nesting exceeds the depth limit";
const char* const kEmptyObjectKey = "Empty object key cannot be encoded";

KeyDecodeError too_deep() {
  return KeyDecodeError::custom(kTooDeep);
}
KeyDecodeError invalid() {
  return KeyDecodeError::invalid_format();
}

constexpr std::uint8_t kNumberInt = 0x02;
constexpr std::uint8_t kNumberFloat = 0x03;
constexpr std::uint8_t kNumberDecimal = 0x04;

constexpr std::uint8_t kBoundUnbounded = 0x02;
constexpr std::uint8_t kBoundIncluded = 0x03;
constexpr std::uint8_t kBoundExcluded = 0x04;

// ---- encoding --------------------------------------------------------------------------------

class Encoder {
 public:
  Encoder(KeyValueForm form, KeyWriter& out) : form_(form), out_(out) {}

  KeyResult<void> value(const Value& v, int depth) {
    if (depth > kMaxKeyNesting) return std::unexpected(too_deep());
    out_.write_tag(value_tag(v.index()));
    switch (v.index()) {
      case Value::Index::None:
      case Value::Index::Null:
        return {};
      case Value::Index::Bool:
        out_.write_bool(*v.get_if<bool>());
        return {};
      case Value::Index::Number:
        number(*v.get_if<val::Number>());
        return {};
      case Value::Index::String:
        out_.write_string(v.get_if<val::Strand>()->view());
        return {};
      case Value::Index::Duration: {
        const auto& d = *v.get_if<val::Duration>();
        out_.write_u64(d.secs);
        out_.write_u32(d.nanos);
        return {};
      }
      case Value::Index::Datetime:
        out_.write_string(v.get_if<val::Datetime>()->to_rfc3339());
        return {};
      case Value::Index::Uuid:
        out_.write_uuid(v.get_if<val::Uuid>()->bytes());
        return {};
      case Value::Index::Array:
        return sequence(*v.get_if<val::Array>(), depth);
      case Value::Index::Set:
        return sequence(v.get_if<val::VecSet>()->elements(), depth);
      case Value::Index::Object:
        return object(*v.get_if<val::Object>(), depth);
      case Value::Index::Geometry:
        return encode_key_geometry(*v.get_if<val::Geometry>(), out_, depth);
      case Value::Index::Bytes:
        out_.write_bytes(v.get_if<val::Bytes>()->span());
        return {};
      case Value::Index::Table:
        out_.write_string(v.get_if<val::Table>()->name.view());
        return {};
      case Value::Index::RecordId: {
        const auto& id = *v.get_if<val::RecordId>();
        out_.write_string(id.table.view());
        return record_id_key(id.key, depth + 1);
      }
      case Value::Index::File: {
        const auto& f = *v.get_if<val::File>();
        out_.write_string(f.bucket.view());
        out_.write_string(f.key.view());
        return {};
      }
      case Value::Index::Regex:
        return std::unexpected(KeyDecodeError::custom("Regex cannot be encoded"));
      case Value::Index::Range: {
        const auto& r = *v.get_if<val::Range>();
        if (auto s = bound(r.start, depth); !s) return s;
        return bound(r.end, depth);
      }
      case Value::Index::Closure:
        return std::unexpected(KeyDecodeError::custom("Closure cannot be encoded"));
    }
    return std::unexpected(invalid());
  }

  KeyResult<void> record_id_key(const val::RecordIdKey& k, int depth) {
    if (depth > kMaxKeyNesting) return std::unexpected(too_deep());
    out_.write_tag(static_cast<std::uint8_t>(k.index() + 2));
    switch (k.index()) {
      case val::RecordIdKey::kNumber:
        out_.write_i64(*k.as_number());
        return {};
      case val::RecordIdKey::kString:
        out_.write_string(k.as_string()->view());
        return {};
      case val::RecordIdKey::kUuid:
        out_.write_uuid(k.as_uuid()->bytes());
        return {};
      case val::RecordIdKey::kArray:
        return sequence(*k.as_array(), depth);
      case val::RecordIdKey::kObject:
        return object(*k.as_object(), depth);
      case val::RecordIdKey::kRange: {
        const auto& r = *k.as_range();
        if (auto s = id_bound(r.start, depth); !s) return s;
        return id_bound(r.end, depth);
      }
    }
    return std::unexpected(invalid());
  }

  KeyResult<void> object(const val::Object& o, int depth) {
    if (depth > kMaxKeyNesting) return std::unexpected(too_deep());
    for (const auto& [k, v] : o) {
      if (k.empty() && out_.reject_undecodable()) {
        return std::unexpected(KeyDecodeError::custom(kEmptyObjectKey));
      }
      out_.write_string(k.view());
      if (auto r = value(v, depth + 1); !r) return r;
    }
    out_.end_sequence();
    return {};
  }

  KeyResult<void> bound(const val::Bound<Value>& b, int depth) {
    if (auto* v = b.value()) {
      out_.write_tag(b.kind() == val::BoundKind::Included ? kBoundIncluded : kBoundExcluded);
      return value(*v, depth + 1);
    }
    out_.write_tag(kBoundUnbounded);
    return {};
  }

  KeyResult<void> id_bound(const val::Bound<val::RecordIdKey>& b, int depth) {
    if (auto* k = b.value()) {
      out_.write_tag(b.kind() == val::BoundKind::Included ? kBoundIncluded : kBoundExcluded);
      return record_id_key(*k, depth + 1);
    }
    out_.write_tag(kBoundUnbounded);
    return {};
  }

 private:
  void number(const val::Number& n) {
    DecimalShape shape;
    std::uint8_t kind = kNumberInt;
    if (const auto* i = n.as_int()) {
      shape = decimal_shape_of_i64(*i);
    } else if (const auto* f = n.as_float()) {
      shape = decimal_shape_of_f64(*f);
      kind = kNumberFloat;
    } else {
      shape = decimal_shape_of_decimal(*n.as_decimal());
      kind = kNumberDecimal;
    }
    Key lexical;
    encode_lexical_number(shape, lexical);
    out_.write_bytes(lexical);
    if (form_ == KeyValueForm::Exact) out_.write_u8(kind);
  }

  KeyResult<void> sequence(const std::vector<Value>& items, int depth) {
    for (const auto& item : items) {
      out_.begin_element();
      if (auto r = value(item, depth + 1); !r) return r;
    }
    out_.end_sequence();
    return {};
  }

  KeyValueForm form_;
  KeyWriter& out_;
};

// ---- decoding --------------------------------------------------------------------------------

class Decoder {
 public:
  Decoder(KeyValueForm form, KeyReader& in) : form_(form), in_(in) {}

  KeyResult<Value> value(int depth) {
    if (depth > kMaxKeyNesting) return std::unexpected(too_deep());
    auto tag = in_.read_tag();
    if (!tag) return std::unexpected(tag.error());
    switch (*tag) {
      case 0x02:
        return Value(val::None{});
      case 0x03:
        return Value(val::Null{});
      case 0x04: {
        auto b = in_.read_bool();
        if (!b) return std::unexpected(b.error());
        return Value(*b);
      }
      case 0x05: {
        auto n = number();
        if (!n) return std::unexpected(n.error());
        return Value(*n);
      }
      case 0x06: {
        auto s = in_.read_string_borrowed();
        if (!s) return std::unexpected(s.error());
        return Value(val::Strand(s->view()));
      }
      case 0x07: {
        auto secs = in_.read_u64();
        if (!secs) return std::unexpected(secs.error());
        auto nanos = in_.read_u32();
        if (!nanos) return std::unexpected(nanos.error());
        if (*nanos >= val::Duration::kNanosPerSec) {
          return std::unexpected(
              KeyDecodeError::custom("Duration subsec nanoseconds was out of range"));
        }
        return Value(val::Duration{*secs, *nanos});
      }
      case 0x08: {
        auto s = in_.read_string_borrowed();
        if (!s) return std::unexpected(s.error());
        auto dt = val::Datetime::parse_rfc3339(s->view());
        if (!dt) return std::unexpected(invalid());
        return Value(*dt);
      }
      case 0x09: {
        auto u = in_.read_uuid();
        if (!u) return std::unexpected(u.error());
        return Value(val::Uuid(*u));
      }
      case 0x0A: {
        auto items = sequence(depth);
        if (!items) return std::unexpected(items.error());
        return Value(std::move(*items));
      }
      case 0x0B: {
        auto items = sequence(depth);
        if (!items) return std::unexpected(items.error());
        // Elements must arrive strictly ascending, as the set keeps them.
        auto set = val::VecSet::from_sorted(std::move(*items));
        if (!set) return std::unexpected(invalid());
        return Value(std::move(*set));
      }
      case 0x0C: {
        auto o = object(depth);
        if (!o) return std::unexpected(o.error());
        return Value(std::move(*o));
      }
      case 0x0D: {
        auto g = decode_key_geometry(in_, depth);
        if (!g) return std::unexpected(g.error());
        return Value(std::move(*g));
      }
      case 0x0E: {
        auto b = in_.read_bytes();
        if (!b) return std::unexpected(b.error());
        return Value(val::Bytes(std::move(*b)));
      }
      case 0x0F: {
        auto s = in_.read_string_borrowed();
        if (!s) return std::unexpected(s.error());
        return Value(val::Table{val::Strand(s->view())});
      }
      case 0x10: {
        auto table = in_.read_string_borrowed();
        if (!table) return std::unexpected(table.error());
        val::Strand name(table->view());
        auto k = record_id_key(depth + 1);
        if (!k) return std::unexpected(k.error());
        return Value(val::RecordId{std::move(name), std::move(*k)});
      }
      case 0x11: {
        auto bucket = in_.read_string_borrowed();
        if (!bucket) return std::unexpected(bucket.error());
        val::Strand b(bucket->view());
        auto key = in_.read_string_borrowed();
        if (!key) return std::unexpected(key.error());
        return Value(val::File{std::move(b), val::Strand(key->view())});
      }
      case 0x12:
        return std::unexpected(KeyDecodeError::custom("Regex cannot be decoded"));
      case 0x13: {
        auto start = bound(depth);
        if (!start) return std::unexpected(start.error());
        auto end = bound(depth);
        if (!end) return std::unexpected(end.error());
        return Value(val::Range(std::move(*start), std::move(*end)));
      }
      case 0x14:
        return std::unexpected(KeyDecodeError::custom("Closure cannot be decoded"));
      default:
        return std::unexpected(invalid());
    }
  }

  KeyResult<val::RecordIdKey> record_id_key(int depth) {
    if (depth > kMaxKeyNesting) return std::unexpected(too_deep());
    auto tag = in_.read_tag();
    if (!tag) return std::unexpected(tag.error());
    switch (*tag) {
      case 0x02: {
        auto n = in_.read_i64();
        if (!n) return std::unexpected(n.error());
        return val::RecordIdKey(*n);
      }
      case 0x03: {
        auto s = in_.read_string_borrowed();
        if (!s) return std::unexpected(s.error());
        return val::RecordIdKey(val::Strand(s->view()));
      }
      case 0x04: {
        auto u = in_.read_uuid();
        if (!u) return std::unexpected(u.error());
        return val::RecordIdKey(val::Uuid(*u));
      }
      case 0x05: {
        auto items = sequence(depth);
        if (!items) return std::unexpected(items.error());
        return val::RecordIdKey(std::move(*items));
      }
      case 0x06: {
        auto o = object(depth);
        if (!o) return std::unexpected(o.error());
        return val::RecordIdKey(std::move(*o));
      }
      case 0x07: {
        auto start = id_bound(depth);
        if (!start) return std::unexpected(start.error());
        auto end = id_bound(depth);
        if (!end) return std::unexpected(end.error());
        return val::RecordIdKey(val::RecordIdKeyRange{std::move(*start), std::move(*end)});
      }
      default:
        return std::unexpected(invalid());
    }
  }

  KeyResult<val::Object> object(int depth) {
    if (depth > kMaxKeyNesting) return std::unexpected(too_deep());
    std::vector<val::Object::Entry> entries;
    for (;;) {
      auto more = in_.next_entry();
      if (!more) return std::unexpected(more.error());
      if (!*more) break;
      auto key = in_.read_string_borrowed();
      if (!key) return std::unexpected(key.error());
      // Keys must be strictly ascending: entries are taken over in the order they come.
      if (!entries.empty() && !(entries.back().first.view() < key->view())) {
        return std::unexpected(invalid());
      }
      val::Strand name(key->view());
      auto v = value(depth + 1);
      if (!v) return std::unexpected(v.error());
      entries.emplace_back(std::move(name), std::move(*v));
    }
    auto map = val::Object::from_sorted(std::move(entries));
    if (!map) return std::unexpected(invalid());
    return std::move(*map);
  }

  KeyResult<val::Bound<Value>> bound(int depth) {
    auto tag = in_.read_tag();
    if (!tag) return std::unexpected(tag.error());
    if (*tag == kBoundUnbounded) return val::Bound<Value>::unbounded();
    if (*tag != kBoundIncluded && *tag != kBoundExcluded) return std::unexpected(invalid());
    auto v = value(depth + 1);
    if (!v) return std::unexpected(v.error());
    return *tag == kBoundIncluded ? val::Bound<Value>::included(std::move(*v))
                                  : val::Bound<Value>::excluded(std::move(*v));
  }

  KeyResult<val::Bound<val::RecordIdKey>> id_bound(int depth) {
    auto tag = in_.read_tag();
    if (!tag) return std::unexpected(tag.error());
    if (*tag == kBoundUnbounded) return val::Bound<val::RecordIdKey>::unbounded();
    if (*tag != kBoundIncluded && *tag != kBoundExcluded) return std::unexpected(invalid());
    auto k = record_id_key(depth + 1);
    if (!k) return std::unexpected(k.error());
    return *tag == kBoundIncluded ? val::Bound<val::RecordIdKey>::included(std::move(*k))
                                  : val::Bound<val::RecordIdKey>::excluded(std::move(*k));
  }

 private:
  KeyResult<val::Number> number() {
    auto lexical = in_.read_bytes();
    if (!lexical) return std::unexpected(lexical.error());
    auto parsed = decode_lexical_number(*lexical);
    if (!parsed) return std::unexpected(parsed.error());
    const LexicalNumber& n = *parsed;
    bool special = n.cls == NumberClass::NaN || n.cls == NumberClass::PosInfinity ||
                   n.cls == NumberClass::NegInfinity;
    if (form_ == KeyValueForm::Index) {
      if (special) return val::Number::from_float(n.to_f64());
      if (auto d = n.to_decimal()) return val::Number::from_decimal(*d);
      return val::Number::from_float(n.to_f64());
    }
    auto kind = in_.read_u8();
    if (!kind) return std::unexpected(kind.error());
    switch (*kind) {
      case kNumberInt: {
        auto i = n.to_i64();
        if (!i) return std::unexpected(invalid());
        return val::Number::from_int(*i);
      }
      case kNumberFloat: {
        // The nearest float to the written decimal: every float's written form reads back as
        // that float, also where the decimal is too long or too large for a Decimal.
        double f = n.to_f64();
        if (!special && !std::isfinite(f)) return std::unexpected(invalid());
        return val::Number::from_float(f);
      }
      case kNumberDecimal: {
        if (special) return std::unexpected(invalid());
        auto d = n.to_decimal();
        if (!d) return std::unexpected(invalid());
        return val::Number::from_decimal(*d);
      }
      default:
        return std::unexpected(invalid());
    }
  }

  KeyResult<std::vector<Value>> sequence(int depth) {
    std::vector<Value> items;
    for (;;) {
      auto more = in_.next_element();
      if (!more) return std::unexpected(more.error());
      if (!*more) return items;
      auto item = value(depth + 1);
      if (!item) return std::unexpected(item.error());
      items.push_back(std::move(*item));
    }
  }

  KeyValueForm form_;
  KeyReader& in_;
};

}  // namespace

KeyResult<void> encode_key_value(const val::Value& value, KeyValueForm form, KeyWriter& out) {
  return Encoder(form, out).value(value, 0);
}

KeyResult<void> encode_key_record_id_key(const val::RecordIdKey& key, KeyValueForm form,
                                         KeyWriter& out) {
  return Encoder(form, out).record_id_key(key, 0);
}

KeyResult<void> encode_key_object(const val::Object& object, KeyValueForm form, KeyWriter& out) {
  return Encoder(form, out).object(object, 0);
}

KeyResult<void> encode_key_value_bound(const val::Bound<val::Value>& bound, KeyValueForm form,
                                       KeyWriter& out) {
  return Encoder(form, out).bound(bound, 0);
}

KeyResult<void> encode_key_id_bound(const val::Bound<val::RecordIdKey>& bound, KeyValueForm form,
                                    KeyWriter& out) {
  return Encoder(form, out).id_bound(bound, 0);
}

KeyResult<void> encode_key_record_id(const val::RecordId& id, KeyValueForm form, KeyWriter& out) {
  out.write_string(id.table.view());
  return Encoder(form, out).record_id_key(id.key, 0);
}

KeyResult<val::Value> decode_key_value(KeyReader& in, KeyValueForm form) {
  return Decoder(form, in).value(0);
}

KeyResult<val::RecordIdKey> decode_key_record_id_key(KeyReader& in, KeyValueForm form) {
  return Decoder(form, in).record_id_key(0);
}

KeyResult<val::Object> decode_key_object(KeyReader& in, KeyValueForm form) {
  return Decoder(form, in).object(0);
}

KeyResult<val::Bound<val::Value>> decode_key_value_bound(KeyReader& in, KeyValueForm form) {
  return Decoder(form, in).bound(0);
}

KeyResult<val::Bound<val::RecordIdKey>> decode_key_id_bound(KeyReader& in, KeyValueForm form) {
  return Decoder(form, in).id_bound(0);
}

KeyResult<Key> encode_value_to_key(const val::Value& value, KeyValueForm form) {
  KeyWriter out;
  if (auto r = encode_key_value(value, form, out); !r) return std::unexpected(r.error());
  return std::move(out).take();
}

KeyResult<val::Value> decode_value_from_key(KeyView bytes, KeyValueForm form) {
  KeyReader in(bytes);
  auto v = decode_key_value(in, form);
  if (!v) return v;
  if (auto end = in.finish(); !end) return std::unexpected(end.error());
  return v;
}

KeyResult<Key> encode_record_id_key_to_key(const val::RecordIdKey& key, KeyValueForm form) {
  KeyWriter out;
  if (auto r = encode_key_record_id_key(key, form, out); !r) return std::unexpected(r.error());
  return std::move(out).take();
}

KeyResult<val::RecordIdKey> decode_record_id_key_from_key(KeyView bytes, KeyValueForm form) {
  KeyReader in(bytes);
  auto k = decode_key_record_id_key(in, form);
  if (!k) return k;
  if (auto end = in.finish(); !end) return std::unexpected(end.error());
  return k;
}

}  // namespace mervik::key
