#pragma once
// CountField: the aggregate "count" with an argument: counts the rows whose argument value is
// truthy (`expr::is_truthy`). Its accumulator never fails, except when merged with an accumulator
// of another aggregate ("Cannot merge incompatible accumulators"; the count is then unchanged).

#include <cstdint>

#include "engine/exec/aggregate_function.hpp"

namespace mervik::exec {

class CountFieldAccumulator final : public Accumulator {
 public:
  CountFieldAccumulator() = default;
  explicit CountFieldAccumulator(std::uint64_t count) : count_(count) {}

  std::uint64_t count() const noexcept { return count_; }

  // "CountFieldAccumulator { count: N }"
  std::string debug() const override;
  std::expected<void, Error> update(val::Value value) override;
  std::expected<void, Error> update_batch(std::span<const val::Value> values) override;
  std::expected<void, Error> merge(std::unique_ptr<Accumulator> other) override;
  // The count as an integer.
  std::expected<val::Value, Error> evaluate() const override;
  void reset() override { count_ = 0; }
  std::unique_ptr<Accumulator> clone_box() const override;

 private:
  std::uint64_t count_ = 0;
};

class CountField final : public AggregateFunction {
 public:
  std::string debug() const override { return "CountField"; }
  std::string_view name() const override { return "count"; }
  std::unique_ptr<Accumulator> create_accumulator() const override;
  std::unique_ptr<Accumulator> create_accumulator_with_args(
      std::span<const val::Value> args) const override;
  val::Kind return_kind() const override { return val::Kind::Int{}; }
  val::Kind return_kind_for(std::span<const val::Kind>) const override { return return_kind(); }
};

}  // namespace mervik::exec
