#include "engine/revision/namespace_definition.hpp"

#include "engine/revision/try.hpp"

namespace mervik::revision {

Result<void> NamespaceDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_varint(out, namespace_id);
  write_text(out, name);
  write_option_text(out, comment);
  return {};
}

Result<NamespaceDefinition> NamespaceDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "NamespaceDefinition", 1, 1));
  NamespaceDefinition d;
  REVISION_TRY_ASSIGN(d.namespace_id, read_varint_u32(in));
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  return d;
}

Result<void> DatabaseDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_varint(out, namespace_id);
  write_varint(out, database_id);
  write_text(out, name);
  write_option_text(out, comment);
  write_option_flag(out, changefeed.has_value());
  if (changefeed) changefeed->serialize_revisioned(out);
  write_bool(out, strict);
  return {};
}

Result<DatabaseDefinition> DatabaseDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "DatabaseDefinition", 1, 1));
  DatabaseDefinition d;
  REVISION_TRY_ASSIGN(d.namespace_id, read_varint_u32(in));
  REVISION_TRY_ASSIGN(d.database_id, read_varint_u32(in));
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  REVISION_TRY_ASSIGN(d.changefeed, read_option(in, ChangeFeed::deserialize_revisioned));
  REVISION_TRY_ASSIGN(d.strict, read_bool(in));
  return d;
}

Result<void> UserDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_text(out, name);
  write_text(out, hash);
  write_text(out, code);
  write_name_list(out, roles);
  write_option_duration(out, token_duration);
  write_option_duration(out, session_duration);
  write_option_text(out, comment);
  write_base(out, base);
  return {};
}

Result<UserDefinition> UserDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "UserDefinition", 1, 1));
  UserDefinition d;
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.hash, read_text(in));
  REVISION_TRY_ASSIGN(d.code, read_text(in));
  REVISION_TRY_ASSIGN(d.roles, read_name_list(in));
  REVISION_TRY_ASSIGN(d.token_duration, read_option_duration(in));
  REVISION_TRY_ASSIGN(d.session_duration, read_option_duration(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  REVISION_TRY_ASSIGN(d.base, read_base(in));
  return d;
}

}  // namespace mervik::revision
