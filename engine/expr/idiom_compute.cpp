#include "engine/expr/idiom_compute.hpp"

#include "engine/expr/value_get.hpp"

namespace mervik::expr {

std::expected<val::Value, Error> compute_idiom(const Idiom& idiom, const PathEnv& env,
                                               const CurrentDocument* doc) {
  const std::span<const Part> parts = idiom.parts;
  if (!parts.empty()) {
    if (const auto* start = parts.front().get_if<Part::Start>()) {
      const val::Number* n = start->expr->number_literal();
      auto value = n != nullptr ? std::expected<val::Value, Error>(val::Value(*n))
                                : env.services.compute(*start->expr, doc, nullptr);
      if (!value) return value;
      return get(*value, env, doc, parts.subspan(1));
    }
  }
  if (doc != nullptr) return get(*doc->value, env, doc, parts);
  std::size_t first_method = parts.size();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].is<Part::Method>()) {
      first_method = i;
      break;
    }
  }
  return get(val::Value(), env, nullptr, parts.subspan(first_method));
}

}  // namespace mervik::expr
