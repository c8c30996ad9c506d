#pragma once
// The stored table definition (written at revision 3, read at 1 to 3), its table type and the
// optional view (a table defined over other tables) with the projection and grouping records
// it is built from.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/revision/catalog_parts.hpp"

namespace mervik::revision {

// ---- projections and groups (also the stored projection of a live query)

struct Selector {
  ExprText expr;
  std::optional<IdiomText> alias;
  friend bool operator==(const Selector&, const Selector&) = default;
};

struct Field {
  enum class Kind : std::uint8_t { All = 0, Single = 1 };
  Kind kind = Kind::All;
  Selector selector;  // only for Single
  friend bool operator==(const Field&, const Field&) = default;
};

struct Fields {
  enum class Kind : std::uint8_t { Value = 0, Select = 1 };
  Kind kind = Kind::Select;
  Selector value;             // only for Value
  std::vector<Field> fields;  // only for Select

  void serialize_revisioned(Buffer& out) const;
  static Result<Fields> deserialize_revisioned(Reader& in);
  friend bool operator==(const Fields&, const Fields&) = default;
};

struct Groups {
  std::vector<IdiomText> groups;

  void serialize_revisioned(Buffer& out) const;
  static Result<Groups> deserialize_revisioned(Reader& in);
  friend bool operator==(const Groups&, const Groups&) = default;
};

// ---- the pre-analysed form of an aggregating view

struct Aggregation {
  // 0 Count (no argument), 1 CountValue, 2 NumberMax, 3 NumberMin, 4 Sum, 5 Mean, 6 StdDev,
  // 7 Variance, 8 DatetimeMax, 9 DatetimeMin, 10 Accumulate.
  std::uint32_t kind = 0;
  std::uint64_t argument = 0;  // position in `aggregate_arguments`; not stored for Count
  friend bool operator==(const Aggregation&, const Aggregation&) = default;
};

struct AggregateFields {
  enum class Kind : std::uint8_t { Value = 0, Fields = 1 };
  Kind kind = Kind::Fields;
  ExprText value;                                      // only for Value
  std::vector<std::pair<IdiomText, ExprText>> fields;  // only for Fields
  friend bool operator==(const AggregateFields&, const AggregateFields&) = default;
};

struct AggregationAnalysis {
  std::vector<ExprText> aggregate_arguments;
  std::vector<Aggregation> aggregations;
  std::vector<ExprText> group_expressions;
  AggregateFields fields;

  void serialize_revisioned(Buffer& out) const;
  static Result<AggregationAnalysis> deserialize_revisioned(Reader& in);
  friend bool operator==(const AggregationAnalysis&, const AggregationAnalysis&) = default;
};

struct ViewDefinition {
  enum class Kind : std::uint8_t { Materialized = 0, Aggregated = 1, Select = 2 };
  Kind kind = Kind::Select;
  Fields fields;
  std::vector<std::string> tables;
  std::optional<ExprText> condition;
  AggregationAnalysis analysis;  // only for Aggregated
  // Aggregated stores its groups without an option tag (absent reads back as empty groups);
  // Select stores them as an option; Materialized has none.
  std::optional<Groups> groups;

  void serialize_revisioned(Buffer& out) const;
  static Result<ViewDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const ViewDefinition&, const ViewDefinition&) = default;
};

// ---- table type

struct Relation {
  std::vector<std::string> from;
  std::vector<std::string> to;
  bool enforced = false;
  friend bool operator==(const Relation&, const Relation&) = default;
};

struct TableType {
  enum class Kind : std::uint8_t { Any = 0, Normal = 1, Relation = 2 };
  Kind kind = Kind::Any;
  Relation relation;  // only for Relation

  void serialize_revisioned(Buffer& out) const;
  static Result<TableType> deserialize_revisioned(Reader& in);
  friend bool operator==(const TableType&, const TableType&) = default;
};

// ---- the table definition

struct TableDefinition {
  using Stamp = std::array<std::uint8_t, 16>;

  std::uint32_t namespace_id = 0;
  std::uint32_t database_id = 0;
  std::uint32_t table_id = 0;
  std::string name;
  bool drop = false;
  bool schemafull = false;
  std::optional<ViewDefinition> view;
  Permissions permissions;
  std::optional<ChangeFeed> changefeed;
  std::optional<std::string> comment;
  TableType table_type;
  Stamp cache_fields_ts{};
  Stamp cache_events_ts{};
  Stamp cache_tables_ts{};
  Stamp cache_indexes_ts{};
  Stamp cache_lives_ts{};  // nil for records of revisions 1 and 2
  std::optional<std::string> graphql_alias;
  std::optional<std::string> graphql_deprecated;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<TableDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const TableDefinition&, const TableDefinition&) = default;
};

}  // namespace mervik::revision
