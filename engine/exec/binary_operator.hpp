#pragma once
// BinaryOperator: the operator of a binary expression of the query language, 37 variants in
// this order. All but the last two carry nothing; `Matches` carries its reference number and
// boolean mode, `NearestNeighbor` its search parameters in a box of their own. Copying copies the
// payload (the box into a new box). Equality: same variant and equal payloads.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/revision/index_definition.hpp"

namespace mervik::exec {

// The boolean mode of a full-text match.
enum class MatchesMode : std::uint8_t { And, Or };

struct MatchesOperator {
  std::optional<std::uint8_t> rf;
  MatchesMode mode = MatchesMode::And;
  friend bool operator==(const MatchesOperator&, const MatchesOperator&) = default;
};

// The parameters of a k-nearest-neighbour comparison: K (a count and a distance), KTree (a
// count) or Approximate (a count and a search width).
struct NearestNeighbor {
  enum class Form : std::uint8_t { K, KTree, Approximate };
  Form form = Form::KTree;
  std::uint32_t k = 0;
  revision::Distance distance;  // K only
  std::uint32_t ef = 0;         // Approximate only
  friend bool operator==(const NearestNeighbor& a, const NearestNeighbor& b) {
    if (a.form != b.form || a.k != b.k) return false;
    if (a.form == Form::K) return a.distance == b.distance;
    if (a.form == Form::Approximate) return a.ef == b.ef;
    return true;
  }
};

class BinaryOperator {
 public:
  enum class Kind : std::uint8_t {
    Subtract,
    Add,
    Multiply,
    Divide,
    Remainder,
    Power,
    Equal,
    ExactEqual,
    NotEqual,
    AllEqual,
    AnyEqual,
    Or,
    And,
    NullCoalescing,
    TenaryCondition,
    LessThan,
    LessThanEqual,
    MoreThan,
    MoreThanEqual,
    Contain,
    NotContain,
    ContainAll,
    ContainAny,
    ContainNone,
    Inside,
    NotInside,
    AllInside,
    AnyInside,
    NoneInside,
    Outside,
    Intersects,
    Range,
    RangeInclusive,
    RangeSkip,
    RangeSkipInclusive,
    Matches,
    NearestNeighbor,
  };

  // An operator without payload; `Matches` with the default payload, `NearestNeighbor` with
  // default parameters.
  BinaryOperator(Kind kind = Kind::Equal);  // NOLINT: implicit, the kinds read as operators
  static BinaryOperator matches(MatchesOperator m);
  static BinaryOperator nearest_neighbor(NearestNeighbor nn);

  BinaryOperator(const BinaryOperator& other);
  BinaryOperator& operator=(const BinaryOperator& other);
  BinaryOperator(BinaryOperator&&) noexcept = default;
  BinaryOperator& operator=(BinaryOperator&&) noexcept = default;
  ~BinaryOperator() = default;

  Kind kind() const noexcept { return kind_; }
  // The payloads; null for the other kinds.
  const MatchesOperator* as_matches() const noexcept;
  const NearestNeighbor* as_nearest_neighbor() const noexcept;

  friend bool operator==(const BinaryOperator& a, const BinaryOperator& b);

 private:
  Kind kind_;
  MatchesOperator matches_;
  std::unique_ptr<NearestNeighbor> nn_;  // set exactly for NearestNeighbor
};

}  // namespace mervik::exec
