#pragma once
// ApiError: failures of user-defined API endpoints, 23 kinds in this order. No cause.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ctx/bytesize.hpp"

namespace mervik {

class ApiError {
 public:
  enum class Kind : std::uint8_t {
    InvalidRequestBody,
    RequestBodyTooLarge,
    BodyDecodeFailure,
    BodyEncodeFailure,
    InvalidApiResponse,
    InvalidFormat,
    MissingFormat,
    Unreachable,
    InvalidStatusCode,
    InvalidHeaderName,
    InvalidHeaderValue,
    HeaderInjectionAttempt,
    MissingContentType,
    UnsupportedContentType,
    InvalidContentType,
    NoOutputStrategy,
    InvalidRequestBodyType,
    MiddlewareRequestParseFailure,
    MiddlewareFunctionNotFound,
    FinalActionRequestParseFailure,
    RequestBodyNotBinary,
    PermissionDenied,
    NotFound,
  };

  static ApiError unit(Kind kind) { return ApiError(kind, {}, 0, {}); }
  // Kinds with text fields (in declaration order: InvalidHeaderValue takes name and value,
  // InvalidRequestBodyType expected and actual, the others one text).
  static ApiError with_texts(Kind kind, std::vector<std::string> texts) {
    return ApiError(kind, std::move(texts), 0, {});
  }
  static ApiError request_body_too_large(Bytesize limit) {
    return ApiError(Kind::RequestBodyTooLarge, {}, 0, limit);
  }
  static ApiError invalid_status_code(std::int64_t code) {
    return ApiError(Kind::InvalidStatusCode, {}, code, {});
  }

  Kind kind() const noexcept { return kind_; }
  std::string_view name() const noexcept;
  std::string message() const;
  std::string debug() const;

 private:
  ApiError(Kind kind, std::vector<std::string> texts, std::int64_t code, Bytesize size)
      : kind_(kind), texts_(std::move(texts)), code_(code), size_(size) {}
  Kind kind_;
  std::vector<std::string> texts_;
  std::int64_t code_;
  Bytesize size_;
};

}  // namespace mervik
