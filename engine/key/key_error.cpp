#include "engine/key/key_error.hpp"

namespace mervik::key {

std::string KeyError::display() const {
  switch (kind_) {
    case Kind::Unencodable:
      return "Tried to serialize a value which cannot be serialized.";
    case Kind::KeyDecode:
      return "Key decoding error: " + decode_.message();
    case Kind::Unreachable:
      return "The database encountered unreachable logic: " + text_;
    case Kind::Message:
      return text_;
  }
  return text_;
}

}  // namespace mervik::key
