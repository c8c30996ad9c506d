#include "engine/revision/field_definition.hpp"

#include "engine/revision/try.hpp"

namespace mervik::revision {

namespace {

Result<DefineDefault> read_define_default(Reader& in) {
  REVISION_TRY(expect_revision(in, "DefineDefault", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  if (index > 2) return fail(invalid_discriminant(index, "DefineDefault", 1));
  DefineDefault d{static_cast<DefineDefault::Kind>(index), {}};
  if (index != 0) REVISION_TRY_ASSIGN(d.expr, read_text(in));
  return d;
}

Result<Reference> read_reference(Reader& in) {
  REVISION_TRY(expect_revision(in, "Reference", 1, 1));
  REVISION_TRY(expect_revision(in, "ReferenceDeleteStrategy", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  if (index > 4) return fail(invalid_discriminant(index, "ReferenceDeleteStrategy", 1));
  Reference r{static_cast<Reference::OnDelete>(index), {}};
  if (r.on_delete == Reference::OnDelete::Custom) REVISION_TRY_ASSIGN(r.custom, read_text(in));
  return r;
}

Result<ComputedDeps> read_computed_deps(Reader& in) {
  REVISION_TRY(expect_revision(in, "ComputedDeps", 1, 1));
  ComputedDeps d;
  REVISION_TRY_ASSIGN(d.fields, read_name_list(in));
  REVISION_TRY_ASSIGN(d.is_complete, read_bool(in));
  return d;
}

}  // namespace

Result<void> FieldDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 4);
  write_text(out, name);
  write_text(out, table);
  write_option_kind(out, field_kind);
  write_bool(out, flexible);
  write_bool(out, readonly);
  write_option_text(out, value);
  write_option_text(out, assert_expr);
  write_option_text(out, computed);
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(default_clause.kind));
  if (default_clause.kind != DefineDefault::Kind::None) write_text(out, default_clause.expr);
  select_permission.serialize_revisioned(out);
  create_permission.serialize_revisioned(out);
  update_permission.serialize_revisioned(out);
  write_option_text(out, comment);
  write_option_flag(out, reference.has_value());
  if (reference) {
    write_revision(out, 1);
    write_revision(out, 1);
    write_variant_index(out, static_cast<std::uint32_t>(reference->on_delete));
    if (reference->on_delete == Reference::OnDelete::Custom) write_text(out, reference->custom);
  }
  auth_limit.serialize_revisioned(out);
  write_option_flag(out, computed_deps.has_value());
  if (computed_deps) {
    write_revision(out, 1);
    write_name_list(out, computed_deps->fields);
    write_bool(out, computed_deps->is_complete);
  }
  write_option_text(out, graphql_alias);
  write_option_text(out, graphql_deprecated);
  return {};
}

Result<FieldDefinition> FieldDefinition::deserialize_revisioned(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "FieldDefinition", 1, 4));
  FieldDefinition d;
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.table, read_text(in));
  REVISION_TRY_ASSIGN(d.field_kind, read_option_kind(in));
  REVISION_TRY_ASSIGN(d.flexible, read_bool(in));
  REVISION_TRY_ASSIGN(d.readonly, read_bool(in));
  REVISION_TRY_ASSIGN(d.value, read_option_text(in));
  REVISION_TRY_ASSIGN(d.assert_expr, read_option_text(in));
  REVISION_TRY_ASSIGN(d.computed, read_option_text(in));
  REVISION_TRY_ASSIGN(d.default_clause, read_define_default(in));
  REVISION_TRY_ASSIGN(d.select_permission, Permission::deserialize_revisioned(in));
  REVISION_TRY_ASSIGN(d.create_permission, Permission::deserialize_revisioned(in));
  REVISION_TRY_ASSIGN(d.update_permission, Permission::deserialize_revisioned(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  REVISION_TRY_ASSIGN(d.reference, read_option(in, read_reference));
  if (rev >= 2) REVISION_TRY_ASSIGN(d.auth_limit, AuthLimit::deserialize_revisioned(in));
  if (rev >= 3) REVISION_TRY_ASSIGN(d.computed_deps, read_option(in, read_computed_deps));
  if (rev >= 4) {
    REVISION_TRY_ASSIGN(d.graphql_alias, read_option_text(in));
    REVISION_TRY_ASSIGN(d.graphql_deprecated, read_option_text(in));
  }
  return d;
}

}  // namespace mervik::revision
