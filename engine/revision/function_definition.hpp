#pragma once
// Stored definitions of functions (written at revision 3, read at 1 to 3), modules, sequences,
// buckets and machine-learning models (revision 1 each).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/revision/catalog_parts.hpp"

namespace mervik::revision {

struct FunctionDefinition {
  std::string name;
  std::vector<std::pair<std::string, KindBytes>> args;
  std::string block;  // the body as query-language text of a block
  std::optional<std::string> comment;
  Permission permissions = Permission::full();
  std::optional<KindBytes> returns;
  AuthLimit auth_limit = AuthLimit::root_owner();  // revision 1 reads root, "Owner"
  std::optional<std::string> graphql_alias;
  std::optional<std::string> graphql_deprecated;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<FunctionDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const FunctionDefinition&, const FunctionDefinition&) = default;
};

struct ModuleExecutable {
  enum class Kind : std::uint8_t { Mervikism = 0, RedeZozuvezade = 1 };
  Kind kind = Kind::Mervikism;
  // The engine's own format: a file in a bucket.
  std::string bucket;
  std::string key;
  // A published package.
  std::string organisation;
  std::string package;
  std::uint32_t major = 0, minor = 0, patch = 0;
  friend bool operator==(const ModuleExecutable&, const ModuleExecutable&) = default;
};

struct ModuleDefinition {
  std::optional<std::string> name;
  std::optional<std::string> comment;
  Permission permissions = Permission::full();
  ModuleExecutable executable;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<ModuleDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const ModuleDefinition&, const ModuleDefinition&) = default;
};

struct SequenceDefinition {
  std::string name;
  std::uint32_t batch = 0;
  std::int64_t start = 0;
  std::optional<DurationParts> timeout;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<SequenceDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const SequenceDefinition&, const SequenceDefinition&) = default;
};

struct BucketDefinition {
  std::optional<std::uint32_t> id;
  std::string name;
  std::optional<std::string> backend;
  Permission permissions = Permission::full();
  bool readonly = false;
  std::optional<std::string> comment;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<BucketDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const BucketDefinition&, const BucketDefinition&) = default;
};

struct MlModelDefinition {
  std::string hash;
  std::string name;
  std::string version;
  std::optional<std::string> comment;
  Permission permissions = Permission::full();

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<MlModelDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const MlModelDefinition&, const MlModelDefinition&) = default;
};

}  // namespace mervik::revision
