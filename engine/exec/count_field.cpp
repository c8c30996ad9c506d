#include "engine/exec/count_field.hpp"

#include <fmt/format.h>

#include <limits>

#include "engine/expr/truthy.hpp"

namespace mervik::exec {

namespace {

// A count reads as a signed integer; it saturates rather than wrap.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t sum = a + b;
  return sum < a ? std::numeric_limits<std::uint64_t>::max() : sum;
}

}  // namespace

std::string CountFieldAccumulator::debug() const {
  return fmt::format("CountFieldAccumulator {{ count: {} }}", count_);
}

std::expected<void, Error> CountFieldAccumulator::update(val::Value value) {
  if (expr::is_truthy(value)) count_ = saturating_add(count_, 1);
  return {};
}

std::expected<void, Error> CountFieldAccumulator::update_batch(std::span<const val::Value> values) {
  std::uint64_t n = 0;
  for (const auto& v : values) n += expr::is_truthy(v) ? 1 : 0;
  count_ = saturating_add(count_, n);
  return {};
}

std::expected<void, Error> CountFieldAccumulator::merge(std::unique_ptr<Accumulator> other) {
  const auto* same = dynamic_cast<const CountFieldAccumulator*>(other.get());
  if (!same) return std::unexpected(incompatible_accumulators());
  count_ = saturating_add(count_, same->count_);
  return {};
}

std::expected<val::Value, Error> CountFieldAccumulator::evaluate() const {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return val::Value::from_int(static_cast<std::int64_t>(count_ > kMax ? kMax : count_));
}

std::unique_ptr<Accumulator> CountFieldAccumulator::clone_box() const {
  return std::make_unique<CountFieldAccumulator>(count_);
}

std::unique_ptr<Accumulator> CountField::create_accumulator() const {
  return std::make_unique<CountFieldAccumulator>();
}

std::unique_ptr<Accumulator> CountField::create_accumulator_with_args(
    std::span<const val::Value>) const {
  return create_accumulator();
}

}  // namespace mervik::exec
