#pragma once
// Recurse and RecurseInstruction: the repetition bound and the optional instruction of a `Recurse`
// path part.
//
// `Recurse` is `Fixed` (an exact count) or `Range` (optional minimum, optional maximum), written
// "3", "1..3", "..3", "2.." or "..". `RecurseInstruction` is `Path`, `Collect` or `Shortest` (with
// its target expression), in this order, each with an `inclusive` flag, written after the bound
// as "+path", "+collect" or "+shortest=" target, then "+inclusive" when the flag is set.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/expr/expr.hpp"

namespace mervik::expr {

class Recurse {
 public:
  struct Fixed {
    std::uint32_t count = 0;
  };
  struct Range {
    std::optional<std::uint32_t> min;
    std::optional<std::uint32_t> max;
  };
  using Variant = std::variant<Fixed, Range>;

  Recurse(Fixed f) : v_(f) {}  // NOLINT
  Recurse(Range r) : v_(r) {}  // NOLINT

  const Variant& variant() const noexcept { return v_; }
  const Fixed* as_fixed() const noexcept { return std::get_if<Fixed>(&v_); }
  const Range* as_range() const noexcept { return std::get_if<Range>(&v_); }

  friend bool operator==(const Recurse& a, const Recurse& b) noexcept;
  void fmt_sql(std::string& out) const;

 private:
  Variant v_;
};

class RecurseInstruction {
 public:
  struct Path {
    bool inclusive = false;
  };
  struct Collect {
    bool inclusive = false;
  };
  struct Shortest {
    ExprPtr expects;  // never null
    bool inclusive = false;
  };
  using Variant = std::variant<Path, Collect, Shortest>;

  RecurseInstruction(Path p) : v_(p) {}                 // NOLINT
  RecurseInstruction(Collect c) : v_(c) {}              // NOLINT
  RecurseInstruction(Shortest s) : v_(std::move(s)) {}  // NOLINT

  const Variant& variant() const noexcept { return v_; }
  template <typename T>
  const T* get_if() const noexcept {
    return std::get_if<T>(&v_);
  }
  bool inclusive() const noexcept;

  static bool eq(const RecurseInstruction& a, const RecurseInstruction& b) noexcept;
  friend bool operator==(const RecurseInstruction& a, const RecurseInstruction& b) noexcept {
    return eq(a, b);
  }
  void fmt_sql(std::string& out, val::QueryTextFormat format = {}) const;

 private:
  Variant v_;
};

}  // namespace mervik::expr
