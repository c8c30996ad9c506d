#include "engine/key/key_decode_error.hpp"

namespace mervik::key {

std::string KeyDecodeError::message() const {
  switch (kind_) {
    case Kind::Io:
      return "Io Error: " + detail_;
    case Kind::UnexpectedEnd:
      return "Reader did not have enough data to properly decode type";
    case Kind::BytesRemaining:
      return "Reader had data remaining after type was fully decoded.";
    case Kind::InvalidFormat:
      return "Found an invalid byte sequence which could not be deserialized properly.";
    case Kind::Utf8:
      return "Could not decode string due to invalid utf8";
    case Kind::Custom:
      return detail_;
  }
  return detail_;
}

}  // namespace mervik::key
