#include "engine/revision/function_definition.hpp"

#include "engine/revision/try.hpp"

namespace mervik::revision {

namespace {

Result<std::pair<std::string, KindBytes>> read_argument(Reader& in) {
  std::pair<std::string, KindBytes> arg;
  REVISION_TRY_ASSIGN(arg.first, read_text(in));
  REVISION_TRY_ASSIGN(arg.second, read_kind(in));
  return arg;
}

}  // namespace

Result<void> FunctionDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 3);
  write_text(out, name);
  write_varint(out, args.size());
  for (const auto& [arg, kind] : args) {
    write_text(out, arg);
    write_kind(out, kind);
  }
  write_text(out, block);
  write_option_text(out, comment);
  permissions.serialize_revisioned(out);
  write_option_kind(out, returns);
  auth_limit.serialize_revisioned(out);
  write_option_text(out, graphql_alias);
  write_option_text(out, graphql_deprecated);
  return {};
}

Result<FunctionDefinition> FunctionDefinition::deserialize_revisioned(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "FunctionDefinition", 1, 3));
  FunctionDefinition d;
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.args, read_sequence(in, read_argument));
  REVISION_TRY_ASSIGN(d.block, read_text(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  REVISION_TRY_ASSIGN(d.permissions, Permission::deserialize_revisioned(in));
  REVISION_TRY_ASSIGN(d.returns, read_option_kind(in));
  if (rev >= 2) REVISION_TRY_ASSIGN(d.auth_limit, AuthLimit::deserialize_revisioned(in));
  if (rev >= 3) {
    REVISION_TRY_ASSIGN(d.graphql_alias, read_option_text(in));
    REVISION_TRY_ASSIGN(d.graphql_deprecated, read_option_text(in));
  }
  return d;
}

Result<void> ModuleDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_option_text(out, name);
  write_option_text(out, comment);
  permissions.serialize_revisioned(out);
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(executable.kind));
  write_revision(out, 1);
  if (executable.kind == ModuleExecutable::Kind::Mervikism) {
    write_text(out, executable.bucket);
    write_text(out, executable.key);
  } else {
    write_text(out, executable.organisation);
    write_text(out, executable.package);
    write_varint(out, executable.major);
    write_varint(out, executable.minor);
    write_varint(out, executable.patch);
  }
  return {};
}

Result<ModuleDefinition> ModuleDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "ModuleDefinition", 1, 1));
  ModuleDefinition d;
  REVISION_TRY_ASSIGN(d.name, read_option_text(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  REVISION_TRY_ASSIGN(d.permissions, Permission::deserialize_revisioned(in));
  REVISION_TRY(expect_revision(in, "ModuleExecutable", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  auto& e = d.executable;
  switch (index) {
    case 0:
      e.kind = ModuleExecutable::Kind::Mervikism;
      REVISION_TRY(expect_revision(in, "MervikismExecutable", 1, 1));
      REVISION_TRY_ASSIGN(e.bucket, read_text(in));
      REVISION_TRY_ASSIGN(e.key, read_text(in));
      return d;
    case 1:
      e.kind = ModuleExecutable::Kind::RedeZozuvezade;
      REVISION_TRY(expect_revision(in, "RedeZozuvezade", 1, 1));
      REVISION_TRY_ASSIGN(e.organisation, read_text(in));
      REVISION_TRY_ASSIGN(e.package, read_text(in));
      REVISION_TRY_ASSIGN(e.major, read_varint_u32(in));
      REVISION_TRY_ASSIGN(e.minor, read_varint_u32(in));
      REVISION_TRY_ASSIGN(e.patch, read_varint_u32(in));
      return d;
    default:
      return fail(invalid_discriminant(index, "ModuleExecutable", 1));
  }
}

Result<void> SequenceDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_text(out, name);
  write_varint(out, batch);
  write_zigzag(out, start);
  write_option_duration(out, timeout);
  return {};
}

Result<SequenceDefinition> SequenceDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "SequenceDefinition", 1, 1));
  SequenceDefinition d;
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.batch, read_varint_u32(in));
  REVISION_TRY_ASSIGN(d.start, read_zigzag(in));
  REVISION_TRY_ASSIGN(d.timeout, read_option_duration(in));
  return d;
}

Result<void> BucketDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_option_flag(out, id.has_value());
  if (id) {
    write_revision(out, 1);
    write_varint(out, *id);
  }
  write_text(out, name);
  write_option_text(out, backend);
  permissions.serialize_revisioned(out);
  write_bool(out, readonly);
  write_option_text(out, comment);
  return {};
}

Result<BucketDefinition> BucketDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "BucketDefinition", 1, 1));
  BucketDefinition d;
  REVISION_TRY_ASSIGN(d.id, read_option(in, [](Reader& r) -> Result<std::uint32_t> {
                        REVISION_TRY(expect_revision(r, "BucketId", 1, 1));
                        return read_varint_u32(r);
                      }));
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.backend, read_option_text(in));
  REVISION_TRY_ASSIGN(d.permissions, Permission::deserialize_revisioned(in));
  REVISION_TRY_ASSIGN(d.readonly, read_bool(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  return d;
}

Result<void> MlModelDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_text(out, hash);
  write_text(out, name);
  write_text(out, version);
  write_option_text(out, comment);
  permissions.serialize_revisioned(out);
  return {};
}

Result<MlModelDefinition> MlModelDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "MlModelDefinition", 1, 1));
  MlModelDefinition d;
  REVISION_TRY_ASSIGN(d.hash, read_text(in));
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.version, read_text(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  REVISION_TRY_ASSIGN(d.permissions, Permission::deserialize_revisioned(in));
  return d;
}

}  // namespace mervik::revision
