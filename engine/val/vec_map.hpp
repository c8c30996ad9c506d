#pragma once
// VecMap<K, V>: a map kept as one vector of (key, value) entries, strictly ascending by the
// key's bytes (unsigned, a proper prefix first), at most one entry per key.
//
// Searches scan linearly up to 64 entries and bisect from 65 on; both give the same answer.
// Insertion and removal shift the later entries. The vector never shrinks on removal.
//
// K must convert to std::string_view (Strand does). Keys reached through iteration must not be
// changed: that would break the order. Insert, get, remove and entry never fail.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mervik::val {

template <typename K, typename V>
class VecMap {
 public:
  using Entry = std::pair<K, V>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  static constexpr std::size_t kLinearSearchMax = 64;

  // Where a key is or would go.
  struct Search {
    bool found = false;
    std::size_t index = 0;  // the entry's index when found, else the insertion index
  };

  VecMap() = default;

  // Takes entries already strictly ascending by key; nothing when they are not.
  static std::optional<VecMap> from_sorted(std::vector<Entry> entries) {
    for (std::size_t i = 1; i < entries.size(); ++i) {
      if (!(key_of(entries[i - 1]) < key_of(entries[i]))) return std::nullopt;
    }
    VecMap m;
    m.entries_ = std::move(entries);
    return m;
  }
  // Takes entries in any order; a key given twice keeps the later value.
  static VecMap from_unsorted(std::vector<Entry> entries) {
    VecMap m;
    m.entries_.reserve(entries.size());
    for (auto& e : entries) m.insert(std::move(e.first), std::move(e.second));
    return m;
  }

  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }
  void clear() noexcept { entries_.clear(); }
  void reserve(std::size_t n) { entries_.reserve(n); }

  iterator begin() noexcept { return entries_.begin(); }
  iterator end() noexcept { return entries_.end(); }
  const_iterator begin() const noexcept { return entries_.begin(); }
  const_iterator end() const noexcept { return entries_.end(); }
  const Entry& at_index(std::size_t i) const { return entries_[i]; }
  Entry& at_index(std::size_t i) { return entries_[i]; }
  const std::vector<Entry>& entries() const noexcept { return entries_; }
  // Gives the entries up; the map is left empty.
  std::vector<Entry> into_entries() && { return std::move(entries_); }

  Search search(std::string_view key) const noexcept {
    const std::size_t n = entries_.size();
    if (n <= kLinearSearchMax) {
      for (std::size_t i = 0; i < n; ++i) {
        const auto c = key_of(entries_[i]) <=> key;
        if (c == 0) return {true, i};
        if (c > 0) return {false, i};
      }
      return {false, n};
    }
    std::size_t base = 0;
    std::size_t size = n;
    while (size > 1) {
      const std::size_t half = size / 2;
      const std::size_t mid = base + half;
      if (!(key_of(entries_[mid]) > key)) base = mid;
      size -= half;
    }
    const auto c = key_of(entries_[base]) <=> key;
    if (c == 0) return {true, base};
    if (c < 0) return {false, base + 1};
    return {false, base};
  }

  bool contains(std::string_view key) const noexcept { return search(key).found; }

  V* get(std::string_view key) noexcept {
    const Search s = search(key);
    return s.found ? &entries_[s.index].second : nullptr;
  }
  const V* get(std::string_view key) const noexcept {
    const Search s = search(key);
    return s.found ? &entries_[s.index].second : nullptr;
  }

  // Replaces the value of an existing key (keeping the stored key) and returns the old value, or
  // inserts a new entry at its sorted place and returns nothing.
  std::optional<V> insert(K key, V value) {
    const Search s = search(std::string_view(key));
    if (s.found) {
      std::optional<V> old(std::move(entries_[s.index].second));
      entries_[s.index].second = std::move(value);
      return old;
    }
    entries_.emplace(entries_.begin() + static_cast<std::ptrdiff_t>(s.index), std::move(key),
                     std::move(value));
    return std::nullopt;
  }

  // `insert` with the key built from an owned text (`K::from_string`).
  std::optional<V> insert_string(std::string key, V value) {
    return insert(K::from_string(std::move(key)), std::move(value));
  }

  // Inserts at `index`, which must be the insertion index a search for `key` gave (the key
  // absent, nothing changed since).
  V& insert_at(std::size_t index, K key, V value) {
    auto it = entries_.emplace(entries_.begin() + static_cast<std::ptrdiff_t>(index),
                               std::move(key), std::move(value));
    return it->second;
  }

  std::optional<V> remove(std::string_view key) {
    const Search s = search(key);
    if (!s.found) return std::nullopt;
    return remove_at(s.index);
  }
  V remove_at(std::size_t index) {
    V old(std::move(entries_[index].second));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    return old;
  }

  // An entry handle: occupied (the entry's index) or vacant (the insertion index and the key).
  class EntryRef {
   public:
    bool occupied() const noexcept { return found_; }
    std::size_t index() const noexcept { return index_; }
    const K& key() const noexcept { return found_ ? map_->entries_[index_].first : key_; }
    // The existing value, or a new entry holding `value`.
    V& or_insert(V value) {
      if (found_) return map_->entries_[index_].second;
      return map_->insert_at(index_, std::move(key_), std::move(value));
    }
    // The existing value, or a new entry holding an empty object (objects of objects).
    V& or_insert_empty_object() { return or_insert(V::empty_object()); }
    template <typename F>
    V& or_insert_with(F&& make) {
      if (found_) return map_->entries_[index_].second;
      return map_->insert_at(index_, std::move(key_), make());
    }

   private:
    friend class VecMap;
    EntryRef(VecMap* map, bool found, std::size_t index, K key)
        : map_(map), found_(found), index_(index), key_(std::move(key)) {}
    VecMap* map_;
    bool found_;
    std::size_t index_;
    K key_;  // released (left empty) when occupied
  };

  EntryRef entry(K key) {
    const Search s = search(std::string_view(key));
    if (s.found) return EntryRef(this, true, s.index, K());
    return EntryRef(this, false, s.index, std::move(key));
  }

  friend bool operator==(const VecMap& a, const VecMap& b) requires requires(const V& x) { x == x; }
  { return a.entries_ == b.entries_; }

 private:
  static std::string_view key_of(const Entry& e) noexcept { return std::string_view(e.first); }
  std::vector<Entry> entries_;
};

}  // namespace mervik::val
