#include "engine/types/public_error.hpp"

#include <fmt/format.h>

namespace mervik::types {
namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A text in double quotes, escaped as the debug notation does.
void write_debug_string(std::string_view s, std::string& out) {
  out.push_back('"');
  for (char c : s) {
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
        out.push_back(c);
    }
  }
  out.push_back('"');
}

void write_field_variant(std::string_view name, std::string_view field, std::string_view value,
                         std::string& out) {
  fmt::format_to(std::back_inserter(out), "{} {{ {}: ", name, field);
  write_debug_string(value, out);
  out += " }";
}

void write_detail(const ValidationError& e, std::string& out) {
  using K = ValidationError::Kind;
  static constexpr std::string_view kNames[] = {
      "Parse",         "InvalidRequest",   "InvalidParams",  "NamespaceEmpty",
      "DatabaseEmpty", "InvalidParameter", "InvalidContent", "InvalidMerge"};
  const auto name = kNames[static_cast<int>(e.kind)];
  if (e.kind == K::InvalidParameter) return write_field_variant(name, "name", e.text, out);
  if (e.kind == K::InvalidContent || e.kind == K::InvalidMerge) {
    return write_field_variant(name, "value", e.text, out);
  }
  out += name;
}

void write_detail(const ConfigurationError& e, std::string& out) {
  static constexpr std::string_view kNames[] = {"LiveQueryNotSupported", "BadLiveQueryConfig",
                                                "BadGraphqlConfig"};
  out += kNames[static_cast<int>(e.kind)];
}

void write_detail(const QueryError& e, std::string& out) {
  static constexpr std::string_view kNames[] = {"NotExecuted", "TimedOut", "Cancelled",
                                                "TransactionConflict"};
  out += kNames[static_cast<int>(e.kind)];
  if (e.kind == QueryError::Kind::TimedOut) {
    fmt::format_to(std::back_inserter(out), " {{ duration: Duration {{ secs: {}, nanos: {} }} }}",
                   e.duration.secs, e.duration.nanos);
  }
}

void write_detail(const SerializationError& e, std::string& out) {
  out += e.kind == SerializationError::Kind::Serialization ? "Serialization" : "Deserialization";
}

void write_detail(const AuthError& e, std::string& out) {
  using K = AuthError::Kind;
  static constexpr std::string_view kNames[] = {
      "TokenExpired",      "SessionExpired", "InvalidAuth", "UnexpectedAuth",
      "MissingUserOrPass", "NoSigninTarget", "InvalidPass", "TokenMakingFailed",
      "InvalidSignup",     "InvalidRole",    "NotAllowed"};
  const auto name = kNames[static_cast<int>(e.kind)];
  if (e.kind == K::InvalidRole) return write_field_variant(name, "name", e.name, out);
  if (e.kind == K::NotAllowed) {
    out += "NotAllowed { actor: ";
    write_debug_string(e.actor, out);
    out += ", action: ";
    write_debug_string(e.action, out);
    out += ", resource: ";
    write_debug_string(e.resource, out);
    out += " }";
    return;
  }
  out += name;
}

void write_detail(const NotAllowedError& e, std::string& out) {
  using K = NotAllowedError::Kind;
  static constexpr std::string_view kNames[] = {"Scripting", "Auth", "Method", "Function",
                                                "Target"};
  const auto name = kNames[static_cast<int>(e.kind)];
  if (e.kind == K::Scripting) {
    out += name;
  } else if (e.kind == K::Auth) {
    out += "Auth(";
    write_detail(e.auth, out);
    out += ")";
  } else {
    write_field_variant(name, "name", e.name, out);
  }
}

void write_detail(const NotFoundError& e, std::string& out) {
  using K = NotFoundError::Kind;
  static constexpr std::string_view kNames[] = {"Method",    "Session",  "Table",      "Record",
                                                "Namespace", "Database", "Transaction"};
  const auto name = kNames[static_cast<int>(e.kind)];
  if (e.kind == K::Transaction) {
    out += name;
  } else {
    const bool id = e.kind == K::Session || e.kind == K::Record;
    write_field_variant(name, id ? "id" : "name", e.text, out);
  }
}

void write_detail(const AlreadyExistsError& e, std::string& out) {
  using K = AlreadyExistsError::Kind;
  static constexpr std::string_view kNames[] = {"Session", "Table", "Record", "Namespace",
                                                "Database"};
  const bool id = e.kind == K::Session || e.kind == K::Record;
  write_field_variant(kNames[static_cast<int>(e.kind)], id ? "id" : "name", e.text, out);
}

void write_detail(const ConnectionError& e, std::string& out) {
  static constexpr std::string_view kNames[] = {"Uninitialised", "AlreadyConnected",
                                                "ConnectionFailed"};
  out += kNames[static_cast<int>(e.kind)];
}

template <class D>
void write_optional(std::string_view variant, const std::optional<D>& d, std::string& out) {
  out += variant;
  if (!d) {
    out += "(None)";
    return;
  }
  out += "(Some(";
  write_detail(*d, out);
  out += "))";
}

void write_details(const PublicErrorDetails& details, std::string& out) {
  namespace d = error_details;
  std::visit(Overloaded{
                 [&](const d::Validation& v) { write_optional("Validation", v.detail, out); },
                 [&](const d::Configuration& v) { write_optional("Configuration", v.detail, out); },
                 [&](const d::Query& v) { write_optional("Query", v.detail, out); },
                 [&](const d::Serialization& v) { write_optional("Serialization", v.detail, out); },
                 [&](const d::NotAllowed& v) { write_optional("NotAllowed", v.detail, out); },
                 [&](const d::NotFound& v) { write_optional("NotFound", v.detail, out); },
                 [&](const d::AlreadyExists& v) { write_optional("AlreadyExists", v.detail, out); },
                 [&](const d::Connection& v) { write_optional("Connection", v.detail, out); },
                 [&](const d::Thrown&) { out += "Thrown"; },
                 [&](const d::Internal&) { out += "Internal"; },
                 [&](const d::Context&) { out += "Context"; },
             },
             details);
}

}  // namespace

PublicError::PublicError(const PublicError& other)
    : code(other.code), message(other.message), details(other.details) {
  // Copies the chain link by link, without recursion.
  PublicError* tail = this;
  for (const PublicError* src = other.cause_.get(); src != nullptr; src = src->cause_.get()) {
    tail->cause_ = std::make_unique<PublicError>(src->code, src->message, src->details);
    tail = tail->cause_.get();
  }
}

PublicError& PublicError::operator=(const PublicError& other) {
  if (this != &other) *this = PublicError(other);
  return *this;
}

PublicError& PublicError::operator=(PublicError&& other) noexcept {
  if (this != &other) {
    release_cause();
    code = other.code;
    message = std::move(other.message);
    details = std::move(other.details);
    cause_ = std::move(other.cause_);
  }
  return *this;
}

PublicError::~PublicError() {
  release_cause();
}

void PublicError::release_cause() {
  std::unique_ptr<PublicError> next = std::move(cause_);
  while (next) next = std::move(next->cause_);
}

PublicError PublicError::with_cause(PublicError cause) && {
  release_cause();
  cause_ = std::make_unique<PublicError>(std::move(cause));
  return std::move(*this);
}

std::string PublicError::debug_text() const {
  std::string out;
  std::size_t open = 0;
  for (const PublicError* e = this; e != nullptr; e = e->cause_.get()) {
    fmt::format_to(std::back_inserter(out), "Error {{ code: {}, message: ", e->code);
    write_debug_string(e->message, out);
    out += ", details: ";
    write_details(e->details, out);
    out += ", cause: ";
    if (e->cause_) {
      out += "Some(";
      ++open;
    } else {
      out += "None }";
    }
  }
  for (std::size_t i = 0; i < open; ++i) out += ") }";
  return out;
}

}  // namespace mervik::types
