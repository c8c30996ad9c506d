#include "engine/ctx/error.hpp"

#include <fmt/format.h>

#include <array>

#include "common/bug.hpp"
#include "engine/val/sql_text.hpp"

namespace mervik {
namespace {

// How a field is held and written.
enum class FieldType : std::uint8_t {
  Text,        // plain text
  QuotedText,  // text written between double quotes with the diagnostic escapes
  U64,         // decimal digits
  F64,         // shortest decimal text
  Bool,        // TableCheck: "not " when false, nothing when true
  Duration,    // the duration's text ("0ns" when zero)
  Value,       // query-language text
  RecordId,    // query-language text
  Ql,          // already rendered
  QlDebug,     // already rendered; the message shows its diagnostic form (vectors)
  Coerce,      // the coercion error's message
  Cast,        // the cast error's message
  Inner,       // the inner error's message
  Api,         // "An API error occurred: " carries the ApiError message
  Iam,         // the IamError message
  BucketOp,    // the operation's word
};

// The variant index of ErrorField that holds each field type.
constexpr std::size_t holder_index(FieldType t) noexcept {
  switch (t) {
    case FieldType::Text:
    case FieldType::QuotedText:
      return 0;
    case FieldType::U64:
      return 1;
    case FieldType::F64:
      return 2;
    case FieldType::Bool:
      return 3;
    case FieldType::Duration:
      return 4;
    case FieldType::Value:
      return 5;
    case FieldType::RecordId:
      return 6;
    case FieldType::Ql:
    case FieldType::QlDebug:
      return 7;
    case FieldType::Coerce:
      return 8;
    case FieldType::Cast:
      return 9;
    case FieldType::Inner:
      return 10;
    case FieldType::Api:
      return 11;
    case FieldType::Iam:
      return 12;
    case FieldType::BucketOp:
      return 13;
  }
  return 0;
}

struct FieldSpec {
  std::string_view name;
  FieldType type = FieldType::Text;
};

struct KindSpec {
  std::string_view name;
  std::array<FieldSpec, 4> fields;
  std::string_view message;  // "{}" marks a placeholder
  // Fields taken by the placeholders, in template order; empty means declaration order.
  std::array<std::int8_t, 4> order = {-1, -1, -1, -1};

  KindSpec(std::string_view n, std::initializer_list<FieldSpec> f, std::string_view m,
           std::initializer_list<std::int8_t> o)
      : name(n), message(m) {
    std::size_t i = 0;
    for (const FieldSpec& s : f) fields[i++] = s;
    count = i;
    i = 0;
    for (std::int8_t x : o) order[i++] = x;
  }
  std::size_t count = 0;
};

const std::array<KindSpec, kErrorKindCount>& specs() {
  static const std::array<KindSpec, kErrorKindCount> kSpecs = {{
      /* 0 */ {"Unreachable",
               {{"0", FieldType::Text}},
               "The database encountered unreachable logic: {}",
               {}},
      /* 1 */ {"Thrown", {{"0", FieldType::Text}}, "An error occurred: {}", {}},
      /* 2 */
      {"Kvs", {{"0", FieldType::Inner}}, "There was a problem with the key-value store: {}", {}},
      /* 3 */ {"NsEmpty", {}, "Specify a namespace to use", {}},
      /* 4 */ {"DbEmpty", {}, "Specify a database to use", {}},
      /* 5 */ {"InvalidQuery", {{"0", FieldType::Inner}}, "Parse error: {}", {}},
      /* 6 */
      {"InvalidContent", {{"value", FieldType::Value}}, "Cannot use {} in a CONTENT clause", {}},
      /* 7 */
      {"InvalidMerge", {{"value", FieldType::Value}}, "Cannot use {} in a MERGE clause", {}},
      /* 8 */
      {"InvalidPatch",
       {{"0", FieldType::Inner}},
       "The JSON Patch contains invalid operations. {}",
       {}},
      /* 9 */ {"Query", {{"message", FieldType::Text}}, "Invalid query: {}", {}},
      /* 10 */
      {"PatchTest",
       {{"expected", FieldType::Text}, {"got", FieldType::Text}},
       "Given test operation failed for JSON Patch. Expected `{}`, but got `{}` instead.",
       {}},
      /* 11 */ {"HttpDisabled", {}, "Remote HTTP request functions are not enabled", {}},
      /* 12 */
      {"InvalidParam",
       {{"name", FieldType::Text}},
       "'{}' is a protected variable and cannot be set",
       {}},
      /* 13 */
      {"InvalidFetch",
       {{"value", FieldType::Ql}},
       "Found {} on FETCH CLAUSE, but FETCH expects an idiom, a string or fields",
       {}},
      /* 14 */
      {"InvalidLimit",
       {{"value", FieldType::Text}},
       "Found {} but the LIMIT clause must evaluate to a positive integer",
       {}},
      /* 15 */
      {"InvalidStart",
       {{"value", FieldType::Text}},
       "Found {} but the START clause must evaluate to a positive integer",
       {}},
      /* 16 */
      {"InvalidScript",
       {{"message", FieldType::Text}},
       "Problem with embedded script function. {}",
       {}},
      /* 17 */
      {"InvalidModel",
       {{"message", FieldType::Text}},
       "Problem with machine learning computation. {}",
       {}},
      /* 18 */
      {"InvalidFunction",
       {{"name", FieldType::Text}, {"message", FieldType::Text}},
       "There was a problem running the {}() function. {}",
       {}},
      /* 19 */
      {"InvalidFunctionArguments",
       {{"name", FieldType::Text}, {"message", FieldType::Text}},
       "Incorrect arguments for function {}(). {}",
       {}},
      /* 20 */
      {"InvalidMethodArguments",
       {{"name", FieldType::Text}, {"message", FieldType::Text}},
       "Incorrect arguments for method {}(). {}",
       {}},
      /* 21 */
      {"InvalidAggregation", {{"message", FieldType::Text}}, "Invalid aggregation: {}", {}},
      /* 22 */
      {"InvalidAggregationSelector",
       {{"expr", FieldType::Text}},
       "Incorrect selector for aggregate selection, expression `{}` within in selector cannot be "
       "aggregated in a group.",
       {}},
      /* 23 */ {"InvalidUrl", {{"0", FieldType::Text}}, "The URL `{}` is invalid", {}},
      /* 24 */
      {"InvalidVectorDimension",
       {{"current", FieldType::U64}, {"expected", FieldType::U64}},
       "Incorrect vector dimension ({}). Expected a vector of {} dimension.",
       {}},
      /* 25 */
      {"InvalidVectorDistance",
       {{"left", FieldType::QlDebug}, {"right", FieldType::QlDebug}, {"dist", FieldType::F64}},
       "Unable to compute distance.The calculated result is not a valid number: {}. Vectors: {} - "
       "{}",
       {2, 0, 1}},
      /* 26 */
      {"InvalidVectorValue",
       {{"0", FieldType::Text}},
       "The value cannot be converted to a vector: {}",
       {}},
      /* 27 */
      {"InvalidRegex", {{"0", FieldType::QuotedText}}, "Invalid regular expression: {}", {}},
      /* 28 */ {"InvalidTimeout", {{"0", FieldType::U64}}, "Invalid timeout: {} seconds", {}},
      /* 29 */
      {"InvalidControlFlow",
       {},
       "Invalid control flow statement, break or continue statement found outside of loop.",
       {}},
      /* 30 */
      {"QueryTimedout",
       {{"0", FieldType::Duration}},
       "The query was not executed because it exceeded the timeout: {}",
       {}},
      /* 31 */
      {"TransactionTimedout",
       {{"0", FieldType::Duration}},
       "The transaction was not completed because it exceeded the timeout: {}",
       {}},
      /* 32 */
      {"QueryCancelled", {}, "The query was not executed due to a cancelled transaction", {}},
      /* 33 */
      {"QueryBeyondMemoryThreshold",
       {},
       "The query was not executed due to the memory threshold being reached",
       {}},
      /* 34 */
      {"QueryNotExecuted",
       {{"message", FieldType::Text}},
       "The query was not executed due to a failed transaction. {}",
       {}},
      /* 35 */
      {"NsNotAllowed",
       {{"ns", FieldType::Text}},
       "You don't have permission to change to the {} namespace",
       {}},
      /* 36 */
      {"DbNotAllowed",
       {{"db", FieldType::Text}},
       "You don't have permission to change to the {} database",
       {}},
      /* 37 */ {"NsNotFound", {{"name", FieldType::Text}}, "The namespace '{}' does not exist", {}},
      /* 38 */ {"DbNotFound", {{"name", FieldType::Text}}, "The database '{}' does not exist", {}},
      /* 39 */ {"EvNotFound", {{"name", FieldType::Text}}, "The event '{}' does not exist", {}},
      /* 40 */ {"FcNotFound", {{"name", FieldType::Text}}, "The function '{}' does not exist", {}},
      /* 41 */ {"MdNotFound", {{"name", FieldType::Text}}, "The module '{}' does not exist", {}},
      /* 42 */ {"FdNotFound", {{"name", FieldType::Text}}, "The field '{}' does not exist", {}},
      /* 43 */ {"MlNotFound", {{"name", FieldType::Text}}, "The model 'ml::{}' does not exist", {}},
      /* 44 */ {"NdNotFound", {{"uuid", FieldType::Text}}, "The node '{}' does not exist", {}},
      /* 45 */ {"PaNotFound", {{"name", FieldType::Text}}, "The param '${}' does not exist", {}},
      /* 46 */ {"SeqNotFound", {{"name", FieldType::Text}}, "The sequence '{}' does not exist", {}},
      /* 47 */ {"CgNotFound", {{"name", FieldType::Text}}, "The config for {} does not exist", {}},
      /* 48 */ {"TbNotFound", {{"name", FieldType::Text}}, "The table '{}' does not exist", {}},
      /* 49 */ {"ApNotFound", {{"value", FieldType::Text}}, "The api '{}' does not exist", {}},
      /* 50 */ {"AzNotFound", {{"name", FieldType::Text}}, "The analyzer '{}' does not exist", {}},
      /* 51 */
      {"AzInUse",
       {{"name", FieldType::Text}, {"table", FieldType::Text}, {"index", FieldType::Text}},
       "The analyzer '{}' is in use by index '{}' on table '{}' and cannot be removed",
       {0, 2, 1}},
      /* 52 */ {"BuNotFound", {{"name", FieldType::Text}}, "The bucket '{}' does not exist", {}},
      /* 53 */ {"IxNotFound", {{"name", FieldType::Text}}, "The index '{}' does not exist", {}},
      /* 54 */ {"IdNotFound", {{"rid", FieldType::Text}}, "The record '{}' does not exist", {}},
      /* 55 */
      {"UserRootNotFound", {{"name", FieldType::Text}}, "The root user '{}' does not exist", {}},
      /* 56 */
      {"UserNsNotFound",
       {{"name", FieldType::Text}, {"ns", FieldType::Text}},
       "The user '{}' does not exist in the namespace '{}'",
       {}},
      /* 57 */
      {"UserDbNotFound",
       {{"name", FieldType::Text}, {"ns", FieldType::Text}, {"db", FieldType::Text}},
       "The user '{}' does not exist in the database '{}'",
       {0, 2}},
      /* 58 */ {"RealtimeDisabled", {}, "Unable to perform the realtime query", {}},
      /* 59 */
      {"ComputationDepthExceeded",
       {},
       "Reached excessive computation depth due to functions, subqueries, or computed values",
       {}},
      /* 60 */ {"InvalidStatement", {{"0", FieldType::Text}}, "Invalid statement: {}", {}},
      /* 61 */
      {"InvalidStatementTarget",
       {{"value", FieldType::Text}},
       "Cannot execute statement using value: {}",
       {}},
      /* 62 */
      {"CreateStatement",
       {{"value", FieldType::Text}},
       "Cannot execute CREATE statement using value: {}",
       {}},
      /* 63 */
      {"UpsertStatement",
       {{"value", FieldType::Text}},
       "Cannot execute UPSERT statement using value: {}",
       {}},
      /* 64 */
      {"UpdateStatement",
       {{"value", FieldType::Text}},
       "Cannot execute UPDATE statement using value: {}",
       {}},
      /* 65 */
      {"RelateStatementIn",
       {{"value", FieldType::Text}},
       "Cannot execute RELATE statement where property 'in' is: {}",
       {}},
      /* 66 */
      {"RelateStatementId",
       {{"value", FieldType::Text}},
       "Cannot execute RELATE statement where property 'id' is: {}",
       {}},
      /* 67 */
      {"RelateStatementOut",
       {{"value", FieldType::Text}},
       "Cannot execute RELATE statement where property 'out' is: {}",
       {}},
      /* 68 */
      {"DeleteStatement",
       {{"value", FieldType::Text}},
       "Cannot execute DELETE statement using value: {}",
       {}},
      /* 69 */
      {"InsertStatement",
       {{"value", FieldType::Text}},
       "Cannot execute INSERT statement using value: {}",
       {}},
      /* 70 */
      {"InsertStatementIn",
       {{"value", FieldType::Text}},
       "Cannot execute INSERT statement where property 'in' is: {}",
       {}},
      /* 71 */
      {"InsertStatementId",
       {{"value", FieldType::Text}},
       "Cannot execute INSERT statement where property 'id' is: {}",
       {}},
      /* 72 */
      {"InsertStatementOut",
       {{"value", FieldType::Text}},
       "Cannot execute INSERT statement where property 'out' is: {}",
       {}},
      /* 73 */
      {"LiveStatement",
       {{"value", FieldType::Text}},
       "Cannot execute LIVE statement using value: {}",
       {}},
      /* 74 */
      {"KillStatement",
       {{"value", FieldType::Text}},
       "Cannot execute KILL statement using id: {}",
       {}},
      /* 75 */
      {"SingleOnlyOutput", {}, "Expected a single result output when using the ONLY keyword", {}},
      /* 76 */
      {"ParamPermissions",
       {{"name", FieldType::Text}},
       "You don't have permission to view the ${} parameter",
       {}},
      /* 77 */
      {"FunctionPermissions",
       {{"name", FieldType::Text}},
       "You don't have permission to run the {} function",
       {}},
      /* 78 */
      {"BucketPermissions",
       {{"name", FieldType::Text}, {"op", FieldType::BucketOp}},
       "You don't have permission to {} this file in the `{}` bucket",
       {1, 0}},
      /* 79 */
      {"PermissionPredicateSideEffect",
       {},
       "A PERMISSIONS clause cannot contain a statement that modifies data",
       {}},
      /* 80 */
      {"PermissionClauseNotReadonly",
       {{"kind", FieldType::Text}, {"name", FieldType::Text}},
       "Found a non-read-only expression in the PERMISSIONS clause for {} `{}`, but a PERMISSIONS "
       "clause must not modify data",
       {}},
      /* 81 */
      {"RecordExists",
       {{"record", FieldType::RecordId}},
       "Database record `{}` already exists",
       {}},
      /* 82 */
      {"IndexExists",
       {{"record", FieldType::RecordId}, {"index", FieldType::Text}, {"value", FieldType::Text}},
       "Database index `{}` already contains {}, with record `{}`",
       {1, 2, 0}},
      /* 83 */
      {"TableCheck",
       {{"record", FieldType::Text},
        {"relation", FieldType::Bool},
        {"target_type", FieldType::Text}},
       "Found record: `{}` which is {}a relation, but expected a {}",
       {}},
      /* 84 */
      {"TableIsView",
       {{"table", FieldType::Text}},
       "Cannot write to the `{}` table, as it is a view (defined with `AS SELECT`); view tables "
       "are read-only and their records are computed from the source query",
       {}},
      /* 85 */
      {"FieldValue",
       {{"record", FieldType::Text},
        {"value", FieldType::Text},
        {"field", FieldType::Ql},
        {"check", FieldType::Text}},
       "Found {} for field `{}`, with record `{}`, but field must conform to: {}",
       {1, 2, 0, 3}},
      /* 86 */
      {"SetCoerce",
       {{"name", FieldType::Text}, {"error", FieldType::Coerce}},
       "Tried to set `${}`, but couldn't coerce value: {}",
       {}},
      /* 87 */
      {"ReturnCoerce",
       {{"name", FieldType::Text}, {"error", FieldType::Coerce}},
       "Couldn't coerce return value from function `{}`: {}",
       {}},
      /* 88 */
      {"FieldCoerce",
       {{"record", FieldType::Text}, {"field_name", FieldType::Text}, {"error", FieldType::Coerce}},
       "Couldn't coerce value for field `{}` of `{}`: {}",
       {1, 0, 2}},
      /* 89 */
      {"FieldReadonly",
       {{"record", FieldType::Text}, {"field", FieldType::Ql}},
       "Found changed value for field `{}`, with record `{}`, but field is readonly",
       {1, 0}},
      /* 90 */
      {"FieldUndefined",
       {{"table", FieldType::Text}, {"field", FieldType::Ql}},
       "Found field '{}', but no such field exists for table '{}'",
       {1, 0}},
      /* 91 */
      {"IdInvalid",
       {{"value", FieldType::Text}},
       "Found {} for the Record ID but this is not a valid id",
       {}},
      /* 92 */
      {"IdMismatch",
       {{"value", FieldType::Text}},
       "Found {} for the `id` field, but a specific record has been specified",
       {}},
      /* 93 */
      {"InOverride",
       {{"value", FieldType::Text}},
       "Found {} for the `in` field, which does not match the existing field value",
       {}},
      /* 94 */
      {"OutOverride",
       {{"value", FieldType::Text}},
       "Found {} for the `out` field, which does not match the existing field value",
       {}},
      /* 95 */ {"Coerce", {{"0", FieldType::Coerce}}, "{}", {}},
      /* 96 */ {"Cast", {{"0", FieldType::Cast}}, "{}", {}},
      /* 97 */
      {"TryAdd",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Cannot perform addition with '{}' and '{}'",
       {}},
      /* 98 */
      {"TrySub",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Cannot perform subtraction with '{}' and '{}'",
       {}},
      /* 99 */
      {"TryMul",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Cannot perform multiplication with '{}' and '{}'",
       {}},
      /* 100 */
      {"TryDiv",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Cannot perform division with '{}' and '{}'",
       {}},
      /* 101 */
      {"TryRem",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Cannot perform remainder with '{}' and '{}'",
       {}},
      /* 102 */
      {"TryPow",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Cannot raise the value '{}' with '{}'",
       {}},
      /* 103 */ {"TryNeg", {{"0", FieldType::Text}}, "Cannot negate the value '{}'", {}},
      /* 104 */
      {"TryExtend", {{"0", FieldType::Text}}, "Cannot extend '{}' as it is not an array", {}},
      /* 105 */
      {"TryFrom",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Cannot convert from '{}' to '{}'",
       {}},
      /* 106 */
      {"Http",
       {{"0", FieldType::Text}},
       "There was an error processing a remote HTTP request: {}",
       {}},
      /* 107 */
      {"Channel",
       {{"0", FieldType::Text}},
       "There was an error processing a value in parallel: {}",
       {}},
      /* 108 */ {"Io", {{"0", FieldType::Inner}}, "I/O error: {}", {}},
      /* 109 */ {"Unencodable", {}, "Tried to serialize a value which cannot be serialized.", {}},
      /* 110 */ {"Storekey", {{"0", FieldType::Inner}}, "Key decoding error: {}", {}},
      /* 111 */ {"Revision", {{"0", FieldType::Inner}}, "Versioned error: {}", {}},
      /* 112 */ {"CorruptedIndex", {{"0", FieldType::Text}}, "Index is corrupted: {}", {}},
      /* 113 */
      {"NoIndexFoundForMatch",
       {{"exp", FieldType::Text}},
       "There was no suitable index supporting the expression: {}",
       {}},
      /* 114 */ {"AnalyzerError", {{"0", FieldType::Text}}, "A value can't be analyzed: {}", {}},
      /* 115 */
      {"HighlightError", {{"0", FieldType::Text}}, "A value can't be highlighted: {}", {}},
      /* 116 */ {"FstError", {{"0", FieldType::Inner}}, "FstError error: {}", {}},
      /* 117 */ {"Utf8Error", {{"0", FieldType::Inner}}, "Utf8 error: {}", {}},
      /* 118 */ {"ObsError", {{"0", FieldType::Inner}}, "Object Store error: {}", {}},
      /* 119 */
      {"DuplicatedMatchRef", {{"mr", FieldType::U64}}, "Duplicated Match reference: {}", {}},
      /* 120 */
      {"TimestampOverflow", {{"0", FieldType::Text}}, "Timestamp arithmetic error: {}", {}},
      /* 121 */ {"Internal", {{"0", FieldType::Text}}, "Internal database error: {}", {}},
      /* 122 */ {"Unimplemented", {{"0", FieldType::Text}}, "Unimplemented functionality: {}", {}},
      /* 123 */ {"PlannerUnsupported", {{"0", FieldType::Text}}, "Planner unsupported: {}", {}},
      /* 124 */
      {"PlannerUnimplemented", {{"0", FieldType::Text}}, "Planner not yet implemented: {}", {}},
      /* 125 */ {"IamError", {{"0", FieldType::Iam}}, "IAM error: {}", {}},
      /* 126 */ {"ScriptingNotAllowed", {}, "Scripting functions are not allowed", {}},
      /* 127 */
      {"FunctionNotAllowed",
       {{"0", FieldType::Text}},
       "Function '{}' is not allowed to be executed",
       {}},
      /* 128 */
      {"NetTargetNotAllowed",
       {{"0", FieldType::Text}},
       "Access to network target '{}' is not allowed",
       {}},
      /* 129 */ {"TokenMakingFailed", {}, "There was an error creating the token", {}},
      /* 130 */ {"NoRecordFound", {}, "No record was returned", {}},
      /* 131 */ {"MissingUserOrPass", {}, "Username or Password was not provided", {}},
      /* 132 */ {"NoSigninTarget", {}, "No signin target to either SC or DB or NS or KV", {}},
      /* 133 */ {"InvalidPass", {}, "The password did not verify", {}},
      /* 134 */ {"InvalidAuth", {}, "There was a problem with authentication", {}},
      /* 135 */
      {"UnexpectedAuth", {}, "There was an unexpected error while performing authentication", {}},
      /* 136 */ {"InvalidSignup", {}, "There was a problem with signing up", {}},
      /* 137 */ {"ClAlreadyExists", {{"id", FieldType::Text}}, "The node '{}' already exists", {}},
      /* 138 */
      {"ApAlreadyExists", {{"value", FieldType::Text}}, "The api '{}' already exists", {}},
      /* 139 */
      {"ApMethodDuplicate",
       {{"value", FieldType::Text}, {"method", FieldType::Text}},
       "The method '{}' is defined in more than one FOR clause on api '{}'",
       {1, 0}},
      /* 140 */
      {"AzAlreadyExists", {{"name", FieldType::Text}}, "The analyzer '{}' already exists", {}},
      /* 141 */
      {"BuAlreadyExists", {{"value", FieldType::Text}}, "The bucket '{}' already exists", {}},
      /* 142 */
      {"DbAlreadyExists", {{"name", FieldType::Text}}, "The database '{}' already exists", {}},
      /* 143 */
      {"EvAlreadyExists", {{"name", FieldType::Text}}, "The event '{}' already exists", {}},
      /* 144 */
      {"FdAlreadyExists", {{"name", FieldType::Text}}, "The field '{}' already exists", {}},
      /* 145 */
      {"FcAlreadyExists", {{"name", FieldType::Text}}, "The function '{}' already exists", {}},
      /* 146 */
      {"MdAlreadyExists", {{"name", FieldType::Text}}, "The module '{}' already exists", {}},
      /* 147 */
      {"IxAlreadyExists", {{"name", FieldType::Text}}, "The index '{}' already exists", {}},
      /* 148 */
      {"MlAlreadyExists", {{"name", FieldType::Text}}, "The model '{}' already exists", {}},
      /* 149 */
      {"NsAlreadyExists", {{"name", FieldType::Text}}, "The namespace '{}' already exists", {}},
      /* 150 */
      {"PaAlreadyExists", {{"name", FieldType::Text}}, "The param '${}' already exists", {}},
      /* 151 */
      {"CgAlreadyExists", {{"name", FieldType::Text}}, "The config for {} already exists", {}},
      /* 152 */
      {"SeqAlreadyExists", {{"name", FieldType::Text}}, "The sequence '{}' already exists", {}},
      /* 153 */
      {"TbAlreadyExists", {{"name", FieldType::Text}}, "The table '{}' already exists", {}},
      /* 154 */
      {"NtAlreadyExists",
       {{"name", FieldType::Text}},
       "The namespace token '{}' already exists",
       {}},
      /* 155 */
      {"DtAlreadyExists",
       {{"name", FieldType::Text}},
       "The database token '{}' already exists",
       {}},
      /* 156 */
      {"UserRootAlreadyExists",
       {{"name", FieldType::Text}},
       "The root user '{}' already exists",
       {}},
      /* 157 */
      {"UserNsAlreadyExists",
       {{"name", FieldType::Text}, {"ns", FieldType::Text}},
       "The user '{}' already exists in the namespace '{}'",
       {}},
      /* 158 */
      {"UserDbAlreadyExists",
       {{"name", FieldType::Text}, {"ns", FieldType::Text}, {"db", FieldType::Text}},
       "The user '{}' already exists in the database '{}'",
       {0, 2}},
      /* 159 */
      {"IndexAlreadyBuilding",
       {{"name", FieldType::Text}},
       "Database index `{}` is currently building",
       {}},
      /* 160 */
      {"IndexingBuildingCancelled",
       {{"reason", FieldType::Text}},
       "Index building has been cancelled: {}",
       {}},
      /* 161 */ {"ExpiredToken", {}, "The token has expired", {}},
      /* 162 */ {"ExpiredSession", {}, "The session has expired", {}},
      /* 163 */ {"Serialization", {{"0", FieldType::Text}}, "Serialization error: {}", {}},
      /* 164 */
      {"AccessRootAlreadyExists",
       {{"ac", FieldType::Text}},
       "The root access method '{}' already exists",
       {}},
      /* 165 */
      {"AccessNsAlreadyExists",
       {{"ac", FieldType::Text}, {"ns", FieldType::Text}},
       "The access method '{}' already exists in the namespace '{}'",
       {}},
      /* 166 */
      {"AccessDbAlreadyExists",
       {{"ac", FieldType::Text}, {"ns", FieldType::Text}, {"db", FieldType::Text}},
       "The access method '{}' already exists in the database '{}'",
       {0, 2}},
      /* 167 */
      {"AccessRootNotFound",
       {{"ac", FieldType::Text}},
       "The root access method '{}' does not exist",
       {}},
      /* 168 */
      {"AccessGrantRootNotFound",
       {{"ac", FieldType::Text}, {"gr", FieldType::Text}},
       "The root access grant '{}' does not exist for '{}'",
       {1, 0}},
      /* 169 */
      {"AccessNsNotFound",
       {{"ac", FieldType::Text}, {"ns", FieldType::Text}},
       "The access method '{}' does not exist in the namespace '{}'",
       {}},
      /* 170 */
      {"AccessGrantNsNotFound",
       {{"ac", FieldType::Text}, {"gr", FieldType::Text}, {"ns", FieldType::Text}},
       "The access grant '{}' does not exist for '{}' in the namespace '{}'",
       {1, 0, 2}},
      /* 171 */
      {"AccessDbNotFound",
       {{"ac", FieldType::Text}, {"ns", FieldType::Text}, {"db", FieldType::Text}},
       "The access method '{}' does not exist in the database '{}'",
       {0, 2}},
      /* 172 */
      {"AccessGrantDbNotFound",
       {{"ac", FieldType::Text},
        {"gr", FieldType::Text},
        {"ns", FieldType::Text},
        {"db", FieldType::Text}},
       "The access grant '{}' does not exist for '{}' in the database '{}'",
       {1, 0, 3}},
      /* 173 */
      {"AccessLevelMismatch", {}, "The access method cannot be defined on the requested level", {}},
      /* 174 */
      {"AccessMethodMismatch",
       {},
       "The access method cannot be used in the requested operation",
       {}},
      /* 175 */ {"AccessNotFound", {}, "The access method does not exist", {}},
      /* 176 */
      {"AccessUnsupportedAlgorithm",
       {},
       "The ES512 algorithm is not currently supported. Please use ES384 or another supported "
       "algorithm",
       {}},
      /* 177 */ {"AccessInvalidDuration", {}, "This access method has an invalid duration", {}},
      /* 178 */
      {"AccessInvalidExpiration", {}, "This access method results in an invalid expiration", {}},
      /* 179 */
      {"AccessRecordTokenDurationRequired",
       {},
       "Tokens issued by record access methods can be consumed by third parties and must have an "
       "expiration; DURATION FOR TOKEN cannot be NONE on TYPE RECORD access",
       {}},
      /* 180 */ {"AccessRecordSignupQueryFailed", {}, "The record access signup query failed", {}},
      /* 181 */ {"AccessRecordSigninQueryFailed", {}, "The record access signin query failed", {}},
      /* 182 */ {"AccessRecordNoSignup", {}, "This record access method does not allow signup", {}},
      /* 183 */ {"AccessRecordNoSignin", {}, "This record access method does not allow signin", {}},
      /* 184 */
      {"AccessBearerMissingKey", {}, "This bearer access method requires a key to be provided", {}},
      /* 185 */
      {"AccessGrantBearerInvalid", {}, "This bearer access grant has an invalid format", {}},
      /* 186 */ {"AccessGrantInvalidSubject", {}, "This access grant has an invalid subject", {}},
      /* 187 */ {"AccessGrantRevoked", {}, "This access grant has been revoked", {}},
      /* 188 */
      {"TbInvalid",
       {{"value", FieldType::Text}},
       "Found {} for the Record ID but this is not a valid table name",
       {}},
      /* 189 */
      {"UnsupportedDestructure",
       {{"variant", FieldType::Text}},
       "{} destructuring method is not supported here",
       {}},
      /* 190 */
      {"UnsupportedVersionedQueries",
       {},
       "The underlying datastore does not support versioned queries",
       {}},
      /* 191 */
      {"InvalidStorageVersion",
       {},
       "There was an invalid storage version stored in the database",
       {}},
      /* 192 */
      {"OutdatedStorageVersion",
       {{"expected", FieldType::U64}, {"actual", FieldType::U64}},
       "The data stored on disk is out-of-date with this version (Expected: {}, Actual: {}). "
       "Please follow the upgrade guides in the documentation, or use a clean storage directory if "
       "this is intended to be a new instance",
       {}},
      /* 193 */
      {"QueryTooLarge",
       {},
       "Size of query script exceeded maximum supported size of 4,294,967,295 bytes.",
       {}},
      /* 194 */
      {"ArithmeticOverflow",
       {{"0", FieldType::Text}},
       "Failed to compute: \"{}\", as the operation results in an arithmetic overflow.",
       {}},
      /* 195 */
      {"ArithmeticNegativeOverflow",
       {{"0", FieldType::Text}},
       "Failed to compute: \"{}\", as the operation results in a negative value.",
       {}},
      /* 196 */
      {"OrderingError", {{"0", FieldType::Text}}, "Error while ordering a result: {}.", {}},
      /* 197 */
      {"InvalidBound",
       {{"found", FieldType::Text}, {"expected", FieldType::Text}},
       "Found {} for bound but expected {}.",
       {}},
      /* 198 */
      {"IdiomRecursionLimitExceeded",
       {{"limit", FieldType::U64}},
       "Exceeded the idiom recursion limit of {}.",
       {}},
      /* 199 */
      {"UnsupportedRepeatRecurse",
       {},
       "Tried to use a `@` repeat recurse symbol in a position where it is not supported",
       {}},
      /* 200 */
      {"RecursionInstructionPlanConflict",
       {},
       "Cannot construct a recursion plan when an instruction is provided",
       {}},
      /* 201 */
      {"InvalidRecursionTarget",
       {{"value", FieldType::Text}},
       "Expected a record ID during recursive graph traversal, but found `{}`",
       {}},
      /* 202 */
      {"DeleteRejectedByReference",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Cannot delete `{}` as it is referenced by `{}` with an ON DELETE REJECT clause",
       {}},
      /* 203 */
      {"ReferenceTypeConflict",
       {{"0", FieldType::Text}},
       "Cannot use the `REFERENCE` keyword with `TYPE {}`. Specify only a `record` type, or a type "
       "containing only records, instead.",
       {}},
      /* 204 */
      {"ReferenceNestedField",
       {{"0", FieldType::Text}},
       "Cannot use the `REFERENCE` keyword on nested field `{}`. Specify a referencing field at "
       "the root level instead.",
       {}},
      /* 205 */
      {"QuomsUpdateFailure",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "An error occurred while updating references for `{}`: {}",
       {}},
      /* 206 */
      {"MismatchedFieldTypes",
       {{"name", FieldType::Text},
        {"kind", FieldType::Text},
        {"existing_name", FieldType::Text},
        {"existing_kind", FieldType::Text}},
       "Cannot set field `{}` with type `{}` as it mismatched with field `{}` with type `{}`",
       {}},
      /* 207 */ {"ApiError", {{"0", FieldType::Api}}, "An API error occurred: {}", {}},
      /* 208 */ {"InvalidBytesize", {}, "The string could not be parsed into a bytesize", {}},
      /* 209 */
      {"InvalidPath",
       {{"0", FieldType::Text}},
       "The string could not be parsed into a path: {}",
       {}},
      /* 210 */ {"FileAccessDenied", {{"0", FieldType::Text}}, "File access denied: {}", {}},
      /* 211 */ {"NoGlobalBucket", {}, "No global bucket has been configured", {}},
      /* 212 */ {"BucketUnavailable", {{"0", FieldType::Text}}, "Bucket `{}` is unavailable", {}},
      /* 213 */ {"GlobalBucketEnforced", {}, "Bucket is unavailable", {}},
      /* 214 */
      {"InvalidBucketUrl", {{"0", FieldType::Text}}, "Bucket url could not be processed: {}", {}},
      /* 215 */ {"UnsupportedBackend", {}, "Bucket backend is not supported", {}},
      /* 216 */
      {"ReadonlyBucket",
       {{"0", FieldType::Text}},
       "Write operation is not supported, as bucket `{}` is in read-only mode",
       {}},
      /* 217 */
      {"ObjectStoreFailure",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Operation for bucket `{}` failed: {}",
       {}},
      /* 218 */
      {"ComputedKeywordConflict",
       {{"0", FieldType::Text}},
       "Cannot use the `{}` keyword with `COMPUTED`.",
       {}},
      /* 219 */
      {"ComputedNestedFieldConflict",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Cannot define field `{}` as `COMPUTED` since a nested field `{}` already exists.",
       {}},
      /* 220 */
      {"ComputedParentFieldConflict",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Cannot define nested field `{}` as parent field `{}` is a `COMPUTED` field.",
       {}},
      /* 221 */
      {"ComputedNestedField",
       {{"0", FieldType::Text}},
       "Cannot define field `{}` as `COMPUTED` fields must be top-level.",
       {}},
      /* 222 */
      {"ComputedFieldCycle",
       {{"0", FieldType::Text}},
       "Cyclic dependency detected among computed fields: {}",
       {}},
      /* 223 */
      {"IdFieldKeywordConflict",
       {{"0", FieldType::Text}},
       "Cannot use the `{}` keyword on the `id` field.",
       {}},
      /* 224 */
      {"IdFieldUnsupportedKind",
       {{"0", FieldType::Text}},
       "Cannot use the `{}` type on the `id` field, as that's not a valid record id key.",
       {}},
      /* 225 */
      {"IdFieldGenerateUnsupported",
       {{"table", FieldType::Text}, {"kind", FieldType::Text}},
       "Cannot generate a record id of type `{}` for the `{}` table; specify an explicit record "
       "id, or declare the `id` field as `uuid` or `string` to auto-generate one.",
       {1, 0}},
      /* 226 */
      {"EvNamespaceMismatch",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Error with the event {}. The ID of the namespace `{}` does not match the namespace this "
       "event has been generated from.",
       {}},
      /* 227 */
      {"EvDatabaseMismatch",
       {{"0", FieldType::Text}, {"1", FieldType::Text}},
       "Error with the event {}. The ID of the database `{}` does not match the database this "
       "event has been generated from.",
       {}},
      /* 228 */
      {"EvReachMaxDepth",
       {{"0", FieldType::Text}, {"1", FieldType::U64}},
       "The event {} reached the max async event nesting depth: {}.",
       {}},
      /* 229 */
      {"ComputedFieldCannotBeIndexed",
       {{"field", FieldType::Text}, {"index", FieldType::Text}},
       "Computed fields cannot be indexed. Index: '{}' - Field: '{}'",
       {1, 0}},
  }};
  return kSpecs;
}

const KindSpec& spec_of(ErrorKind kind) {
  return specs()[static_cast<std::size_t>(kind)];
}

// Text in double quotes with the diagnostic escapes.
void write_debug_quoted(std::string_view text, std::string& out) {
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", static_cast<unsigned>(c));
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void write_message_field(const ErrorField& f, FieldType type, std::string& out) {
  switch (type) {
    case FieldType::Text:
      out += std::get<std::string>(f);
      break;
    case FieldType::QuotedText:
      write_debug_quoted(std::get<std::string>(f), out);
      break;
    case FieldType::U64:
      fmt::format_to(std::back_inserter(out), "{}", std::get<std::uint64_t>(f));
      break;
    case FieldType::F64:
      val::write_float_text(std::get<double>(f), out);
      break;
    case FieldType::Bool:
      if (!std::get<bool>(f)) out += "not ";
      break;
    case FieldType::Duration:
      std::get<val::Duration>(f).append_to(out);
      break;
    case FieldType::Value:
      std::get<val::Value>(f).fmt_sql(out);
      break;
    case FieldType::RecordId:
      std::get<val::RecordId>(f).fmt_sql(out);
      break;
    case FieldType::Ql:
      out += std::get<QlText>(f).text;
      break;
    case FieldType::QlDebug:
      out += std::get<QlText>(f).debug;
      break;
    case FieldType::Coerce:
      out += std::get<val::Box<val::CoerceError>>(f)->message();
      break;
    case FieldType::Cast:
      out += std::get<val::Box<val::CastError>>(f)->message();
      break;
    case FieldType::Inner:
      out += std::get<InnerError>(f).message();
      break;
    case FieldType::Api:
      out += std::get<ApiError>(f).message();
      break;
    case FieldType::Iam:
      out += std::get<IamError>(f).message();
      break;
    case FieldType::BucketOp:
      out += bucket_operation_word(std::get<BucketOperation>(f));
      break;
  }
}

void write_debug_field(const ErrorField& f, FieldType type, std::string& out) {
  switch (type) {
    case FieldType::Text:
    case FieldType::QuotedText:
      write_debug_quoted(std::get<std::string>(f), out);
      break;
    case FieldType::U64:
      fmt::format_to(std::back_inserter(out), "{}", std::get<std::uint64_t>(f));
      break;
    case FieldType::F64: {
      const double d = std::get<double>(f);
      val::write_float_text(d, out);
      if (d == d && d - d == 0 && d == static_cast<double>(static_cast<long long>(d))) out += ".0";
      break;
    }
    case FieldType::Bool:
      out += std::get<bool>(f) ? "true" : "false";
      break;
    case FieldType::Duration:
      out += "Duration(";
      std::get<val::Duration>(f).append_to(out);
      out.push_back(')');
      break;
    case FieldType::Value:
      std::get<val::Value>(f).fmt_sql(out);
      break;
    case FieldType::RecordId: {
      const auto& r = std::get<val::RecordId>(f);
      out += "RecordId { table: ";
      write_debug_quoted(r.table, out);
      out += ", key: ";
      r.key.fmt_sql(out);
      out += " }";
      break;
    }
    case FieldType::Ql:
    case FieldType::QlDebug:
      out += std::get<QlText>(f).debug;
      break;
    case FieldType::Coerce:
      out += "CoerceError(";
      write_debug_quoted(std::get<val::Box<val::CoerceError>>(f)->message(), out);
      out.push_back(')');
      break;
    case FieldType::Cast:
      out += "CastError(";
      write_debug_quoted(std::get<val::Box<val::CastError>>(f)->message(), out);
      out.push_back(')');
      break;
    case FieldType::Inner:
      out += std::get<InnerError>(f).debug();
      break;
    case FieldType::Api:
      out += std::get<ApiError>(f).debug();
      break;
    case FieldType::Iam:
      out += std::get<IamError>(f).debug();
      break;
    case FieldType::BucketOp:
      out += bucket_operation_name(std::get<BucketOperation>(f));
      break;
  }
}

}  // namespace

Error::Error(ErrorKind kind, std::vector<ErrorField> fields)
    : kind_(kind), fields_(std::move(fields)) {
  const KindSpec& s = spec_of(kind);
  if (fields_.size() != s.count) {
    quoms::common::bug(fmt::format("BUG: error {} built with {} fields, declared with {}", s.name,
                                   fields_.size(), s.count));
  }
  for (std::size_t i = 0; i < s.count; ++i) {
    if (fields_[i].index() != holder_index(s.fields[i].type)) {
      quoms::common::bug(
          fmt::format("BUG: error {} field {} has the wrong type", s.name, s.fields[i].name));
    }
  }
}

std::string_view Error::kind_name(ErrorKind kind) noexcept {
  return spec_of(kind).name;
}
std::string_view Error::name() const noexcept {
  return kind_name(kind_);
}

const ErrorField* Error::field(std::string_view name) const noexcept {
  const KindSpec& s = spec_of(kind_);
  for (std::size_t i = 0; i < s.count; ++i) {
    if (s.fields[i].name == name) return &fields_[i];
  }
  return nullptr;
}

std::string Error::message() const {
  const KindSpec& s = spec_of(kind_);
  std::string out;
  std::size_t next = 0;  // placeholder number
  std::string_view rest = s.message;
  while (true) {
    const std::size_t at = rest.find("{}");
    if (at == std::string_view::npos) {
      out.append(rest);
      break;
    }
    out.append(rest.substr(0, at));
    rest.remove_prefix(at + 2);
    const std::size_t field = s.order[0] >= 0 ? static_cast<std::size_t>(s.order[next]) : next;
    ++next;
    write_message_field(fields_[field], s.fields[field].type, out);
  }
  return out;
}

std::string Error::debug() const {
  const KindSpec& s = spec_of(kind_);
  std::string out(s.name);
  if (s.count == 0) return out;
  const bool tuple = s.fields[0].name == "0";
  out += tuple ? "(" : " { ";
  for (std::size_t i = 0; i < s.count; ++i) {
    if (i != 0) out += ", ";
    if (!tuple) {
      out.append(s.fields[i].name);
      out += ": ";
    }
    write_debug_field(fields_[i], s.fields[i].type, out);
  }
  out += tuple ? ")" : " }";
  return out;
}

const val::CoerceError* Error::coerce_error() const noexcept {
  for (const ErrorField& f : fields_) {
    if (const auto* c = std::get_if<val::Box<val::CoerceError>>(&f)) return c->get();
  }
  return nullptr;
}

const val::CastError* Error::cast_error() const noexcept {
  for (const ErrorField& f : fields_) {
    if (const auto* c = std::get_if<val::Box<val::CastError>>(&f)) return c->get();
  }
  return nullptr;
}

const InnerError* Error::inner() const noexcept {
  for (const ErrorField& f : fields_) {
    if (const auto* i = std::get_if<InnerError>(&f)) return i;
  }
  return nullptr;
}

}  // namespace mervik
