#pragma once
// ExperimentalTarget: an engine feature that runs only when the datastore's capabilities enable
// it: files ("files"), mervikism ("mervikism"), gql ("gql"), in this order.
//
// The capabilities hold two target settings, `allow_experimental` and `deny_experimental`, each
// unset, all targets, or a set of targets. A target is enabled exactly when the allow setting
// covers it and the deny setting does not: unset covers nothing, so nothing is enabled until
// allowed, and deny wins over allow. The test allocates nothing and cannot fail.
//
// `ExperimentalCapabilities` is the part of the execution context's capabilities that the test
// reads; the context hands it to the built-in function dispatchers, which refuse a call of a
// disabled feature (the "file::" functions need files) with
// "Experimental feature {target} is not enabled" inside their own error for the function.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace mervik::val {

enum class ExperimentalTarget : std::uint8_t { Files, Mervikism, Gql };

// "files", "mervikism", "gql".
std::string_view experimental_target_text(ExperimentalTarget target) noexcept;

// "Experimental feature {text} is not enabled".
std::string experimental_not_enabled_message(ExperimentalTarget target);

// One target setting: unset, all targets, or the targets listed.
class ExperimentalTargets {
 public:
  constexpr ExperimentalTargets() noexcept = default;  // unset
  static constexpr ExperimentalTargets all() noexcept { return ExperimentalTargets(Mode::All, 0); }
  static constexpr ExperimentalTargets of(
      std::initializer_list<ExperimentalTarget> targets) noexcept {
    std::uint8_t mask = 0;
    for (ExperimentalTarget t : targets) mask = static_cast<std::uint8_t>(mask | bit(t));
    return ExperimentalTargets(Mode::Some, mask);
  }

  constexpr bool is_unset() const noexcept { return mode_ == Mode::Unset; }
  constexpr bool covers(ExperimentalTarget target) const noexcept {
    switch (mode_) {
      case Mode::Unset:
        return false;
      case Mode::All:
        return true;
      case Mode::Some:
        return (mask_ & bit(target)) != 0;
    }
    return false;
  }

 private:
  enum class Mode : std::uint8_t { Unset, All, Some };
  constexpr ExperimentalTargets(Mode mode, std::uint8_t mask) noexcept : mode_(mode), mask_(mask) {}
  static constexpr std::uint8_t bit(ExperimentalTarget t) noexcept {
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(t));
  }
  Mode mode_ = Mode::Unset;
  std::uint8_t mask_ = 0;
};

struct ExperimentalCapabilities {
  ExperimentalTargets allow_experimental;
  ExperimentalTargets deny_experimental;

  constexpr bool allows_experimental(ExperimentalTarget target) const noexcept {
    return allow_experimental.covers(target) && !deny_experimental.covers(target);
  }
};

}  // namespace mervik::val
