#pragma once
// Builders for the path tests: values, paths written in a small notation, test expressions that
// evaluate through a function, and path services that answer from tables.
//
// Path notation: a leading name or ".name" is a field, "[3]" / "[-1]" / "[1.9]" an index literal,
// "[*]" or ".*" All, "[$]" Last, "[^]" First, ".?" Optional, "..." Flatten, "@" Doc, ".@"
// RepeatRecurse, ".name()" a method without arguments.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/expr/idiom.hpp"
#include "engine/expr/lookup.hpp"
#include "engine/expr/number_literal.hpp"
#include "engine/expr/path_env.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr::test {

using val::Value;

inline Value I(std::int64_t i) {
  return Value::from_int(i);
}
inline Value F(double f) {
  return Value::from_float(f);
}
inline Value S(std::string_view s) {
  return Value::from_string(s);
}
inline Value A(std::vector<Value> v) {
  return Value(val::Array(std::move(v)));
}
inline Value SetOf(std::vector<Value> v) {
  return Value(val::VecSet::from_values(std::move(v)));
}
inline Value O(std::vector<std::pair<std::string_view, Value>> entries) {
  val::Object o;
  for (auto& [k, v] : entries) o.insert(val::Strand(k), std::move(v));
  return Value(std::move(o));
}
inline Value N() {
  return Value();
}
// `v` inside a one-element array, without copying it.
inline Value Wrap(Value v) {
  val::Array a;
  a.push_back(std::move(v));
  return Value(std::move(a));
}
inline Value Nul() {
  return Value(val::Null{});
}
inline Value Rid(std::string_view table, val::RecordIdKey key) {
  return Value(val::RecordId{val::Strand(table), std::move(key)});
}
inline Value Rng(val::Bound<Value> s, val::Bound<Value> e) {
  return Value(val::Range(std::move(s), std::move(e)));
}

inline std::vector<Part> P(std::string_view text) {
  std::vector<Part> parts;
  std::size_t i = 0;
  auto ident = [&]() {
    std::size_t start = i;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
      ++i;
    return std::string(text.substr(start, i - start));
  };
  while (i < text.size()) {
    if (text.substr(i, 3) == "...") {
      parts.emplace_back(Part::Flatten{});
      i += 3;
    } else if (text[i] == '@') {
      parts.emplace_back(Part::Doc{});
      ++i;
    } else if (text[i] == '[') {
      const std::size_t close = text.find(']', i);
      const std::string inner(text.substr(i + 1, close - i - 1));
      i = close + 1;
      if (inner == "*") {
        parts.emplace_back(Part::All{});
      } else if (inner == "$") {
        parts.emplace_back(Part::Last{});
      } else if (inner == "^") {
        parts.emplace_back(Part::First{});
      } else if (inner.find('.') != std::string::npos) {
        parts.emplace_back(
            Part::Value{make_number_literal(val::Number::from_float(std::stod(inner)))});
      } else {
        parts.push_back(Part::index(std::stoll(inner)));
      }
    } else if (text[i] == '.') {
      ++i;
      if (text[i] == '*') {
        parts.emplace_back(Part::All{});
        ++i;
      } else if (text[i] == '?') {
        parts.emplace_back(Part::Optional{});
        ++i;
      } else if (text[i] == '@') {
        parts.emplace_back(Part::RepeatRecurse{});
        ++i;
      } else {
        std::string name = ident();
        if (text.substr(i, 2) == "()") {
          parts.emplace_back(Part::Method{val::Strand(name), {}});
          i += 2;
        } else {
          parts.push_back(Part::field(name));
        }
      }
    } else {
      parts.push_back(Part::field(ident()));
    }
  }
  return parts;
}

inline Idiom Path(std::string_view text) {
  return Idiom(P(text));
}
inline std::vector<Part> Ps(std::initializer_list<Part> parts) {
  return parts;
}

using EvalFn = std::function<std::expected<Value, Error>(const CurrentDocument*, const Value*)>;

// An expression with a fixed text that evaluates through a function of the document and $parent.
class TestExpr final : public Expr {
 public:
  TestExpr(std::string text, EvalFn fn, bool parent)
      : text_(std::move(text)), fn_(std::move(fn)), parent_(parent) {}
  void fmt_sql(std::string& out, val::QueryTextFormat = {}) const override { out += text_; }
  bool eq(const Expr& other) const noexcept override {
    const auto* o = dynamic_cast<const TestExpr*>(&other);
    return o != nullptr && o->text_ == text_;
  }
  bool references_parent() const noexcept override { return parent_; }
  std::expected<Value, Error> eval(const CurrentDocument* doc, const Value* parent) const {
    return fn_(doc, parent);
  }

 private:
  std::string text_;
  EvalFn fn_;
  bool parent_;
};

inline ExprPtr E(std::string text, EvalFn fn = nullptr, bool parent = false) {
  return std::make_shared<TestExpr>(std::move(text), std::move(fn), parent);
}

// A condition on the current document's field `field`.
inline ExprPtr FieldIs(std::string text, std::string field,
                       std::function<bool(const Value&)> pred) {
  return E(std::move(text),
           [field, pred](const CurrentDocument* doc, const Value*) -> std::expected<Value, Error> {
             const Value* v = doc->value->get_if<val::Object>()
                                  ? doc->value->get_if<val::Object>()->get(field)
                                  : nullptr;
             return Value(v != nullptr && pred(*v));
           });
}
// A condition on the current document's value itself.
inline ExprPtr ValueIs(std::string text, std::function<bool(const Value&)> pred) {
  return E(std::move(text),
           [pred](const CurrentDocument* doc, const Value*) -> std::expected<Value, Error> {
             return Value(pred(*doc->value));
           });
}
inline ExprPtr Const(std::string text, Value v) {
  return E(std::move(text),
           [v](const CurrentDocument*, const Value*) -> std::expected<Value, Error> { return v; });
}
inline ExprPtr Fails(std::string text, Error e) {
  return E(std::move(text),
           [e](const CurrentDocument*, const Value*) -> std::expected<Value, Error> {
             return std::unexpected(e);
           });
}

inline bool gt(const Value& v, std::int64_t n) {
  const auto* x = v.get_if<val::Number>();
  return x != nullptr && x->as_int() != nullptr && *x->as_int() > n;
}

// Services answering from tables: records by id text, lookups by source id text; methods "len"
// (array or string length) and "tag" (the receiver's kind); everything evaluated is counted.
class TestServices final : public PathServices {
 public:
  std::map<std::string, Value> records;
  std::map<std::string, Value> lookups;
  mutable int computed = 0;
  mutable int methods = 0;
  mutable int reads = 0;

  std::expected<Value, Error> compute(const Expr& expr, const CurrentDocument* doc,
                                      const Value* parent) const override {
    ++computed;
    return dynamic_cast<const TestExpr&>(expr).eval(doc, parent);
  }
  std::expected<Value, Error> run_method(Value receiver, std::string_view name, std::vector<Value>,
                                         const CurrentDocument*) const override {
    ++methods;
    if (name == "len") {
      if (const auto* a = receiver.get_if<val::Array>())
        return I(static_cast<std::int64_t>(a->size()));
      if (const auto* s = receiver.get_if<val::Strand>())
        return I(static_cast<std::int64_t>(s->size()));
      return I(0);
    }
    if (name == "tag") return S(receiver.kind_of());
    return std::unexpected(Error::invalid_function(std::string(name), "no such method"));
  }
  std::expected<Value, Error> invoke(const val::Closure&, std::vector<Value> args) const override {
    return A(std::move(args));
  }
  std::expected<Value, Error> select_record(const val::RecordId& id) const override {
    ++reads;
    auto it = records.find(id.to_sql());
    return it == records.end() ? A({}) : A({it->second});
  }
  std::expected<Value, Error> select_lookup(const val::RecordId& from, const Lookup&,
                                            const CurrentDocument*) const override {
    ++reads;
    auto it = lookups.find(from.to_sql());
    return it == lookups.end() ? A({}) : it->second;
  }
};

inline std::string show(const std::expected<Value, Error>& r) {
  return r ? r->to_sql() : "error: " + r.error().message();
}

}  // namespace mervik::expr::test
