#include "engine/types/api_error.hpp"

namespace mervik::types {

std::string ApiError::message() const {
  switch (kind) {
    case ApiErrorKind::BodyDecodeFailure:
      return "Failed to decode the request body";
    case ApiErrorKind::BodyEncodeFailure:
      return "Failed to encode the response body";
    case ApiErrorKind::UnsupportedContentType:
      return "Unsupported Content-Type: " + text;
    case ApiErrorKind::InvalidContentType:
      return "Expected Content-Type to be " + text;
    case ApiErrorKind::RequestBodyNotBinary:
      return "Request body must be binary data";
  }
  return "Unknown API error";
}

}  // namespace mervik::types
