#pragma once
// The Matrix message contents that item origins and notes carry, and the link preview object.
//
// Stand-ins for what a Matrix client library provides, kept to what these contents need: the
// members named below are read and written; media information ("info"), encrypted files and the
// audio extension blocks are kept as opaque JSON objects (unchanged, members by name).
// Readers take the object of an "m.room.message" content without its "msgtype" and ignore
// members they do not know.
//
// Written member order:
// - text:  "body", "format", "formatted_body", "com.beeper.linkpreviews"
// - file, image, video: "body", "format", "formatted_body", "filename", "url" | "file", "info"
// - audio: as file, then "org.matrix.msc1767.audio", "org.matrix.msc3245.voice"
// - link preview: "matched_url" (null when absent), "og:url", "og:title", "og:description",
//   "og:image" | "beeper:image:encryption", "matrix:image:size", "og:image:width",
//   "og:image:height", "og:image:type" (all but "matched_url" only when set)

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/json_error.hpp"
#include "events/json_value.hpp"

namespace quoms::events {

// An encrypted file object, kept as the object it was read as.
struct EncryptedFile {
  nlohmann::json object = nlohmann::json::object();
  friend bool operator==(const EncryptedFile&, const EncryptedFile&) = default;
};

// Unencrypted media: a content URI ("mxc://server/media"), carried as given.
struct PlainMedia {
  std::string url;
  friend bool operator==(const PlainMedia&, const PlainMedia&) = default;
};

using MediaSource = std::variant<PlainMedia, EncryptedFile>;

struct FormattedBody {
  std::string format;
  std::string body;
  friend bool operator==(const FormattedBody&, const FormattedBody&) = default;
};

struct PreviewImage {
  // "og:image" (alias "og:image:url") or "beeper:image:encryption" (alias
  // "matrix:image:encryption").
  MediaSource source;
  std::optional<std::uint64_t> size;
  std::optional<std::uint64_t> width;
  std::optional<std::uint64_t> height;
  std::optional<std::string> mimetype;
  friend bool operator==(const PreviewImage&, const PreviewImage&) = default;
};

// The URL preview object (MSC4095) of a message's link previews.
struct UrlPreview {
  std::optional<std::string> matched_url;
  std::optional<std::string> url;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<PreviewImage> image;
  friend bool operator==(const UrlPreview&, const UrlPreview&) = default;
};

struct TextMessageEventContent {
  std::string body;
  std::optional<FormattedBody> formatted;
  std::optional<std::vector<UrlPreview>> link_previews;
  friend bool operator==(const TextMessageEventContent&, const TextMessageEventContent&) = default;
};

struct FileMessageEventContent {
  std::string body;
  std::optional<FormattedBody> formatted;
  std::optional<std::string> filename;
  MediaSource source;
  std::optional<nlohmann::json> info;
  friend bool operator==(const FileMessageEventContent&, const FileMessageEventContent&) = default;
};

struct ImageMessageEventContent {
  std::string body;
  std::optional<FormattedBody> formatted;
  std::optional<std::string> filename;
  MediaSource source;
  std::optional<nlohmann::json> info;
  friend bool operator==(const ImageMessageEventContent&,
                         const ImageMessageEventContent&) = default;
};

struct VideoMessageEventContent {
  std::string body;
  std::optional<FormattedBody> formatted;
  std::optional<std::string> filename;
  MediaSource source;
  std::optional<nlohmann::json> info;
  friend bool operator==(const VideoMessageEventContent&,
                         const VideoMessageEventContent&) = default;
};

struct AudioMessageEventContent {
  std::string body;
  std::optional<FormattedBody> formatted;
  std::optional<std::string> filename;
  MediaSource source;
  std::optional<nlohmann::json> info;
  std::optional<nlohmann::json> audio;  // "org.matrix.msc1767.audio"
  std::optional<nlohmann::json> voice;  // "org.matrix.msc3245.voice"
  friend bool operator==(const AudioMessageEventContent&,
                         const AudioMessageEventContent&) = default;
};

JsonResult<UrlPreview> read_url_preview(const JsonValue& v);
JsonValue url_preview_json(const UrlPreview& p);

// Each reader wants an object; the members of `v` must not repeat (pass a `normalized` value or
// one straight from text, where a repeat fails with the duplicate-field error).
JsonResult<TextMessageEventContent> read_text_message(const JsonValue& v);
JsonResult<FileMessageEventContent> read_file_message(const JsonValue& v);
JsonResult<ImageMessageEventContent> read_image_message(const JsonValue& v);
JsonResult<VideoMessageEventContent> read_video_message(const JsonValue& v);
JsonResult<AudioMessageEventContent> read_audio_message(const JsonValue& v);

// The content's members, appended to `out` in the order above.
void append_message_members(const TextMessageEventContent& c, JsonValue::Object& out);
void append_message_members(const FileMessageEventContent& c, JsonValue::Object& out);
void append_message_members(const ImageMessageEventContent& c, JsonValue::Object& out);
void append_message_members(const VideoMessageEventContent& c, JsonValue::Object& out);
void append_message_members(const AudioMessageEventContent& c, JsonValue::Object& out);

}  // namespace quoms::events
