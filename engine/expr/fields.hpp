#pragma once
// Fields: a projection (the fields of SELECT, RETURN and lookups): the VALUE form holding one
// selector, or a list of fields, each `*` or a selector. A Selector is an expression with an
// optional alias idiom.
//
// Text: a field is "*" or the expression [" AS " alias]; the list joined by ", "; the VALUE form
// "VALUE " expression [" AS " alias].

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/expr/idiom.hpp"

namespace mervik::expr {

struct Selector {
  ExprPtr expr;  // never null
  std::optional<Idiom> alias;

  friend bool operator==(const Selector& a, const Selector& b) noexcept;
  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;
};

class Field {
 public:
  struct All {};
  using Variant = std::variant<All, Selector>;

  Field(All a) : v_(a) {}                  // NOLINT
  Field(Selector s) : v_(std::move(s)) {}  // NOLINT

  const Variant& variant() const noexcept { return v_; }
  const Selector* selector() const noexcept { return std::get_if<Selector>(&v_); }

  friend bool operator==(const Field& a, const Field& b) noexcept;
  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;

 private:
  Variant v_;
};

class Fields {
 public:
  struct Value {
    Selector selector;
  };
  struct Select {
    std::vector<Field> fields;
  };
  using Variant = std::variant<Value, Select>;

  Fields(Value v) : v_(std::move(v)) {}   // NOLINT
  Fields(Select s) : v_(std::move(s)) {}  // NOLINT

  // SELECT VALUE id: the projection of a lookup that names none, giving the ids it reaches.
  static Fields value_id();
  // SELECT *.
  static Fields all();

  const Variant& variant() const noexcept { return v_; }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&v_);
  }

  friend bool operator==(const Fields& a, const Fields& b) noexcept;
  // The projection after SELECT: "VALUE expr [AS alias]" or the fields joined by ", ".
  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;
  bool references_parent() const noexcept;

 private:
  Variant v_;
};

}  // namespace mervik::expr
