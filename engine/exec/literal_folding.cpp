#include "engine/exec/literal_folding.hpp"

#include "engine/exec/literal_exprs.hpp"

namespace mervik::exec {

namespace {

using val::Value;

std::optional<Value> fold(const PhysicalExpr* expr, int depth);

std::optional<val::Array> fold_list(const std::vector<PhysicalExprPtr>& exprs, int depth) {
  val::Array out;
  out.reserve(exprs.size());
  for (const auto& e : exprs) {
    auto v = fold(e.get(), depth + 1);
    if (!v) return std::nullopt;
    out.push_back(std::move(*v));
  }
  return out;
}

// A later entry with the same name replaces the earlier one.
std::optional<val::Object> fold_entries(const std::vector<ObjectLiteralExpr::Entry>& entries,
                                        int depth) {
  val::Object out;
  for (const auto& [name, e] : entries) {
    auto v = fold(e.get(), depth + 1);
    if (!v) return std::nullopt;
    out.insert(val::Strand(name), std::move(*v));
  }
  return out;
}

std::optional<val::RecordIdKey> fold_key(const RecordIdKeyLiteral& key, int depth) {
  if (const auto* n = std::get_if<std::int64_t>(&key.key)) return val::RecordIdKey(*n);
  if (const auto* s = std::get_if<val::Strand>(&key.key)) return val::RecordIdKey(*s);
  if (const auto* u = std::get_if<val::Uuid>(&key.key)) return val::RecordIdKey(*u);
  if (const auto* a = std::get_if<std::vector<PhysicalExprPtr>>(&key.key)) {
    auto items = fold_list(*a, depth);
    if (!items) return std::nullopt;
    return val::RecordIdKey(std::move(*items));
  }
  if (const auto* o = std::get_if<std::vector<ObjectLiteralExpr::Entry>>(&key.key)) {
    auto entries = fold_entries(*o, depth);
    if (!entries) return std::nullopt;
    return val::RecordIdKey(std::move(*entries));
  }
  return std::nullopt;  // range keys are not folded
}

std::optional<Value> fold(const PhysicalExpr* expr, int depth) {
  if (!expr || depth > kMaxFoldDepth) return std::nullopt;
  if (const Value* v = expr->constant_value()) return v->clone();
  if (const auto* a = dynamic_cast<const ArrayLiteralExpr*>(expr)) {
    auto items = fold_list(a->elements, depth);
    if (!items) return std::nullopt;
    return Value(std::move(*items));
  }
  if (const auto* s = dynamic_cast<const SetLiteralExpr*>(expr)) {
    val::VecSet set;
    for (const auto& e : s->elements) {
      auto v = fold(e.get(), depth + 1);
      if (!v) return std::nullopt;
      set.insert(std::move(*v));
    }
    return Value(std::move(set));
  }
  if (const auto* o = dynamic_cast<const ObjectLiteralExpr*>(expr)) {
    auto entries = fold_entries(o->entries, depth);
    if (!entries) return std::nullopt;
    return Value(std::move(*entries));
  }
  if (const auto* r = dynamic_cast<const RecordIdLiteralExpr*>(expr)) {
    auto key = fold_key(r->key, depth);
    if (!key) return std::nullopt;
    return Value(val::RecordId{r->table, std::move(*key)});
  }
  return std::nullopt;
}

}  // namespace

std::optional<val::Value> fold_literal_expression(const PhysicalExpr& expr) {
  return fold(&expr, 0);
}

}  // namespace mervik::exec
