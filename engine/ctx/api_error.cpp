#include "engine/ctx/api_error.hpp"

#include <fmt/format.h>

#include <array>

namespace mervik {
namespace {

struct ApiSpec {
  std::string_view name;
  std::string_view message;
  std::array<std::string_view, 2> fields;  // names of text fields ("0" for one unnamed field)
};

constexpr std::array<ApiSpec, 23> kSpecs = {{
    {"InvalidRequestBody",
     "Invalid request body: Expected data frame but received another frame type",
     {}},
    {"RequestBodyTooLarge",
     "Invalid request body: The body exceeded the max payload size of {}",
     {}},
    {"BodyDecodeFailure", "Failed to decode the request body", {}},
    {"BodyEncodeFailure", "Failed to encode the response body", {}},
    {"InvalidApiResponse", "Invalid API response: {}", {"0"}},
    {"InvalidFormat", "Invalid Accept or Content-Type header", {}},
    {"MissingFormat", "Missing Accept or Content-Type header", {}},
    {"Unreachable", "An unreachable error occurred: {}", {"0"}},
    {"InvalidStatusCode", "Invalid HTTP status code: {}. Must be between 100 and 599", {}},
    {"InvalidHeaderName", "Invalid header name: {}", {"0"}},
    {"InvalidHeaderValue", "Invalid header value for {}: {}", {"name", "value"}},
    {"HeaderInjectionAttempt", "Header value contains invalid characters: {}", {"0"}},
    {"MissingContentType", "Missing required Content-Type header", {}},
    {"UnsupportedContentType", "Unsupported Content-Type: {}", {"0"}},
    {"InvalidContentType", "Expected Content-Type to be {}", {"0"}},
    {"NoOutputStrategy", "No output strategy was possible for this API request", {}},
    {"InvalidRequestBodyType",
     "Invalid request body: Expected {} but received {}",
     {"expected", "actual"}},
    {"MiddlewareRequestParseFailure", "Failed to parse request in middleware: {}", {"middleware"}},
    {"MiddlewareFunctionNotFound", "Failed to resolve middleware function: {}", {"function"}},
    {"FinalActionRequestParseFailure", "Failed to parse request in final action handler", {}},
    {"RequestBodyNotBinary", "Request body must be binary data", {}},
    {"PermissionDenied", "Permission denied: You are not allowed to access this resource", {}},
    {"NotFound", "Not found", {}},
}};

}  // namespace

std::string_view ApiError::name() const noexcept {
  return kSpecs[static_cast<std::size_t>(kind_)].name;
}

std::string ApiError::message() const {
  const ApiSpec& s = kSpecs[static_cast<std::size_t>(kind_)];
  std::vector<std::string> args;
  if (kind_ == Kind::RequestBodyTooLarge) {
    args.push_back(size_.to_string());
  } else if (kind_ == Kind::InvalidStatusCode) {
    args.push_back(fmt::format("{}", code_));
  } else {
    args = texts_;
  }
  std::string out;
  std::string_view rest = s.message;
  std::size_t next = 0;
  while (true) {
    const std::size_t at = rest.find("{}");
    if (at == std::string_view::npos) break;
    out.append(rest.substr(0, at));
    if (next < args.size()) out += args[next];
    ++next;
    rest.remove_prefix(at + 2);
  }
  out.append(rest);
  return out;
}

std::string ApiError::debug() const {
  const ApiSpec& s = kSpecs[static_cast<std::size_t>(kind_)];
  if (kind_ == Kind::RequestBodyTooLarge) return fmt::format("{}({})", s.name, size_.debug());
  if (kind_ == Kind::InvalidStatusCode) return fmt::format("{}({})", s.name, code_);
  if (texts_.empty()) return std::string(s.name);
  if (s.fields[0] == "0") return fmt::format("{}({:?})", s.name, texts_[0]);
  std::string out = fmt::format("{} {{ ", s.name);
  for (std::size_t i = 0; i < texts_.size() && i < 2; ++i) {
    if (i != 0) out += ", ";
    out += fmt::format("{}: {:?}", s.fields[i], texts_[i]);
  }
  out += " }";
  return out;
}

}  // namespace mervik
