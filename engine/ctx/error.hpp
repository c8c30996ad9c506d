#pragma once
// Error: the engine's error, one of 230 kinds in a fixed declaration order, each with its fields
// and its user-facing message. Errors are values: returned in std::expected, moved, never shared.
//
// An Error holds its kind and its fields in declaration order. Field types are checked against
// the kind's declaration when the error is built (a mismatch is a programming error and stops
// through `bug`). `message()` renders the kind's message; `debug()` the diagnostic form: the
// kind name, then "(" fields ")" for unnamed fields or " { name: field, ... }" for named ones,
// texts quoted.
//
// Fields that the value layer can render (values, record ids, coercion and cast errors) are held
// as such and rendered as query-language text when the message is made. Expressions and idioms
// (InvalidFetch, FieldValue, FieldReadonly, FieldUndefined) arrive already rendered (`QlText`),
// as do the vectors of InvalidVectorDistance. Errors of other layers arrive as `InnerError`.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/ctx/api_error.hpp"
#include "engine/ctx/bucket_operation.hpp"
#include "engine/ctx/iam_error.hpp"
#include "engine/ctx/inner_error.hpp"
#include "engine/val/box.hpp"
#include "engine/val/cast_error.hpp"
#include "engine/val/coerce_error.hpp"
#include "engine/val/duration.hpp"
#include "engine/val/record_id.hpp"
#include "engine/val/value.hpp"

namespace mervik {

enum class ErrorKind : std::uint8_t {
  Unreachable,
  Thrown,
  Kvs,
  NsEmpty,
  DbEmpty,
  InvalidQuery,
  InvalidContent,
  InvalidMerge,
  InvalidPatch,
  Query,
  PatchTest,
  HttpDisabled,
  InvalidParam,
  InvalidFetch,
  InvalidLimit,
  InvalidStart,
  InvalidScript,
  InvalidModel,
  InvalidFunction,
  InvalidFunctionArguments,
  InvalidMethodArguments,
  InvalidAggregation,
  InvalidAggregationSelector,
  InvalidUrl,
  InvalidVectorDimension,
  InvalidVectorDistance,
  InvalidVectorValue,
  InvalidRegex,
  InvalidTimeout,
  InvalidControlFlow,
  QueryTimedout,
  TransactionTimedout,
  QueryCancelled,
  QueryBeyondMemoryThreshold,
  QueryNotExecuted,
  NsNotAllowed,
  DbNotAllowed,
  NsNotFound,
  DbNotFound,
  EvNotFound,
  FcNotFound,
  MdNotFound,
  FdNotFound,
  MlNotFound,
  NdNotFound,
  PaNotFound,
  SeqNotFound,
  CgNotFound,
  TbNotFound,
  ApNotFound,
  AzNotFound,
  AzInUse,
  BuNotFound,
  IxNotFound,
  IdNotFound,
  UserRootNotFound,
  UserNsNotFound,
  UserDbNotFound,
  RealtimeDisabled,
  ComputationDepthExceeded,
  InvalidStatement,
  InvalidStatementTarget,
  CreateStatement,
  UpsertStatement,
  UpdateStatement,
  RelateStatementIn,
  RelateStatementId,
  RelateStatementOut,
  DeleteStatement,
  InsertStatement,
  InsertStatementIn,
  InsertStatementId,
  InsertStatementOut,
  LiveStatement,
  KillStatement,
  SingleOnlyOutput,
  ParamPermissions,
  FunctionPermissions,
  BucketPermissions,
  PermissionPredicateSideEffect,
  PermissionClauseNotReadonly,
  RecordExists,
  IndexExists,
  TableCheck,
  TableIsView,
  FieldValue,
  SetCoerce,
  ReturnCoerce,
  FieldCoerce,
  FieldReadonly,
  FieldUndefined,
  IdInvalid,
  IdMismatch,
  InOverride,
  OutOverride,
  Coerce,
  Cast,
  TryAdd,
  TrySub,
  TryMul,
  TryDiv,
  TryRem,
  TryPow,
  TryNeg,
  TryExtend,
  TryFrom,
  Http,
  Channel,
  Io,
  Unencodable,
  Storekey,
  Revision,
  CorruptedIndex,
  NoIndexFoundForMatch,
  AnalyzerError,
  HighlightError,
  FstError,
  Utf8Error,
  ObsError,
  DuplicatedMatchRef,
  TimestampOverflow,
  Internal,
  Unimplemented,
  PlannerUnsupported,
  PlannerUnimplemented,
  IamError,
  ScriptingNotAllowed,
  FunctionNotAllowed,
  NetTargetNotAllowed,
  TokenMakingFailed,
  NoRecordFound,
  MissingUserOrPass,
  NoSigninTarget,
  InvalidPass,
  InvalidAuth,
  UnexpectedAuth,
  InvalidSignup,
  ClAlreadyExists,
  ApAlreadyExists,
  ApMethodDuplicate,
  AzAlreadyExists,
  BuAlreadyExists,
  DbAlreadyExists,
  EvAlreadyExists,
  FdAlreadyExists,
  FcAlreadyExists,
  MdAlreadyExists,
  IxAlreadyExists,
  MlAlreadyExists,
  NsAlreadyExists,
  PaAlreadyExists,
  CgAlreadyExists,
  SeqAlreadyExists,
  TbAlreadyExists,
  NtAlreadyExists,
  DtAlreadyExists,
  UserRootAlreadyExists,
  UserNsAlreadyExists,
  UserDbAlreadyExists,
  IndexAlreadyBuilding,
  IndexingBuildingCancelled,
  ExpiredToken,
  ExpiredSession,
  Serialization,
  AccessRootAlreadyExists,
  AccessNsAlreadyExists,
  AccessDbAlreadyExists,
  AccessRootNotFound,
  AccessGrantRootNotFound,
  AccessNsNotFound,
  AccessGrantNsNotFound,
  AccessDbNotFound,
  AccessGrantDbNotFound,
  AccessLevelMismatch,
  AccessMethodMismatch,
  AccessNotFound,
  AccessUnsupportedAlgorithm,
  AccessInvalidDuration,
  AccessInvalidExpiration,
  AccessRecordTokenDurationRequired,
  AccessRecordSignupQueryFailed,
  AccessRecordSigninQueryFailed,
  AccessRecordNoSignup,
  AccessRecordNoSignin,
  AccessBearerMissingKey,
  AccessGrantBearerInvalid,
  AccessGrantInvalidSubject,
  AccessGrantRevoked,
  TbInvalid,
  UnsupportedDestructure,
  UnsupportedVersionedQueries,
  InvalidStorageVersion,
  OutdatedStorageVersion,
  QueryTooLarge,
  ArithmeticOverflow,
  ArithmeticNegativeOverflow,
  OrderingError,
  InvalidBound,
  IdiomRecursionLimitExceeded,
  UnsupportedRepeatRecurse,
  RecursionInstructionPlanConflict,
  InvalidRecursionTarget,
  DeleteRejectedByReference,
  ReferenceTypeConflict,
  ReferenceNestedField,
  QuomsUpdateFailure,
  MismatchedFieldTypes,
  ApiError,
  InvalidBytesize,
  InvalidPath,
  FileAccessDenied,
  NoGlobalBucket,
  BucketUnavailable,
  GlobalBucketEnforced,
  InvalidBucketUrl,
  UnsupportedBackend,
  ReadonlyBucket,
  ObjectStoreFailure,
  ComputedKeywordConflict,
  ComputedNestedFieldConflict,
  ComputedParentFieldConflict,
  ComputedNestedField,
  ComputedFieldCycle,
  IdFieldKeywordConflict,
  IdFieldUnsupportedKind,
  IdFieldGenerateUnsupported,
  EvNamespaceMismatch,
  EvDatabaseMismatch,
  EvReachMaxDepth,
  ComputedFieldCannotBeIndexed,
};

inline constexpr std::size_t kErrorKindCount = 230;

// Text already rendered as query-language text (with its diagnostic form).
struct QlText {
  std::string text;
  std::string debug;
};

// One field of an Error.
using ErrorField = std::variant<std::string,                 // texts, fixed words
                                std::uint64_t,               // counts and unsigned integers
                                double,                      // a distance
                                bool,                        // TableCheck's relation flag
                                val::Duration,               // timeouts
                                val::Value,                  // values written as query text
                                val::RecordId,               // record ids written as query text
                                QlText,                      // pre-rendered expressions
                                val::Box<val::CoerceError>,  // coercion failures
                                val::Box<val::CastError>,    // cast failures
                                InnerError,                  // errors of other layers
                                ApiError, IamError, BucketOperation>;

class Error {
 public:
  // Builds an error of `kind` from its fields in declaration order. The count and types must
  // match the kind's declaration.
  Error(ErrorKind kind, std::vector<ErrorField> fields);
  explicit Error(ErrorKind kind) : Error(kind, {}) {}

  ErrorKind kind() const noexcept { return kind_; }
  // The kind's name, e.g. "TbNotFound".
  std::string_view name() const noexcept;
  static std::string_view kind_name(ErrorKind kind) noexcept;
  const std::vector<ErrorField>& fields() const noexcept { return fields_; }
  // The field declared under `name` ("0", "1" for unnamed fields), or null.
  const ErrorField* field(std::string_view name) const noexcept;

  std::string message() const;
  std::string debug() const;

  // The cause: the coercion or cast error, or the inner error of another layer.
  const val::CoerceError* coerce_error() const noexcept;
  const val::CastError* cast_error() const noexcept;
  const InnerError* inner() const noexcept;
  template <typename E>
  const E* source_as() const noexcept {
    const InnerError* i = inner();
    return i ? i->get<E>() : nullptr;
  }

  // Shorthands for the kinds the value layer raises.
  static Error unreachable(std::string what) {
    return text1(ErrorKind::Unreachable, std::move(what));
  }
  static Error thrown(std::string what) { return text1(ErrorKind::Thrown, std::move(what)); }
  static Error internal(std::string what) { return text1(ErrorKind::Internal, std::move(what)); }
  static Error unimplemented(std::string what) {
    return text1(ErrorKind::Unimplemented, std::move(what));
  }
  static Error query(std::string message) { return text1(ErrorKind::Query, std::move(message)); }
  static Error serialization(std::string what) {
    return text1(ErrorKind::Serialization, std::move(what));
  }
  static Error invalid_regex(std::string what) {
    return text1(ErrorKind::InvalidRegex, std::move(what));
  }
  static Error invalid_function(std::string name, std::string message) {
    return text2(ErrorKind::InvalidFunction, std::move(name), std::move(message));
  }
  static Error invalid_function_arguments(std::string name, std::string message) {
    return text2(ErrorKind::InvalidFunctionArguments, std::move(name), std::move(message));
  }
  static Error invalid_method_arguments(std::string name, std::string message) {
    return text2(ErrorKind::InvalidMethodArguments, std::move(name), std::move(message));
  }
  static Error coerce(val::CoerceError e) {
    return Error(ErrorKind::Coerce, {val::Box<val::CoerceError>(std::move(e))});
  }
  static Error cast(val::CastError e) {
    return Error(ErrorKind::Cast, {val::Box<val::CastError>(std::move(e))});
  }
  // The Try* kinds take the operands already written as text by the raiser.
  static Error try_add(std::string a, std::string b) {
    return text2(ErrorKind::TryAdd, std::move(a), std::move(b));
  }
  static Error try_sub(std::string a, std::string b) {
    return text2(ErrorKind::TrySub, std::move(a), std::move(b));
  }
  static Error try_mul(std::string a, std::string b) {
    return text2(ErrorKind::TryMul, std::move(a), std::move(b));
  }
  static Error try_div(std::string a, std::string b) {
    return text2(ErrorKind::TryDiv, std::move(a), std::move(b));
  }
  static Error try_rem(std::string a, std::string b) {
    return text2(ErrorKind::TryRem, std::move(a), std::move(b));
  }
  static Error try_pow(std::string a, std::string b) {
    return text2(ErrorKind::TryPow, std::move(a), std::move(b));
  }
  static Error try_neg(std::string a) { return text1(ErrorKind::TryNeg, std::move(a)); }
  static Error try_extend(std::string a) { return text1(ErrorKind::TryExtend, std::move(a)); }
  static Error try_from(std::string from, std::string into) {
    return text2(ErrorKind::TryFrom, std::move(from), std::move(into));
  }
  static Error arithmetic_overflow(std::string what) {
    return text1(ErrorKind::ArithmeticOverflow, std::move(what));
  }
  static Error arithmetic_negative_overflow(std::string what) {
    return text1(ErrorKind::ArithmeticNegativeOverflow, std::move(what));
  }
  static Error computation_depth_exceeded() { return Error(ErrorKind::ComputationDepthExceeded); }

 private:
  static Error text1(ErrorKind k, std::string a) { return Error(k, {std::move(a)}); }
  static Error text2(ErrorKind k, std::string a, std::string b) {
    return Error(k, {std::move(a), std::move(b)});
  }
  ErrorKind kind_;
  std::vector<ErrorField> fields_;
};

}  // namespace mervik
