#include "engine/revision/access_text.hpp"

#include <array>

namespace mervik::revision {

std::string level_text(const AccessLevel& level) {
  switch (level.kind) {
    case AccessLevel::Kind::No:
      return "No";
    case AccessLevel::Kind::Root:
      return "/";
    case AccessLevel::Kind::Namespace:
      return "/ns:" + level.ns + "/";
    case AccessLevel::Kind::Database:
      return "/ns:" + level.ns + "/db:" + level.db + "/";
    case AccessLevel::Kind::Record:
      return "/ns:" + level.ns + "/db:" + level.db + "/id:" + level.id + "/";
  }
  return "No";
}

std::string_view config_kind_text(ConfigKind kind) {
  switch (kind) {
    case ConfigKind::GraphQL:
      return "GraphQL";
    case ConfigKind::Api:
      return "API";
    case ConfigKind::Default:
      return "Default";
  }
  return "Default";
}

std::string resource_kind_text(const ResourceKind& kind) {
  static constexpr std::array<std::string_view, 21> kNames = {
      "Any",      "Namespace", "Database", "Record",    "Table",  "Document", "Option",
      "Function", "Module",    "Analyzer", "Parameter", "Model",  "Event",    "Field",
      "Index",    "Access",    "Config",   "Api",       "Bucket", "Sequence", "Actor"};
  if (kind.kind == ResourceKind::Kind::Config) {
    return "Config::" + std::string(config_kind_text(kind.config));
  }
  return std::string(kNames[static_cast<std::size_t>(kind.kind)]);
}

std::string_view role_text(Role role) {
  switch (role) {
    case Role::Viewer:
      return "Viewer";
    case Role::Editor:
      return "Editor";
    case Role::Owner:
      return "Owner";
  }
  return "Viewer";
}

std::string actor_text(const AccessLevel& level, const ResourceKind& kind, std::string_view id,
                       const std::vector<Role>& roles) {
  std::string out = level_text(level) + resource_kind_text(kind) + "::" + std::string(id) + "(";
  for (std::size_t i = 0; i < roles.size(); ++i) {
    if (i) out += ", ";
    out += role_text(roles[i]);
  }
  out += ")";
  return out;
}

std::string resource_text(const AccessLevel& level, const ResourceKind& kind, std::string_view id) {
  return level_text(level) + resource_kind_text(kind) + ":\"" + std::string(id) + "\"";
}

}  // namespace mervik::revision
