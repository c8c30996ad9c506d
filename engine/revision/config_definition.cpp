#include "engine/revision/config_definition.hpp"

#include "engine/revision/try.hpp"
#include "engine/revision/value_codec.hpp"

namespace mervik::revision {

namespace {

Result<MiddlewareDefinition> read_middleware(Reader& in) {
  REVISION_TRY(expect_revision(in, "MiddlewareDefinition", 1, 1));
  MiddlewareDefinition m;
  REVISION_TRY_ASSIGN(m.name, read_text(in));
  REVISION_TRY_ASSIGN(m.args, read_sequence(in, read_value));
  return m;
}

void write_selector(Buffer& out, const GraphQLSelector& s) {
  write_plain_enum(out, s.kind);
  if (s.kind >= 2) write_name_list(out, s.names);
}

Result<GraphQLSelector> read_selector(Reader& in, std::string_view name) {
  GraphQLSelector s;
  REVISION_TRY_ASSIGN(s.kind, read_plain_enum(in, name, 4));
  if (s.kind >= 2) REVISION_TRY_ASSIGN(s.names, read_name_list(in));
  return s;
}

Result<std::optional<std::uint32_t>> read_option_u32(Reader& in) {
  return read_option(in, read_varint_u32);
}

void write_option_u32(Buffer& out, const std::optional<std::uint32_t>& v) {
  write_option_flag(out, v.has_value());
  if (v) write_varint(out, *v);
}

Result<ApiActionDefinition> read_action(Reader& in) {
  REVISION_TRY(expect_revision(in, "ApiActionDefinition", 1, 1));
  ApiActionDefinition a;
  REVISION_TRY_ASSIGN(
      a.methods, read_sequence(in, [](Reader& r) { return read_plain_enum(r, "ApiMethod", 6); }));
  REVISION_TRY_ASSIGN(a.action, read_text(in));
  REVISION_TRY_ASSIGN(a.config, ApiConfigDefinition::deserialize_revisioned(in));
  return a;
}

Result<val::RecordIdKey> read_checkpoint(Reader& in) {
  return read_record_id_key(in);
}

}  // namespace

Result<void> ApiConfigDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_varint(out, middleware.size());
  for (const auto& m : middleware) {
    write_revision(out, 1);
    write_text(out, m.name);
    write_varint(out, m.args.size());
    for (const auto& v : m.args) REVISION_TRY(write_value(out, v));
  }
  permissions.serialize_revisioned(out);
  return {};
}

Result<ApiConfigDefinition> ApiConfigDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "ApiConfigDefinition", 1, 1));
  ApiConfigDefinition c;
  REVISION_TRY_ASSIGN(c.middleware, read_sequence(in, read_middleware));
  REVISION_TRY_ASSIGN(c.permissions, Permission::deserialize_revisioned(in));
  return c;
}

Result<void> ConfigDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(kind));
  switch (kind) {
    case Kind::Default:
      write_revision(out, 1);
      write_option_text(out, default_namespace);
      write_option_text(out, default_database);
      return {};
    case Kind::GraphQL:
      write_revision(out, 3);
      write_selector(out, graphql.tables);
      write_selector(out, graphql.functions);
      write_option_u32(out, graphql.depth_limit);
      write_option_u32(out, graphql.complexity_limit);
      write_plain_enum(out, graphql.introspection);
      return {};
    case Kind::Api:
      return api.serialize_revisioned(out);
  }
  return {};
}

Result<ConfigDefinition> ConfigDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "ConfigDefinition", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  ConfigDefinition c;
  switch (index) {
    case 0:
      c.kind = Kind::Default;
      REVISION_TRY(expect_revision(in, "DefaultConfig", 1, 1));
      REVISION_TRY_ASSIGN(c.default_namespace, read_option_text(in));
      REVISION_TRY_ASSIGN(c.default_database, read_option_text(in));
      return c;
    case 1: {
      c.kind = Kind::GraphQL;
      std::uint16_t rev = 0;
      REVISION_TRY_ASSIGN(rev, expect_revision(in, "GraphQLConfig", 1, 3));
      REVISION_TRY_ASSIGN(c.graphql.tables, read_selector(in, "GraphQLTablesConfig"));
      REVISION_TRY_ASSIGN(c.graphql.functions, read_selector(in, "GraphQLFunctionsConfig"));
      if (rev >= 2) {
        REVISION_TRY_ASSIGN(c.graphql.depth_limit, read_option_u32(in));
        REVISION_TRY_ASSIGN(c.graphql.complexity_limit, read_option_u32(in));
      }
      if (rev >= 3) {
        REVISION_TRY_ASSIGN(c.graphql.introspection,
                            read_plain_enum(in, "GraphQLIntrospectionConfig", 2));
      }
      return c;
    }
    case 2:
      c.kind = Kind::Api;
      REVISION_TRY_ASSIGN(c.api, ApiConfigDefinition::deserialize_revisioned(in));
      return c;
    default:
      return fail(invalid_discriminant(index, "ConfigDefinition", 1));
  }
}

Result<void> ApiDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 2);
  write_text(out, path);
  write_varint(out, actions.size());
  for (const auto& a : actions) {
    write_revision(out, 1);
    write_varint(out, a.methods.size());
    for (auto m : a.methods) write_plain_enum(out, m);
    write_text(out, a.action);
    REVISION_TRY(a.config.serialize_revisioned(out));
  }
  write_option_text(out, fallback);
  REVISION_TRY(config.serialize_revisioned(out));
  write_option_text(out, comment);
  auth_limit.serialize_revisioned(out);
  return {};
}

Result<ApiDefinition> ApiDefinition::deserialize_revisioned(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "ApiDefinition", 1, 2));
  ApiDefinition d;
  REVISION_TRY_ASSIGN(d.path, read_text(in));
  REVISION_TRY_ASSIGN(d.actions, read_sequence(in, read_action));
  REVISION_TRY_ASSIGN(d.fallback, read_option_text(in));
  REVISION_TRY_ASSIGN(d.config, ApiConfigDefinition::deserialize_revisioned(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  if (rev >= 2) REVISION_TRY_ASSIGN(d.auth_limit, AuthLimit::deserialize_revisioned(in));
  return d;
}

Result<void> ParamDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_text(out, name);
  REVISION_TRY(write_value(out, value));
  write_option_text(out, comment);
  permissions.serialize_revisioned(out);
  return {};
}

Result<ParamDefinition> ParamDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "ParamDefinition", 1, 1));
  ParamDefinition d;
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.value, read_value(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  REVISION_TRY_ASSIGN(d.permissions, Permission::deserialize_revisioned(in));
  return d;
}

Result<void> IndexBuildState::serialize_revisioned(Buffer& out) const {
  write_revision(out, 4);
  write_varint(out, generation);
  write_plain_enum(out, phase);
  write_option_flag(out, owner.has_value());
  if (owner) write_uuid16(out, *owner);
  write_varint(out, aux_counter);
  write_bool(out, scan_complete);
  write_instant_parts(out, updated_at);
  write_option_flag(out, heartbeat_at.has_value());
  if (heartbeat_at) write_instant_parts(out, *heartbeat_at);
  write_option_text(out, error);
  write_option_flag(out, report_status.has_value());
  if (report_status) write_plain_enum(out, *report_status);
  for (const auto* count : {&initial, &updated, &pending}) {
    write_option_flag(out, count->has_value());
    if (*count) write_varint(out, **count);
  }
  write_option_flag(out, checkpoint.has_value());
  if (checkpoint) REVISION_TRY(write_record_id_key(out, *checkpoint));
  return {};
}

Result<IndexBuildState> IndexBuildState::deserialize_revisioned(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "IndexBuildState", 1, 4));
  IndexBuildState s;
  REVISION_TRY_ASSIGN(s.generation, read_varint(in));
  REVISION_TRY_ASSIGN(s.phase, read_plain_enum(in, "IndexBuildPhase", 4));
  REVISION_TRY_ASSIGN(s.owner, read_option(in, read_uuid16));
  REVISION_TRY_ASSIGN(s.aux_counter, read_varint(in));
  REVISION_TRY_ASSIGN(s.scan_complete, read_bool(in));
  REVISION_TRY_ASSIGN(s.updated_at, read_instant_parts(in));
  if (rev == 2) REVISION_TRY_ASSIGN(s.error, read_option_text(in));
  if (rev >= 3) {
    REVISION_TRY_ASSIGN(s.heartbeat_at, read_option(in, read_instant_parts));
    REVISION_TRY_ASSIGN(s.error, read_option_text(in));
    REVISION_TRY_ASSIGN(s.report_status, read_option(in, [](Reader& r) {
                          return read_plain_enum(r, "IndexBuildReportStatus", 6);
                        }));
    REVISION_TRY_ASSIGN(s.initial, read_option(in, read_varint));
    REVISION_TRY_ASSIGN(s.updated, read_option(in, read_varint));
    REVISION_TRY_ASSIGN(s.pending, read_option(in, read_varint));
  }
  if (rev >= 4) REVISION_TRY_ASSIGN(s.checkpoint, read_option(in, read_checkpoint));
  return s;
}

}  // namespace mervik::revision
