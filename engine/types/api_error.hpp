#pragma once
// The errors of the API body codecs, named and worded as the engine's API errors (the API layer
// carries them into the engine's error by kind). Clients only ever see these, never the
// underlying decoder's or encoder's message.

#include <cstdint>
#include <string>

namespace mervik::types {

enum class ApiErrorKind : std::uint8_t {
  BodyDecodeFailure,       // "Failed to decode the request body"
  BodyEncodeFailure,       // "Failed to encode the response body"
  UnsupportedContentType,  // "Unsupported Content-Type: {text}" (CBOR until its codec exists)
  InvalidContentType,      // "Expected Content-Type to be {text}"
  RequestBodyNotBinary,    // "Request body must be binary data"
};

struct ApiError {
  ApiErrorKind kind;
  std::string text;  // the media type of InvalidContentType and UnsupportedContentType

  std::string message() const;
};

}  // namespace mervik::types
