#pragma once
// RecordId: a table name and a key. Ordered by table name (bytewise), then key.

#include <compare>
#include <string>

#include "engine/val/ordering.hpp"
#include "engine/val/record_id_key.hpp"
#include "engine/val/strand.hpp"

namespace mervik::val {

struct RecordId {
  Strand table;
  RecordIdKey key;

  static bool eq(const RecordId& a, const RecordId& b) noexcept {
    return a.table == b.table && RecordIdKey::eq(a.key, b.key);
  }
  static Ordering cmp(const RecordId& a, const RecordId& b) noexcept;
  static std::weak_ordering total_cmp(const RecordId& a, const RecordId& b) noexcept;
  friend bool operator==(const RecordId& a, const RecordId& b) noexcept { return eq(a, b); }

  // The table (bare or between backticks), ":" and the key: "item:abc", "item:`123`".
  void fmt_sql(std::string& out, QueryTextFormat format = {}) const;
  std::string to_sql() const;
};

}  // namespace mervik::val
