#include "engine/types/public_value.hpp"

#include <algorithm>

#include "engine/types/public_kind.hpp"

namespace mervik::types {
namespace {

using W = std::weak_ordering;

W cmp_bytes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);  // unsigned bytewise, a prefix first
  return c < 0 ? W::less : (c > 0 ? W::greater : W::equivalent);
}

W cmp_bytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
}

template <class T>
W cmp_list(const std::vector<T>& a, const std::vector<T>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const W o = cmp(a[i], b[i]);
    if (o != W::equivalent) return o;
  }
  return a.size() <=> b.size();
}

W cmp_object(const PublicObject& a, const PublicObject& b) {
  auto ia = a.entries.begin();
  auto ib = b.entries.begin();
  for (; ia != a.entries.end() && ib != b.entries.end(); ++ia, ++ib) {
    W o = cmp_bytes(ia->first, ib->first);
    if (o != W::equivalent) return o;
    o = cmp(ia->second, ib->second);
    if (o != W::equivalent) return o;
  }
  return a.entries.size() <=> b.entries.size();
}

// Unbounded before Included before Excluded; bounds of one kind by their values.
int bound_rank(std::size_t index) {
  return index == 2 ? 0 : static_cast<int>(index) + 1;
}

template <class T>
W cmp_bound(const Bound<T>& a, const Bound<T>& b) {
  if (a.index() != b.index()) return bound_rank(a.index()) <=> bound_rank(b.index());
  if (const auto* x = std::get_if<Included<T>>(&a)) {
    return cmp(x->value, std::get<Included<T>>(b).value);
  }
  if (const auto* x = std::get_if<Excluded<T>>(&a)) {
    return cmp(x->value, std::get<Excluded<T>>(b).value);
  }
  return W::equivalent;
}

template <class T>
bool eq_bound(const Bound<T>& a, const Bound<T>& b) {
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<Included<T>>(&a)) {
    return eq(x->value, std::get<Included<T>>(b).value);
  }
  if (const auto* x = std::get_if<Excluded<T>>(&a)) {
    return eq(x->value, std::get<Excluded<T>>(b).value);
  }
  return true;
}

template <class T>
bool eq_list(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!eq(a[i], b[i])) return false;
  }
  return true;
}

bool eq_object(const PublicObject& a, const PublicObject& b) {
  if (a.entries.size() != b.entries.size()) return false;
  auto ib = b.entries.begin();
  for (const auto& [key, value] : a.entries) {
    if (key != ib->first || !eq(value, ib->second)) return false;
    ++ib;
  }
  return true;
}

}  // namespace

const PublicValue* PublicObject::get(std::string_view key) const {
  auto it = entries.find(std::string(key));
  return it == entries.end() ? nullptr : &it->second;
}

std::optional<PublicValue> PublicObject::insert(std::string key, PublicValue value) {
  auto it = entries.find(key);
  if (it == entries.end()) {
    entries.emplace(std::move(key), std::move(value));
    return std::nullopt;
  }
  std::optional<PublicValue> old(std::move(it->second));
  it->second = std::move(value);
  return old;
}

void public_object_extend(PublicObject& target, PublicObject source) {
  for (auto& [key, value] : source.entries) target.entries.insert_or_assign(key, std::move(value));
}

PublicSet PublicSet::from_values(std::vector<PublicValue> values) {
  std::stable_sort(values.begin(), values.end(),
                   [](const PublicValue& a, const PublicValue& b) { return cmp(a, b) < 0; });
  PublicSet set;
  set.values_.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Of a run of equal neighbours only the last stays.
    if (i + 1 < values.size() && eq(values[i], values[i + 1])) continue;
    set.values_.push_back(std::move(values[i]));
  }
  return set;
}

PublicSet PublicSet::from_values_keep_first(std::vector<PublicValue> values) {
  std::stable_sort(values.begin(), values.end(),
                   [](const PublicValue& a, const PublicValue& b) { return cmp(a, b) < 0; });
  PublicSet set;
  set.values_.reserve(values.size());
  for (auto& v : values) {
    if (!set.values_.empty() && cmp(set.values_.back(), v) == W::equivalent) continue;
    set.values_.push_back(std::move(v));
  }
  return set;
}

bool PublicSet::insert(PublicValue value) {
  auto it =
      std::lower_bound(values_.begin(), values_.end(), value,
                       [](const PublicValue& a, const PublicValue& b) { return cmp(a, b) < 0; });
  if (it != values_.end() && cmp(*it, value) == W::equivalent) return false;
  values_.insert(it, std::move(value));
  return true;
}

PublicKind kind_of(const PublicValue& value) {
  using K = PublicKind;
  switch (value.index()) {
    case PublicValue::kNone:
      return K::None{};
    case PublicValue::kNull:
      return K::Null{};
    case PublicValue::kBool:
      return K::Bool{};
    case PublicValue::kNumber:
      return K::Number{};
    case PublicValue::kString:
      return K::String{};
    case PublicValue::kBytes:
      return K::Bytes{};
    case PublicValue::kDuration:
      return K::Duration{};
    case PublicValue::kDatetime:
      return K::Datetime{};
    case PublicValue::kUuid:
      return K::Uuid{};
    case PublicValue::kGeometry:
      return K::Geometry{};
    case PublicValue::kTable:
      return K::Table{};
    case PublicValue::kRecordId:
      return K::Record{};
    case PublicValue::kFile:
      return K::File{};
    case PublicValue::kRange:
      return K::Range{};
    case PublicValue::kRegex:
      return K::Regex{};
    case PublicValue::kArray:
      return K::array_of(K::Any{});
    case PublicValue::kObject:
      return K::Object{};
    case PublicValue::kSet:
      return K::set_of(K::Any{});
  }
  return K::Any{};
}

std::weak_ordering cmp(const PublicRecordIdKey& a, const PublicRecordIdKey& b) {
  if (a.inner.index() != b.inner.index()) return a.inner.index() <=> b.inner.index();
  return std::visit(
      [&](const auto& x) -> W {
        using X = std::decay_t<decltype(x)>;
        const X& y = std::get<X>(b.inner);
        if constexpr (std::is_same_v<X, std::int64_t> || std::is_same_v<X, Uuid>) {
          return x <=> y;
        } else if constexpr (std::is_same_v<X, std::string>) {
          return cmp_bytes(x, y);
        } else if constexpr (std::is_same_v<X, PublicArray>) {
          return cmp_list(x, y);
        } else if constexpr (std::is_same_v<X, PublicObject>) {
          return cmp_object(x, y);
        } else {
          const W o = cmp_bound(x->start, y->start);
          return o != W::equivalent ? o : cmp_bound(x->end, y->end);
        }
      },
      a.inner);
}

std::weak_ordering cmp(const PublicValue& a, const PublicValue& b) {
  if (a.index() != b.index()) return a.inner.index() <=> b.inner.index();
  return std::visit(
      [&](const auto& x) -> W {
        using X = std::decay_t<decltype(x)>;
        const X& y = std::get<X>(b.inner);
        if constexpr (std::is_same_v<X, None> || std::is_same_v<X, Null>) {
          return W::equivalent;
        } else if constexpr (std::is_same_v<X, bool> || std::is_same_v<X, Duration> ||
                             std::is_same_v<X, Datetime> || std::is_same_v<X, Uuid>) {
          return x <=> y;
        } else if constexpr (std::is_same_v<X, PublicNumber>) {
          return cmp(x, y);
        } else if constexpr (std::is_same_v<X, std::string>) {
          return cmp_bytes(x, y);
        } else if constexpr (std::is_same_v<X, Bytes>) {
          return cmp_bytes(x.data(), y.data());
        } else if constexpr (std::is_same_v<X, PublicGeometry>) {
          return partial_cmp(x, y).value_or(W::equivalent);
        } else if constexpr (std::is_same_v<X, Table>) {
          return cmp_bytes(x.name, y.name);
        } else if constexpr (std::is_same_v<X, PublicRecordId>) {
          const W o = cmp_bytes(x.table, y.table);
          return o != W::equivalent ? o : cmp(x.key, y.key);
        } else if constexpr (std::is_same_v<X, File>) {
          const W o = cmp_bytes(x.bucket, y.bucket);
          return o != W::equivalent ? o : cmp_bytes(x.key, y.key);
        } else if constexpr (std::is_same_v<X, Box<PublicRange>>) {
          const W o = cmp_bound(x->start, y->start);
          return o != W::equivalent ? o : cmp_bound(x->end, y->end);
        } else if constexpr (std::is_same_v<X, Regex>) {
          return cmp_bytes(x.pattern(), y.pattern());
        } else if constexpr (std::is_same_v<X, PublicArray>) {
          return cmp_list(x, y);
        } else if constexpr (std::is_same_v<X, PublicObject>) {
          return cmp_object(x, y);
        } else {
          return cmp_list(x.values(), y.values());
        }
      },
      a.inner);
}

bool eq(const PublicRecordIdKey& a, const PublicRecordIdKey& b) {
  if (a.inner.index() != b.inner.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using X = std::decay_t<decltype(x)>;
        const X& y = std::get<X>(b.inner);
        if constexpr (std::is_same_v<X, std::int64_t> || std::is_same_v<X, Uuid> ||
                      std::is_same_v<X, std::string>) {
          return x == y;
        } else if constexpr (std::is_same_v<X, PublicArray>) {
          return eq_list(x, y);
        } else if constexpr (std::is_same_v<X, PublicObject>) {
          return eq_object(x, y);
        } else {
          return eq_bound(x->start, y->start) && eq_bound(x->end, y->end);
        }
      },
      a.inner);
}

bool eq(const PublicValue& a, const PublicValue& b) {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using X = std::decay_t<decltype(x)>;
        const X& y = std::get<X>(b.inner);
        if constexpr (std::is_same_v<X, None> || std::is_same_v<X, Null>) {
          return true;
        } else if constexpr (std::is_same_v<X, bool> || std::is_same_v<X, Duration> ||
                             std::is_same_v<X, Datetime> || std::is_same_v<X, Uuid> ||
                             std::is_same_v<X, std::string>) {
          return x == y;
        } else if constexpr (std::is_same_v<X, PublicNumber> || std::is_same_v<X, PublicGeometry>) {
          return eq(x, y);
        } else if constexpr (std::is_same_v<X, Bytes>) {
          return x.data() == y.data();
        } else if constexpr (std::is_same_v<X, Table>) {
          return x.name == y.name;
        } else if constexpr (std::is_same_v<X, PublicRecordId>) {
          return x.table == y.table && eq(x.key, y.key);
        } else if constexpr (std::is_same_v<X, File>) {
          return x.bucket == y.bucket && x.key == y.key;
        } else if constexpr (std::is_same_v<X, Box<PublicRange>>) {
          return eq_bound(x->start, y->start) && eq_bound(x->end, y->end);
        } else if constexpr (std::is_same_v<X, Regex>) {
          return x.pattern() == y.pattern();
        } else if constexpr (std::is_same_v<X, PublicArray>) {
          return eq_list(x, y);
        } else if constexpr (std::is_same_v<X, PublicObject>) {
          return eq_object(x, y);
        } else {
          return eq_list(x.values(), y.values());
        }
      },
      a.inner);
}

}  // namespace mervik::types
