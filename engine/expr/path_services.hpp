#pragma once
// PathServices: what a path read, write or delete needs of other subsystems on its way:
// expression evaluation (filter conditions, computed indexes, method arguments, recursion
// targets), built-in method calls, closure calls, and the SELECTs that read a linked record or
// follow a graph or reference lookup through the statement's transaction.
//
// Those subsystems implement this interface. Until they are present, `unavailable_path_services`
// answers every call with an Unimplemented error naming what is missing, so a path that needs
// them fails plainly instead of giving a made-up result. Paths that need none of them (fields,
// number-literal indexes, `*`, first/last, destructuring, optional steps, plain recursion) work
// without any service.
//
// Implementations must be safe to call from the thread running the path operation; the path code
// calls them one at a time.

#include <expected>
#include <string_view>
#include <vector>

#include "engine/ctx/error.hpp"
#include "engine/expr/current_document.hpp"
#include "engine/expr/expr.hpp"
#include "engine/val/value.hpp"

namespace mervik::expr {

class Lookup;

class PathServices {
 public:
  virtual ~PathServices() = default;

  // `Expr::compute` of `expr` against `doc` (null: no current document), its outcome taken as a
  // plain value: a value or a RETURN's value as it is, BREAK and CONTINUE as InvalidControlFlow,
  // an error as it is. `parent`, when not null, is bound as $parent in a child of the context.
  virtual std::expected<val::Value, Error> compute(const Expr& expr, const CurrentDocument* doc,
                                                   const val::Value* parent) const = 0;

  // `fnc::run_method`: calls the built-in method `name` on `receiver` with `args`. A method that
  // does not exist fails with InvalidFunction.
  virtual std::expected<val::Value, Error> run_method(val::Value receiver, std::string_view name,
                                                      std::vector<val::Value> args,
                                                      const CurrentDocument* doc) const = 0;

  // `Closure::invoke`: calls a closure value with `args`.
  virtual std::expected<val::Value, Error> invoke(const val::Closure& closure,
                                                  std::vector<val::Value> args) const = 0;

  // The result of SELECT * FROM `id` (an array of rows; empty when there is no such record), run
  // with no current document.
  virtual std::expected<val::Value, Error> select_record(const val::RecordId& id) const = 0;

  // The result of the SELECT that a lookup part runs from `from`: projection `lookup.expr` or
  // VALUE id (`Fields::value_id`), source the record's edges or references of `lookup.kind` into
  // `lookup.what`, and the lookup's condition, split, group, order, limit and start; not ONLY.
  virtual std::expected<val::Value, Error> select_lookup(const val::RecordId& from,
                                                         const Lookup& lookup,
                                                         const CurrentDocument* doc) const = 0;
};

// Services whose subsystems are not present: every call fails with Unimplemented.
const PathServices& unavailable_path_services() noexcept;

}  // namespace mervik::expr
