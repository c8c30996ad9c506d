#include "engine/revision/table_definition.hpp"

#include <fmt/format.h>

#include "engine/revision/try.hpp"

namespace mervik::revision {

namespace {

void write_expr_list(Buffer& out, const std::vector<ExprText>& exprs) {
  write_varint(out, exprs.size());
  for (const auto& e : exprs) write_text(out, e);
}

Result<std::vector<ExprText>> read_expr_list(Reader& in) {
  return read_sequence(in, read_text);
}

void write_selector(Buffer& out, const Selector& s) {
  write_revision(out, 1);
  write_text(out, s.expr);
  write_option_text(out, s.alias);
}

Result<Selector> read_selector(Reader& in) {
  REVISION_TRY(expect_revision(in, "Selector", 1, 1));
  Selector s;
  REVISION_TRY_ASSIGN(s.expr, read_text(in));
  REVISION_TRY_ASSIGN(s.alias, read_option_text(in));
  return s;
}

Result<Field> read_field(Reader& in) {
  REVISION_TRY(expect_revision(in, "Field", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  Field f;
  switch (index) {
    case 0:
      f.kind = Field::Kind::All;
      return f;
    case 1:
      f.kind = Field::Kind::Single;
      REVISION_TRY_ASSIGN(f.selector, read_selector(in));
      return f;
    default:
      return fail(invalid_discriminant(index, "Field", 1));
  }
}

Result<Aggregation> read_aggregation(Reader& in) {
  REVISION_TRY(expect_revision(in, "Aggregation", 1, 1));
  Aggregation a;
  REVISION_TRY_ASSIGN(a.kind, read_variant_index(in));
  if (a.kind > 10) return fail(invalid_discriminant(a.kind, "Aggregation", 1));
  if (a.kind != 0) REVISION_TRY_ASSIGN(a.argument, read_varint(in));
  return a;
}

Result<std::pair<IdiomText, ExprText>> read_aggregate_field(Reader& in) {
  std::pair<IdiomText, ExprText> p;
  REVISION_TRY_ASSIGN(p.first, read_text(in));
  REVISION_TRY_ASSIGN(p.second, read_text(in));
  return p;
}

Result<AggregateFields> read_aggregate_fields(Reader& in) {
  REVISION_TRY(expect_revision(in, "AggregateFields", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  AggregateFields f;
  switch (index) {
    case 0:
      f.kind = AggregateFields::Kind::Value;
      REVISION_TRY_ASSIGN(f.value, read_text(in));
      return f;
    case 1:
      f.kind = AggregateFields::Kind::Fields;
      REVISION_TRY_ASSIGN(f.fields, read_sequence(in, read_aggregate_field));
      return f;
    default:
      return fail(invalid_discriminant(index, "AggregateFields", 1));
  }
}

Result<std::optional<ExprText>> read_option_expr(Reader& in) {
  return read_option_text(in);
}

}  // namespace

// ---- Fields and Groups

void Fields::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(kind));
  if (kind == Kind::Value) {
    write_selector(out, value);
    return;
  }
  write_varint(out, fields.size());
  for (const auto& f : fields) {
    write_revision(out, 1);
    write_variant_index(out, static_cast<std::uint32_t>(f.kind));
    if (f.kind == Field::Kind::Single) write_selector(out, f.selector);
  }
}

Result<Fields> Fields::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "Fields", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  Fields f;
  switch (index) {
    case 0:
      f.kind = Kind::Value;
      REVISION_TRY_ASSIGN(f.value, read_selector(in));
      return f;
    case 1:
      f.kind = Kind::Select;
      REVISION_TRY_ASSIGN(f.fields, read_sequence(in, read_field));
      return f;
    default:
      return fail(invalid_discriminant(index, "Fields", 1));
  }
}

void Groups::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_varint(out, groups.size());
  for (const auto& g : groups) {
    write_revision(out, 1);
    write_text(out, g);
  }
}

Result<Groups> Groups::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "Groups", 1, 1));
  Groups g;
  REVISION_TRY_ASSIGN(g.groups, read_sequence(in, [](Reader& r) -> Result<IdiomText> {
                        REVISION_TRY(expect_revision(r, "Group", 1, 1));
                        return read_text(r);
                      }));
  return g;
}

// ---- AggregationAnalysis

void AggregationAnalysis::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_expr_list(out, aggregate_arguments);
  write_varint(out, aggregations.size());
  for (const auto& a : aggregations) {
    write_revision(out, 1);
    write_variant_index(out, a.kind);
    if (a.kind != 0) write_varint(out, a.argument);
  }
  write_expr_list(out, group_expressions);
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(fields.kind));
  if (fields.kind == AggregateFields::Kind::Value) {
    write_text(out, fields.value);
  } else {
    write_varint(out, fields.fields.size());
    for (const auto& [idiom, expr] : fields.fields) {
      write_text(out, idiom);
      write_text(out, expr);
    }
  }
}

Result<AggregationAnalysis> AggregationAnalysis::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "AggregationAnalysis", 1, 1));
  AggregationAnalysis a;
  REVISION_TRY_ASSIGN(a.aggregate_arguments, read_expr_list(in));
  REVISION_TRY_ASSIGN(a.aggregations, read_sequence(in, read_aggregation));
  REVISION_TRY_ASSIGN(a.group_expressions, read_expr_list(in));
  REVISION_TRY_ASSIGN(a.fields, read_aggregate_fields(in));
  return a;
}

// ---- ViewDefinition

void ViewDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(kind));
  switch (kind) {
    case Kind::Materialized:
      fields.serialize_revisioned(out);
      write_name_list(out, tables);
      write_option_text(out, condition);
      break;
    case Kind::Aggregated:
      analysis.serialize_revisioned(out);
      write_option_text(out, condition);
      write_name_list(out, tables);
      groups.value_or(Groups{}).serialize_revisioned(out);
      fields.serialize_revisioned(out);
      break;
    case Kind::Select:
      fields.serialize_revisioned(out);
      write_name_list(out, tables);
      write_option_text(out, condition);
      write_option_flag(out, groups.has_value());
      if (groups) groups->serialize_revisioned(out);
      break;
  }
}

Result<ViewDefinition> ViewDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "ViewDefinition", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  ViewDefinition v;
  switch (index) {
    case 0:
      v.kind = Kind::Materialized;
      REVISION_TRY_ASSIGN(v.fields, Fields::deserialize_revisioned(in));
      REVISION_TRY_ASSIGN(v.tables, read_name_list(in));
      REVISION_TRY_ASSIGN(v.condition, read_option_expr(in));
      return v;
    case 1:
      v.kind = Kind::Aggregated;
      REVISION_TRY_ASSIGN(v.analysis, AggregationAnalysis::deserialize_revisioned(in));
      REVISION_TRY_ASSIGN(v.condition, read_option_expr(in));
      REVISION_TRY_ASSIGN(v.tables, read_name_list(in));
      REVISION_TRY_ASSIGN(v.groups, Groups::deserialize_revisioned(in));
      REVISION_TRY_ASSIGN(v.fields, Fields::deserialize_revisioned(in));
      return v;
    case 2:
      v.kind = Kind::Select;
      REVISION_TRY_ASSIGN(v.fields, Fields::deserialize_revisioned(in));
      REVISION_TRY_ASSIGN(v.tables, read_name_list(in));
      REVISION_TRY_ASSIGN(v.condition, read_option_expr(in));
      REVISION_TRY_ASSIGN(v.groups, read_option(in, Groups::deserialize_revisioned));
      return v;
    default:
      return fail(invalid_discriminant(index, "ViewDefinition", 1));
  }
}

// ---- TableType

namespace {

// A revision-1 relation named its ends by record kinds.
Result<std::vector<std::string>> relation_tables_from_kind(const std::optional<KindBytes>& kind) {
  if (!kind) return std::vector<std::string>{};
  if (auto tables = kind->record_tables()) return std::move(*tables);
  return fail(RevisionError::conversion(
      fmt::format("Invalid kind within table relation, should have been a record, found: {}",
                  kind->variant_name())));
}

}  // namespace

void TableType::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(kind));
  if (kind == Kind::Relation) {
    write_revision(out, 2);
    write_name_list(out, relation.from);
    write_name_list(out, relation.to);
    write_bool(out, relation.enforced);
  }
}

Result<TableType> TableType::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "TableType", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  TableType t;
  switch (index) {
    case 0:
      t.kind = Kind::Any;
      return t;
    case 1:
      t.kind = Kind::Normal;
      return t;
    case 2:
      break;
    default:
      return fail(invalid_discriminant(index, "TableType", 1));
  }
  t.kind = Kind::Relation;
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "Relation", 1, 2));
  if (rev == 2) {
    REVISION_TRY_ASSIGN(t.relation.from, read_name_list(in));
    REVISION_TRY_ASSIGN(t.relation.to, read_name_list(in));
  } else {
    std::optional<KindBytes> from, to;
    REVISION_TRY_ASSIGN(from, read_option_kind(in));
    REVISION_TRY_ASSIGN(to, read_option_kind(in));
    REVISION_TRY_ASSIGN(t.relation.from, relation_tables_from_kind(from));
    REVISION_TRY_ASSIGN(t.relation.to, relation_tables_from_kind(to));
  }
  REVISION_TRY_ASSIGN(t.relation.enforced, read_bool(in));
  return t;
}

// ---- TableDefinition

Result<void> TableDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 3);
  write_varint(out, namespace_id);
  write_varint(out, database_id);
  write_varint(out, table_id);
  write_text(out, name);
  write_bool(out, drop);
  write_bool(out, schemafull);
  write_option_flag(out, view.has_value());
  if (view) view->serialize_revisioned(out);
  permissions.serialize_revisioned(out);
  write_option_flag(out, changefeed.has_value());
  if (changefeed) changefeed->serialize_revisioned(out);
  write_option_text(out, comment);
  table_type.serialize_revisioned(out);
  for (const Stamp* s :
       {&cache_fields_ts, &cache_events_ts, &cache_tables_ts, &cache_indexes_ts, &cache_lives_ts}) {
    put_bytes(out, *s);
  }
  write_option_text(out, graphql_alias);
  write_option_text(out, graphql_deprecated);
  return {};
}

Result<TableDefinition> TableDefinition::deserialize_revisioned(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "TableDefinition", 1, 3));
  TableDefinition d;
  REVISION_TRY_ASSIGN(d.namespace_id, read_varint_u32(in));
  REVISION_TRY_ASSIGN(d.database_id, read_varint_u32(in));
  REVISION_TRY_ASSIGN(d.table_id, read_varint_u32(in));
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.drop, read_bool(in));
  REVISION_TRY_ASSIGN(d.schemafull, read_bool(in));
  REVISION_TRY_ASSIGN(d.view, read_option(in, ViewDefinition::deserialize_revisioned));
  REVISION_TRY_ASSIGN(d.permissions, Permissions::deserialize_revisioned(in));
  REVISION_TRY_ASSIGN(d.changefeed, read_option(in, ChangeFeed::deserialize_revisioned));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  REVISION_TRY_ASSIGN(d.table_type, TableType::deserialize_revisioned(in));
  std::vector<Stamp*> stamps = {&d.cache_fields_ts, &d.cache_events_ts, &d.cache_tables_ts,
                                &d.cache_indexes_ts};
  if (rev == 3) stamps.push_back(&d.cache_lives_ts);
  for (Stamp* s : stamps) REVISION_TRY_ASSIGN(*s, read_uuid16(in));
  if (rev >= 2) {
    REVISION_TRY_ASSIGN(d.graphql_alias, read_option_text(in));
    REVISION_TRY_ASSIGN(d.graphql_deprecated, read_option_text(in));
  }
  return d;
}

}  // namespace mervik::revision
