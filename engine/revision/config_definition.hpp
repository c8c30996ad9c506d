#pragma once
// Stored database configurations (revision 1; the GraphQL settings written at revision 3, read
// at 1 to 3), API definitions (written at revision 2, read at 1 and 2), parameters (revision 1)
// and the build state of an index (written at revision 4, read at 1 to 4).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/revision/catalog_parts.hpp"
#include "engine/val/value.hpp"

namespace mervik::revision {

struct MiddlewareDefinition {
  std::string name;
  std::vector<val::Value> args;
  friend bool operator==(const MiddlewareDefinition&, const MiddlewareDefinition&) = default;
};

struct ApiConfigDefinition {
  std::vector<MiddlewareDefinition> middleware;
  Permission permissions = Permission::full();

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<ApiConfigDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const ApiConfigDefinition&, const ApiConfigDefinition&) = default;
};

// Tables or functions exposed to GraphQL: 0 None, 1 Auto, 2 Include(names), 3 Exclude(names).
struct GraphQLSelector {
  std::uint32_t kind = 1;
  std::vector<std::string> names;
  friend bool operator==(const GraphQLSelector&, const GraphQLSelector&) = default;
};

struct GraphQLConfig {
  GraphQLSelector tables;
  GraphQLSelector functions;
  std::optional<std::uint32_t> depth_limit;
  std::optional<std::uint32_t> complexity_limit;
  std::uint32_t introspection = 0;  // 0 Auto, 1 None
  friend bool operator==(const GraphQLConfig&, const GraphQLConfig&) = default;
};

struct ConfigDefinition {
  enum class Kind : std::uint8_t { Default = 0, GraphQL = 1, Api = 2 };
  Kind kind = Kind::Default;
  std::optional<std::string> default_namespace;  // Default
  std::optional<std::string> default_database;   // Default
  GraphQLConfig graphql;                         // GraphQL
  ApiConfigDefinition api;                       // Api

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<ConfigDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const ConfigDefinition&, const ConfigDefinition&) = default;
};

struct ApiActionDefinition {
  std::vector<std::uint32_t> methods;  // 0 delete, 1 get, 2 patch, 3 post, 4 put, 5 trace
  ExprText action;
  ApiConfigDefinition config;
  friend bool operator==(const ApiActionDefinition&, const ApiActionDefinition&) = default;
};

struct ApiDefinition {
  std::string path;  // "/" and the segments joined by "/"; parsed by the API layer
  std::vector<ApiActionDefinition> actions;
  std::optional<ExprText> fallback;
  ApiConfigDefinition config;
  std::optional<std::string> comment;
  AuthLimit auth_limit = AuthLimit::root_owner();  // revision 1 reads root, "Owner"

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<ApiDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const ApiDefinition&, const ApiDefinition&) = default;
};

struct ParamDefinition {
  std::string name;
  val::Value value;
  std::optional<std::string> comment;
  Permission permissions = Permission::full();

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<ParamDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const ParamDefinition&, const ParamDefinition&) = default;
};

struct IndexBuildState {
  std::uint64_t generation = 0;
  std::uint32_t phase = 0;  // 0 to 3
  std::optional<Uuid16> owner;
  std::uint64_t aux_counter = 0;
  bool scan_complete = false;
  InstantParts updated_at;
  std::optional<InstantParts> heartbeat_at;    // from revision 3
  std::optional<std::string> error;            // from revision 2
  std::optional<std::uint32_t> report_status;  // from revision 3; 0 to 5
  std::optional<std::uint64_t> initial;        // from revision 3
  std::optional<std::uint64_t> updated;        // from revision 3
  std::optional<std::uint64_t> pending;        // from revision 3
  std::optional<val::RecordIdKey> checkpoint;  // from revision 4

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<IndexBuildState> deserialize_revisioned(Reader& in);
  friend bool operator==(const IndexBuildState&, const IndexBuildState&) = default;
};

}  // namespace mervik::revision
