#include "engine/exec/binary_operator.hpp"

namespace mervik::exec {

BinaryOperator::BinaryOperator(Kind kind) : kind_(kind) {
  if (kind == Kind::NearestNeighbor) nn_ = std::make_unique<NearestNeighbor>();
}

BinaryOperator BinaryOperator::matches(MatchesOperator m) {
  BinaryOperator op(Kind::Matches);
  op.matches_ = m;
  return op;
}

BinaryOperator BinaryOperator::nearest_neighbor(NearestNeighbor nn) {
  BinaryOperator op(Kind::NearestNeighbor);
  *op.nn_ = nn;
  return op;
}

BinaryOperator::BinaryOperator(const BinaryOperator& other)
    : kind_(other.kind_),
      matches_(other.matches_),
      nn_(other.nn_ ? std::make_unique<NearestNeighbor>(*other.nn_) : nullptr) {}

BinaryOperator& BinaryOperator::operator=(const BinaryOperator& other) {
  if (this != &other) *this = BinaryOperator(other);
  return *this;
}

const MatchesOperator* BinaryOperator::as_matches() const noexcept {
  return kind_ == Kind::Matches ? &matches_ : nullptr;
}

const NearestNeighbor* BinaryOperator::as_nearest_neighbor() const noexcept {
  return kind_ == Kind::NearestNeighbor ? nn_.get() : nullptr;
}

bool operator==(const BinaryOperator& a, const BinaryOperator& b) {
  if (a.kind_ != b.kind_) return false;
  if (a.kind_ == BinaryOperator::Kind::Matches) return a.matches_ == b.matches_;
  if (a.kind_ == BinaryOperator::Kind::NearestNeighbor) {
    if (!a.nn_ || !b.nn_) return a.nn_ == b.nn_;  // moved-from
    return *a.nn_ == *b.nn_;
  }
  return true;
}

}  // namespace mervik::exec
