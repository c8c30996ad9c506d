#include "engine/val/argument_iter.hpp"

#include <string>

namespace mervik::val {

std::optional<Value> ArgumentIter::try_next() noexcept {
  std::optional<Value> out;
  if (slot_) {
    out.swap(slot_);
  } else if (cursor_ < args_.size()) {
    out.emplace(std::move(args_[cursor_]));
    ++cursor_;
  } else {
    return out;
  }
  ++position_;
  return out;
}

std::expected<Value, Error> ArgumentIter::next(std::string_view name) {
  if (std::optional<Value> v = try_next()) return std::move(*v);
  return std::unexpected(
      Error::invalid_function_arguments(std::string(name), std::string(kMissingArgumentMessage)));
}

bool ArgumentIter::look_ahead() noexcept {
  if (slot_) return true;
  if (cursor_ == args_.size()) return false;
  slot_.emplace(std::move(args_[cursor_]));
  ++cursor_;
  return true;
}

}  // namespace mervik::val
