#pragma once
// Lookup: a graph or reference traversal step of a path ("->knows->person", "<~post"), the boxed
// payload of a `Lookup` part. Fields in declaration order: kind, expr (projection), only, what
// (subjects), cond, split, group, order, limit, start, alias. Absent optional expressions are
// null `ExprPtr`s.
//
// Text: the arrow ("<-", "->", "<->" for graph In, Out, Both; "<~" for references), then either
// the short form (one plain subject, or "?" for none) when the lookup has nothing but its
// subjects, or the parenthesised long form "(" [SELECT fields FROM [ONLY ]] subjects [WHERE ...]
// [SPLIT ON ...] [GROUP ...] [ORDER BY ...] [LIMIT ...] [START ...] [AS alias] ")".
//
// Equality: all eleven fields equal, subjects and clause lists element by element.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/expr/fields.hpp"
#include "engine/expr/part.hpp"
#include "engine/expr/record_id_key_lit.hpp"

namespace mervik::expr {

enum class Dir : std::uint8_t { In, Out, Both };

class LookupKind {
 public:
  struct Graph {
    Dir dir = Dir::Out;
  };
  struct Reference {};

  static LookupKind graph(Dir dir) noexcept { return LookupKind(Graph{dir}); }
  static LookupKind reference() noexcept { return LookupKind(Reference{}); }

  bool is_reference() const noexcept { return std::holds_alternative<Reference>(v_); }
  const Graph* as_graph() const noexcept { return std::get_if<Graph>(&v_); }
  // "<-", "->", "<->" or "<~".
  std::string_view arrow() const noexcept;

  friend bool operator==(const LookupKind& a, const LookupKind& b) noexcept;

 private:
  explicit LookupKind(std::variant<Graph, Reference> v) : v_(v) {}
  std::variant<Graph, Reference> v_;
};

class LookupSubject {
 public:
  struct Table {
    val::Strand table;
    std::optional<std::string> referencing_field;
  };
  struct Range {
    val::Strand table;
    RecordIdKeyRangeLit range;
    std::optional<std::string> referencing_field;
  };
  using Variant = std::variant<Table, Range>;

  LookupSubject(Table t) : v_(std::move(t)) {}  // NOLINT
  LookupSubject(Range r) : v_(std::move(r)) {}  // NOLINT

  const Variant& variant() const noexcept { return v_; }
  const val::Strand& table() const noexcept;
  const std::optional<std::string>& referencing_field() const noexcept;
  const Range* as_range() const noexcept { return std::get_if<Range>(&v_); }

  friend bool operator==(const LookupSubject& a, const LookupSubject& b) noexcept;
  // The table as an identifier, ":" and the key range for a range, " FIELD " and the referencing
  // field when present.
  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;

 private:
  Variant v_;
};

// One ORDER BY item: the ordered path and its COLLATE, NUMERIC and direction flags (direction set
// means ascending).
struct Order {
  Idiom value;
  bool collate = false;
  bool numeric = false;
  bool direction = true;

  friend bool operator==(const Order& a, const Order& b) noexcept;
  // The idiom, then " COLLATE", " NUMERIC", " DESC" as they apply.
  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;
};

// ORDER BY: RAND(), or a list of items.
class Ordering {
 public:
  struct Random {};
  using OrderList = std::vector<Order>;

  Ordering(Random r) : v_(r) {}                      // NOLINT
  Ordering(OrderList list) : v_(std::move(list)) {}  // NOLINT

  bool is_random() const noexcept { return std::holds_alternative<Random>(v_); }
  const OrderList* order_list() const noexcept { return std::get_if<OrderList>(&v_); }

  friend bool operator==(const Ordering& a, const Ordering& b) noexcept;

 private:
  std::variant<Random, OrderList> v_;
};

class Lookup {
 public:
  LookupKind kind = LookupKind::graph(Dir::Out);
  std::optional<Fields> expr;
  bool only = false;
  std::vector<LookupSubject> what;
  ExprPtr cond;
  std::optional<std::vector<Idiom>> split;
  // An empty list is GROUP ALL.
  std::optional<std::vector<Idiom>> group;
  std::optional<Ordering> order;
  ExprPtr limit;
  ExprPtr start;
  std::optional<Idiom> alias;

  static bool eq(const Lookup& a, const Lookup& b) noexcept;
  friend bool operator==(const Lookup& a, const Lookup& b) noexcept { return eq(a, b); }

  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;
  std::string to_sql() const;
  bool references_parent() const noexcept;
};

}  // namespace mervik::expr
