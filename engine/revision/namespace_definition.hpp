#pragma once
// The stored namespace, database and user definitions (revision 1 each).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/revision/catalog_parts.hpp"

namespace mervik::revision {

struct NamespaceDefinition {
  std::uint32_t namespace_id = 0;
  std::string name;
  std::optional<std::string> comment;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<NamespaceDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const NamespaceDefinition&, const NamespaceDefinition&) = default;
};

struct DatabaseDefinition {
  std::uint32_t namespace_id = 0;
  std::uint32_t database_id = 0;
  std::string name;
  std::optional<std::string> comment;
  std::optional<ChangeFeed> changefeed;
  bool strict = false;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<DatabaseDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const DatabaseDefinition&, const DatabaseDefinition&) = default;
};

struct UserDefinition {
  std::string name;
  std::string hash;
  std::string code;  // a second credential text written by DEFINE USER
  std::vector<std::string> roles;
  std::optional<DurationParts> token_duration;
  std::optional<DurationParts> session_duration;
  std::optional<std::string> comment;
  Base base = Base::Root;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<UserDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const UserDefinition&, const UserDefinition&) = default;
};

}  // namespace mervik::revision
