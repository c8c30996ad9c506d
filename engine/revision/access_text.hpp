#pragma once
// Fixed text forms of access levels, resource kinds, configuration kinds and roles, and the actor
// and resource descriptions composed from them. Plain concatenations: nothing is escaped.
//
// These serve the access-control types, which do not exist yet; the small enums here mirror
// their declaration order and can be replaced by them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mervik::revision {

struct AccessLevel {
  enum class Kind : std::uint8_t { No, Root, Namespace, Database, Record };
  Kind kind = Kind::No;
  std::string ns, db, id;
};

enum class ConfigKind : std::uint8_t { GraphQL, Api, Default };

struct ResourceKind {
  enum class Kind : std::uint8_t {
    Any,
    Namespace,
    Database,
    Record,
    Table,
    Document,
    Option,
    Function,
    Module,
    Analyzer,
    Parameter,
    Model,
    Event,
    Field,
    Index,
    Access,
    Config,
    Api,
    Bucket,
    Sequence,
    Actor,
  };
  Kind kind = Kind::Any;
  ConfigKind config = ConfigKind::Default;  // only for Config
};

enum class Role : std::uint8_t { Viewer, Editor, Owner };

// "No", "/", "/ns:" ns "/", "/ns:" ns "/db:" db "/", "/ns:" ns "/db:" db "/id:" id "/".
std::string level_text(const AccessLevel& level);
std::string_view config_kind_text(ConfigKind kind);
// "Config::" followed by the configuration kind for Config.
std::string resource_kind_text(const ResourceKind& kind);
std::string_view role_text(Role role);

// Level, kind, "::", identifier, "(" roles joined by ", " ")".
std::string actor_text(const AccessLevel& level, const ResourceKind& kind, std::string_view id,
                       const std::vector<Role>& roles);
inline constexpr std::string_view kAnonymousActor = "Actor::Anonymous";
// Level, kind, ":", the identifier in double quotation marks.
std::string resource_text(const AccessLevel& level, const ResourceKind& kind, std::string_view id);

}  // namespace mervik::revision
