#pragma once
// Early return of a failed Result: the decoders read many fields in a row, each of which can fail.

#include "engine/revision/revision_error.hpp"

// Evaluates `expr` (a Result); on failure returns its error from the enclosing function.
#define REVISION_TRY(expr)                                                 \
  do {                                                                     \
    auto revision_try_r_ = (expr);                                         \
    if (!revision_try_r_) {                                                \
      return ::mervik::revision::fail(std::move(revision_try_r_).error()); \
    }                                                                      \
  } while (0)

// Evaluates `expr` (a Result of a value); on success moves the value into `lhs`.
#define REVISION_TRY_ASSIGN(lhs, expr)                                     \
  do {                                                                     \
    auto revision_try_r_ = (expr);                                         \
    if (!revision_try_r_) {                                                \
      return ::mervik::revision::fail(std::move(revision_try_r_).error()); \
    }                                                                      \
    lhs = std::move(*revision_try_r_);                                     \
  } while (0)
