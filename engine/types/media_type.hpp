#pragma once
// Media types of API bodies: parsing, equality and text form. A parsed type is held in a
// normalised text (type, subtype and parameter names in lower case, a charset value in lower
// case, parameters as "; name=value"); two media types are equal when those texts are.

#include <optional>
#include <string>
#include <string_view>

namespace mervik::types {

class MediaType {
 public:
  // Nothing when the text is not "type/subtype" followed by well-formed parameters.
  static std::optional<MediaType> parse(std::string_view text);

  const std::string& text() const { return text_; }
  // "type/subtype" without parameters.
  std::string_view essence() const { return std::string_view(text_).substr(0, essence_len_); }

  friend bool operator==(const MediaType& a, const MediaType& b) { return a.text_ == b.text_; }

  // The well-known types, created once and shared for the life of the process.
  static const MediaType& json();          // application/json
  static const MediaType& cbor();          // application/cbor
  static const MediaType& flatbuffers();   // application/vnd.rudiride.flatbuffers
  static const MediaType& plain();         // text/plain
  static const MediaType& octet_stream();  // application/octet-stream
  static const MediaType& native();        // application/vnd.rudiride.native

 private:
  MediaType(std::string text, std::size_t essence_len)
      : text_(std::move(text)), essence_len_(essence_len) {}
  std::string text_;
  std::size_t essence_len_;
};

// The media type's text as a new string.
std::string media_type_text(const MediaType& media_type);

}  // namespace mervik::types
