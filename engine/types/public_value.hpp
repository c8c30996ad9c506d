#pragma once
// The client-facing value: a plain owned tree of standard containers, with its record ids,
// objects, sets and ranges. Variants, in their order (the order in which different variants
// sort): None, Null, Bool, Number, String, Bytes, Duration, Datetime, Uuid, Geometry, Table,
// RecordId, File, Range, Regex, Array, Object, Set.
//
// A value owns its whole tree; copies are deep except Bytes buffers and compiled regular
// expressions, which are immutable and shared. Nothing here bounds nesting: producers that build
// values from outside input (the decoders) bound it.

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/types/box.hpp"
#include "engine/types/datetime.hpp"
#include "engine/types/duration.hpp"
#include "engine/types/public_geometry.hpp"
#include "engine/types/public_number.hpp"
#include "engine/types/regex.hpp"
#include "engine/types/uuid.hpp"

namespace mervik::types {

class PublicValue;
struct PublicRange;
struct PublicRecordIdKeyRange;
class PublicKind;

struct None {};
struct Null {};

// An immutable byte buffer shared by reference count between copies.
class Bytes {
 public:
  Bytes() : data_(std::make_shared<const std::vector<std::uint8_t>>()) {}
  explicit Bytes(std::vector<std::uint8_t> data)
      : data_(std::make_shared<const std::vector<std::uint8_t>>(std::move(data))) {}
  const std::vector<std::uint8_t>& data() const { return *data_; }
  std::size_t size() const { return data_->size(); }
  // True when both share one buffer.
  bool shares_with(const Bytes& other) const { return data_ == other.data_; }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> data_;
};

struct Table {
  std::string name;
};

struct File {
  std::string bucket;
  std::string key;
};

// Ordered map from text keys to values; keys ordered by their UTF-8 bytes, unsigned, a prefix
// first (std::string's ordering).
struct PublicObject {
  std::map<std::string, PublicValue> entries;

  const PublicValue* get(std::string_view key) const;
  // Stores the value under the key; returns the value it replaced, if any.
  std::optional<PublicValue> insert(std::string key, PublicValue value);
  std::size_t size() const;
  bool empty() const;
};

// Moves every entry of the source into the target; a key already present gets the source's
// value.
void public_object_extend(PublicObject& target, PublicObject source);

using PublicArray = std::vector<PublicValue>;

// Values in ascending public value order, equal values once.
class PublicSet {
 public:
  PublicSet() = default;
  // From a whole list: stable sort by `cmp`, then of each run of neighbours equal under `eq`
  // only the last remains.
  static PublicSet from_values(std::vector<PublicValue> values);
  // From a list in arrival order where a later value equal (under `cmp`) to an earlier one is
  // dropped: the result of inserting the values one by one, in O(n log n).
  static PublicSet from_values_keep_first(std::vector<PublicValue> values);

  // Inserts unless a value comparing equal is present (that one is kept). True when inserted.
  bool insert(PublicValue value);

  const std::vector<PublicValue>& values() const { return values_; }
  std::vector<PublicValue> into_values() &&;
  std::size_t size() const;
  bool empty() const;

 private:
  std::vector<PublicValue> values_;
};

class PublicRecordIdKey {
 public:
  using Variant = std::variant<std::int64_t, std::string, Uuid, PublicArray, PublicObject,
                               Box<PublicRecordIdKeyRange>>;
  Variant inner;

  PublicRecordIdKey();
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, PublicRecordIdKey> &&
           (std::is_same_v<std::remove_cvref_t<T>, std::int64_t> ||
            std::is_same_v<std::remove_cvref_t<T>, std::string> ||
            std::is_same_v<std::remove_cvref_t<T>, Uuid> ||
            std::is_same_v<std::remove_cvref_t<T>, PublicArray> ||
            std::is_same_v<std::remove_cvref_t<T>, PublicObject> ||
            std::is_same_v<std::remove_cvref_t<T>, Box<PublicRecordIdKeyRange>>))
      PublicRecordIdKey(T&& v)
      : inner(std::forward<T>(v)) {}
  PublicRecordIdKey(PublicRecordIdKeyRange range);
};

struct PublicRecordId {
  std::string table;
  PublicRecordIdKey key;
};

class PublicValue {
 public:
  using Variant = std::variant<None, Null, bool, PublicNumber, std::string, Bytes, Duration,
                               Datetime, Uuid, PublicGeometry, Table, PublicRecordId, File,
                               Box<PublicRange>, Regex, PublicArray, PublicObject, PublicSet>;
  enum Index : std::size_t {
    kNone,
    kNull,
    kBool,
    kNumber,
    kString,
    kBytes,
    kDuration,
    kDatetime,
    kUuid,
    kGeometry,
    kTable,
    kRecordId,
    kFile,
    kRange,
    kRegex,
    kArray,
    kObject,
    kSet,
  };

  Variant inner;

  PublicValue() = default;
  // Only the exact payload types convert, so that texts and pointers never become booleans.
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, PublicValue> &&
           (std::is_same_v<std::remove_cvref_t<T>, None> ||
            std::is_same_v<std::remove_cvref_t<T>, Null> ||
            std::is_same_v<std::remove_cvref_t<T>, bool> ||
            std::is_same_v<std::remove_cvref_t<T>, PublicNumber> ||
            std::is_same_v<std::remove_cvref_t<T>, std::string> ||
            std::is_same_v<std::remove_cvref_t<T>, Bytes> ||
            std::is_same_v<std::remove_cvref_t<T>, Duration> ||
            std::is_same_v<std::remove_cvref_t<T>, Datetime> ||
            std::is_same_v<std::remove_cvref_t<T>, Uuid> ||
            std::is_same_v<std::remove_cvref_t<T>, PublicGeometry> ||
            std::is_same_v<std::remove_cvref_t<T>, Table> ||
            std::is_same_v<std::remove_cvref_t<T>, PublicRecordId> ||
            std::is_same_v<std::remove_cvref_t<T>, File> ||
            std::is_same_v<std::remove_cvref_t<T>, Box<PublicRange>> ||
            std::is_same_v<std::remove_cvref_t<T>, Regex> ||
            std::is_same_v<std::remove_cvref_t<T>, PublicArray> ||
            std::is_same_v<std::remove_cvref_t<T>, PublicObject> ||
            std::is_same_v<std::remove_cvref_t<T>, PublicSet>)) PublicValue(T&& v)
      : inner(std::forward<T>(v)) {}
  PublicValue(PublicRange range);

  static PublicValue from_int(std::int64_t v);
  static PublicValue from_float(double v);
  static PublicValue from_decimal(Decimal v);

  Index index() const { return static_cast<Index>(inner.index()); }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(inner);
  }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&inner);
  }
  template <class T>
  T* get_if() {
    return std::get_if<T>(&inner);
  }
};

template <class T>
struct Included {
  T value;
};
template <class T>
struct Excluded {
  T value;
};
struct Unbounded {};

// Declared in the order Included, Excluded, Unbounded; ordered Unbounded, Included, Excluded.
template <class T>
using Bound = std::variant<Included<T>, Excluded<T>, Unbounded>;

// Both bounds default to Unbounded. The constructors are defined below, once every type of the
// tree is complete.
struct PublicRange {
  PublicRange();
  PublicRange(Bound<PublicValue> start, Bound<PublicValue> end);
  Bound<PublicValue> start;
  Bound<PublicValue> end;
};

struct PublicRecordIdKeyRange {
  PublicRecordIdKeyRange();
  PublicRecordIdKeyRange(Bound<PublicRecordIdKey> start, Bound<PublicRecordIdKey> end);
  Bound<PublicRecordIdKey> start;
  Bound<PublicRecordIdKey> end;
};

// Defined here, where every part of the tree is complete.
inline std::size_t PublicObject::size() const {
  return entries.size();
}
inline bool PublicObject::empty() const {
  return entries.empty();
}
inline std::vector<PublicValue> PublicSet::into_values() && {
  return std::move(values_);
}
inline std::size_t PublicSet::size() const {
  return values_.size();
}
inline bool PublicSet::empty() const {
  return values_.empty();
}
inline PublicRange::PublicRange() : start(Unbounded{}), end(Unbounded{}) {}
inline PublicRange::PublicRange(Bound<PublicValue> start, Bound<PublicValue> end)
    : start(std::move(start)), end(std::move(end)) {}
inline PublicRecordIdKeyRange::PublicRecordIdKeyRange() : start(Unbounded{}), end(Unbounded{}) {}
inline PublicRecordIdKeyRange::PublicRecordIdKeyRange(Bound<PublicRecordIdKey> start,
                                                      Bound<PublicRecordIdKey> end)
    : start(std::move(start)), end(std::move(end)) {}
inline PublicRecordIdKey::PublicRecordIdKey() : inner(std::int64_t{0}) {}
inline PublicValue PublicValue::from_int(std::int64_t v) {
  return PublicValue(PublicNumber::from_int(v));
}
inline PublicValue PublicValue::from_float(double v) {
  return PublicValue(PublicNumber::from_float(v));
}
inline PublicValue PublicValue::from_decimal(Decimal v) {
  return PublicValue(PublicNumber::from_decimal(v));
}
inline PublicValue::PublicValue(PublicRange range) : inner(Box<PublicRange>(std::move(range))) {}
inline PublicRecordIdKey::PublicRecordIdKey(PublicRecordIdKeyRange range)
    : inner(Box<PublicRecordIdKeyRange>(std::move(range))) {}

// The kind of a value, never narrowed by its payload (a number is `number`, an array
// `array<any>`).
PublicKind kind_of(const PublicValue& value);

// The total order of public values.
std::weak_ordering cmp(const PublicValue& a, const PublicValue& b);
std::weak_ordering cmp(const PublicRecordIdKey& a, const PublicRecordIdKey& b);

// Equality: same variant, equal payloads (numbers by the number equality).
bool eq(const PublicValue& a, const PublicValue& b);
bool eq(const PublicRecordIdKey& a, const PublicRecordIdKey& b);

inline bool operator==(const PublicValue& a, const PublicValue& b) {
  return eq(a, b);
}
inline bool operator==(const PublicRecordIdKey& a, const PublicRecordIdKey& b) {
  return eq(a, b);
}

}  // namespace mervik::types
