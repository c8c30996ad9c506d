#pragma once
// The stored field definition (written at revision 4, read at 1 to 4) with the default clause,
// the reference clause and the dependencies of a computed field.

#include <optional>
#include <string>
#include <vector>

#include "engine/revision/catalog_parts.hpp"

namespace mervik::revision {

struct DefineDefault {
  // 0: no DEFAULT clause; 1: DEFAULT ALWAYS; 2: DEFAULT.
  enum class Kind : std::uint8_t { None = 0, Always = 1, Plain = 2 };
  Kind kind = Kind::None;
  ExprText expr;
  friend bool operator==(const DefineDefault&, const DefineDefault&) = default;
};

struct Reference {
  enum class OnDelete : std::uint8_t { Reject = 0, Ignore = 1, Cascade = 2, Unset = 3, Custom = 4 };
  OnDelete on_delete = OnDelete::Ignore;
  ExprText custom;  // only for Custom
  friend bool operator==(const Reference&, const Reference&) = default;
};

struct ComputedDeps {
  std::vector<std::string> fields;
  bool is_complete = false;
  friend bool operator==(const ComputedDeps&, const ComputedDeps&) = default;
};

struct FieldDefinition {
  IdiomText name;
  std::string table;
  std::optional<KindBytes> field_kind;
  bool flexible = false;
  bool readonly = false;
  std::optional<ExprText> value;
  std::optional<ExprText> assert_expr;
  std::optional<ExprText> computed;
  DefineDefault default_clause;
  Permission select_permission = Permission::full();
  Permission create_permission = Permission::full();
  Permission update_permission = Permission::full();
  std::optional<std::string> comment;
  std::optional<Reference> reference;
  AuthLimit auth_limit = AuthLimit::root_owner();
  std::optional<ComputedDeps> computed_deps;
  std::optional<std::string> graphql_alias;
  std::optional<std::string> graphql_deprecated;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<FieldDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const FieldDefinition&, const FieldDefinition&) = default;
};

}  // namespace mervik::revision
