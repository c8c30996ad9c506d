#pragma once
// The aggregate contracts of the function registry: an AggregateFunction makes Accumulators, one
// per group; the aggregate operator feeds an accumulator the group's argument values, merges
// partial accumulators of the same aggregate, and reads the group's value with `evaluate`.
//
// An accumulator is used by one task at a time. `merge` recognises an accumulator of its own
// type by its run-time type (dynamic_cast) and consumes the other accumulator in every case.
// `evaluate` leaves the state unchanged and may be called again.

#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/ctx/error.hpp"
#include "engine/val/kind.hpp"
#include "engine/val/value.hpp"

namespace mervik::exec {

class Accumulator {
 public:
  virtual ~Accumulator() = default;
  virtual std::string debug() const = 0;
  virtual std::expected<void, Error> update(val::Value value) = 0;
  virtual std::expected<void, Error> update_batch(std::span<const val::Value> values) = 0;
  virtual std::expected<void, Error> merge(std::unique_ptr<Accumulator> other) = 0;
  virtual std::expected<val::Value, Error> evaluate() const = 0;
  virtual void reset() = 0;
  virtual std::unique_ptr<Accumulator> clone_box() const = 0;
};

class AggregateFunction {
 public:
  virtual ~AggregateFunction() = default;
  virtual std::string debug() const = 0;
  virtual std::string_view name() const = 0;
  virtual std::unique_ptr<Accumulator> create_accumulator() const = 0;
  // The aggregate's constant extra arguments; most aggregates ignore them.
  virtual std::unique_ptr<Accumulator> create_accumulator_with_args(
      std::span<const val::Value> args) const = 0;
  virtual val::Kind return_kind() const = 0;
  virtual val::Kind return_kind_for(std::span<const val::Kind> args) const = 0;
};

// The error of merging accumulators of different aggregates.
Error incompatible_accumulators();

}  // namespace mervik::exec
