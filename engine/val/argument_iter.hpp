#pragma once
// ArgumentIter: the cursor over the arguments of one built-in function call. It owns every value
// it still holds: a look-ahead slot (empty or one value moved out of the list but not yet taken)
// and the arguments not yet moved out, in call order. Values are moved out one by one, never
// copied; whatever is left is dropped with the cursor.
//
// `position` is the 1-based number of the argument that will be taken next, used only in
// messages. Every take counts, whether the conversion that follows succeeds or not; a take that
// finds nothing left changes nothing. A cursor belongs to one call on one thread.

#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ctx/error.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

inline constexpr std::string_view kMissingArgumentMessage = "Missing an argument";

class ArgumentIter {
 public:
  explicit ArgumentIter(std::vector<Value> args) noexcept : args_(std::move(args)) {}
  ArgumentIter(const ArgumentIter&) = delete;
  ArgumentIter& operator=(const ArgumentIter&) = delete;

  // The untyped take: the look-ahead value if there is one, else the next argument, counted.
  // With nothing left: InvalidFunctionArguments naming `name`, "Missing an argument".
  std::expected<Value, Error> next(std::string_view name);

  // The same without the error: nothing when no argument is left (the cursor unchanged).
  std::optional<Value> try_next() noexcept;

  // Moves the next argument into the look-ahead slot unless the slot already holds one. False
  // when the slot is empty and no argument remains.
  bool look_ahead() noexcept;

  std::size_t position() const noexcept { return position_; }
  // Arguments not yet taken, the look-ahead value included.
  std::size_t remaining() const noexcept { return (slot_ ? 1 : 0) + (args_.size() - cursor_); }

 private:
  std::optional<Value> slot_;
  std::vector<Value> args_;
  std::size_t cursor_ = 0;  // arguments before it have been moved out
  std::size_t position_ = 1;
};

}  // namespace mervik::val
