#pragma once
// The client-facing error: a JSON-RPC style code, a message, a structured kind with an optional
// detail, and an optional cause. Its display text is the message alone; its source is the cause.
// Cause chains of any length are copied and released without recursion.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/types/duration.hpp"

namespace mervik::types {

struct ValidationError {
  enum class Kind : std::uint8_t {
    Parse,
    InvalidRequest,
    InvalidParams,
    NamespaceEmpty,
    DatabaseEmpty,
    InvalidParameter,  // name
    InvalidContent,    // value
    InvalidMerge,      // value
  };
  Kind kind = Kind::Parse;
  std::string text;  // the name or value of the variants that carry one
};

struct ConfigurationError {
  enum class Kind : std::uint8_t { LiveQueryNotSupported, BadLiveQueryConfig, BadGraphqlConfig };
  Kind kind = Kind::LiveQueryNotSupported;
};

struct QueryError {
  enum class Kind : std::uint8_t { NotExecuted, TimedOut, Cancelled, TransactionConflict };
  Kind kind = Kind::NotExecuted;
  Duration duration;  // TimedOut
};

struct SerializationError {
  enum class Kind : std::uint8_t { Serialization, Deserialization };
  Kind kind = Kind::Serialization;
};

struct AuthError {
  enum class Kind : std::uint8_t {
    TokenExpired,
    SessionExpired,
    InvalidAuth,
    UnexpectedAuth,
    MissingUserOrPass,
    NoSigninTarget,
    InvalidPass,
    TokenMakingFailed,
    InvalidSignup,
    InvalidRole,  // name
    NotAllowed,   // actor, action, resource
  };
  Kind kind = Kind::TokenExpired;
  std::string name;
  std::string actor;
  std::string action;
  std::string resource;
};

struct NotAllowedError {
  enum class Kind : std::uint8_t { Scripting, Auth, Method, Function, Target };
  Kind kind = Kind::Scripting;
  AuthError auth;    // Auth
  std::string name;  // Method, Function, Target
};

struct NotFoundError {
  enum class Kind : std::uint8_t {
    Method,     // name
    Session,    // id
    Table,      // name
    Record,     // id
    Namespace,  // name
    Database,   // name
    Transaction,
  };
  Kind kind = Kind::Method;
  std::string text;
};

struct AlreadyExistsError {
  enum class Kind : std::uint8_t { Session, Table, Record, Namespace, Database };  // id / name
  Kind kind = Kind::Session;
  std::string text;
};

struct ConnectionError {
  enum class Kind : std::uint8_t { Uninitialised, AlreadyConnected, ConnectionFailed };
  Kind kind = Kind::Uninitialised;
};

namespace error_details {
struct Validation {
  std::optional<ValidationError> detail;
};
struct Configuration {
  std::optional<ConfigurationError> detail;
};
struct Query {
  std::optional<QueryError> detail;
};
struct Serialization {
  std::optional<SerializationError> detail;
};
struct NotAllowed {
  std::optional<NotAllowedError> detail;
};
struct NotFound {
  std::optional<NotFoundError> detail;
};
struct AlreadyExists {
  std::optional<AlreadyExistsError> detail;
};
struct Connection {
  std::optional<ConnectionError> detail;
};
struct Thrown {};
struct Internal {};
struct Context {};
}  // namespace error_details

using PublicErrorDetails =
    std::variant<error_details::Validation, error_details::Configuration, error_details::Query,
                 error_details::Serialization, error_details::NotAllowed, error_details::NotFound,
                 error_details::AlreadyExists, error_details::Connection, error_details::Thrown,
                 error_details::Internal, error_details::Context>;

// The code of the errors the public conversions build.
inline constexpr std::int64_t kConversionErrorCode = -32000;

class PublicError {
 public:
  PublicError(std::int64_t code, std::string message, PublicErrorDetails details)
      : code(code), message(std::move(message)), details(std::move(details)) {}
  // Kind Internal, code -32000, no cause: what the public conversions build.
  static PublicError internal(std::string message) {
    return PublicError(kConversionErrorCode, std::move(message), error_details::Internal{});
  }

  PublicError(const PublicError& other);
  PublicError& operator=(const PublicError& other);
  PublicError(PublicError&&) noexcept = default;
  PublicError& operator=(PublicError&&) noexcept;
  ~PublicError();

  // Attaches the cause, releasing any cause the error already had.
  PublicError with_cause(PublicError cause) &&;

  // The display text: the message alone.
  const std::string& what() const { return message; }
  // The cause, or null.
  const PublicError* source() const { return cause_.get(); }

  // The structural debug form: Error { code: .., message: "..", details: .., cause: .. }.
  std::string debug_text() const;

  std::int64_t code;
  std::string message;
  PublicErrorDetails details;

 private:
  // Releases the cause chain iteratively.
  void release_cause();
  std::unique_ptr<PublicError> cause_;
};

}  // namespace mervik::types
