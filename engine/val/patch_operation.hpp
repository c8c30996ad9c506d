#pragma once
// Operation: one patch operation of a value diff or patch, with its object form.
//
// Kinds, in this order: add (path, value), remove (path), replace (path, value), change (path,
// value: a String of text-patch text for the string at the path), copy (path, from), move
// (path, from), test (path, value).
//
// Paths are lists of segments: object keys, and array positions in decimal digits. Their text
// puts "/" before every segment ("a", "0" is "/a/0"; the empty path is ""). As an object an
// operation reads { from, op, path, value } with only the entries its kind has.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/val/value.hpp"

namespace mervik::val {

using PatchPath = std::vector<Strand>;

struct Operation {
  enum class Kind : std::uint8_t { Add, Remove, Replace, Change, Copy, Move, Test };

  Kind kind = Kind::Add;
  PatchPath path;
  PatchPath from;  // copy and move
  Value value;     // add, replace, change and test

  // "add", "remove", "replace", "change", "copy", "move", "test".
  static std::string_view kind_name(Kind kind) noexcept;
  // The object form; the operation's value is moved in.
  Value into_value() &&;
};

std::string path_text(const PatchPath& path);
// Every leading "/" dropped, then the rest split at each "/", empty segments kept; a text that
// is empty after the leading slashes is the empty path.
PatchPath parse_path_text(std::string_view text);

// The operations as an Array of their objects, in order.
Value operations_into_value(std::vector<Operation> operations);

}  // namespace mervik::val
