#pragma once
// compute_idiom: the value of a path expression. What the path starts from: the value of a
// leading `Start` part's expression (the rest of the path applied to it), else the current
// document's value (the whole path applied to it), else nothing: without a document, only the
// path from its first method call on is applied, to NONE, and every part before it is skipped
// unevaluated.

#include <expected>

#include "engine/ctx/error.hpp"
#include "engine/expr/current_document.hpp"
#include "engine/expr/idiom.hpp"
#include "engine/expr/path_env.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

std::expected<val::Value, Error> compute_idiom(const Idiom& idiom, const PathEnv& env,
                                               const CurrentDocument* doc);

}  // namespace mervik::expr
