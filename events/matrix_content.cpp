#include "events/matrix_content.hpp"

#include <array>

#include "events/json_nlohmann.hpp"
#include "events/json_read.hpp"

namespace quoms::events {

namespace {

JsonResult<std::string> read_str(const JsonValue& v) {
  return read_string(v);
}

JsonResult<nlohmann::json> read_opaque_object(const JsonValue& v, std::string_view expected) {
  if (!v.is_object()) return fail(JsonError::invalid_type(unexpected_text(v), expected));
  return to_nlohmann(v);
}

JsonResult<EncryptedFile> read_encrypted_file(const JsonValue& v) {
  auto obj = read_opaque_object(v, "struct EncryptedFile");
  if (!obj) return fail(std::move(obj.error()));
  return EncryptedFile{std::move(*obj)};
}

JsonValue media_source_member_value(const MediaSource& s) {
  if (const auto* plain = std::get_if<PlainMedia>(&s)) return JsonValue(plain->url);
  return from_nlohmann(std::get<EncryptedFile>(s).object);
}

// --- link preview ----------------------------------------------------------------------------

constexpr std::array<FieldLayout, 10> kPreviewFields{{
    {"matched_url", Presence::Optional},
    {"og:url", Presence::Optional},
    {"og:title", Presence::Optional},
    {"og:description", Presence::Optional},
    {"og:image", Presence::Optional, "og:image:url"},
    {"beeper:image:encryption", Presence::Optional, "matrix:image:encryption"},
    {"matrix:image:size", Presence::Optional},
    {"og:image:width", Presence::Optional},
    {"og:image:height", Presence::Optional},
    {"og:image:type", Presence::Optional},
}};
constexpr RecordLayout kPreviewLayout{"UrlPreview", kPreviewFields};

// --- message contents ------------------------------------------------------------------------

constexpr std::array<FieldLayout, 4> kTextFields{{
    {"body", Presence::Required},
    {"format", Presence::Optional},
    {"formatted_body", Presence::Optional},
    {"com.beeper.linkpreviews", Presence::Optional},
}};
constexpr RecordLayout kTextLayout{"TextMessageEventContent", kTextFields};

constexpr std::array<FieldLayout, 9> kMediaFields{{
    {"body", Presence::Required},
    {"format", Presence::Optional},
    {"formatted_body", Presence::Optional},
    {"filename", Presence::Optional},
    {"url", Presence::Optional},
    {"file", Presence::Optional},
    {"info", Presence::Optional},
    {"org.matrix.msc1767.audio", Presence::Optional},
    {"org.matrix.msc3245.voice", Presence::Optional},
}};

std::optional<FormattedBody> formatted_of(std::optional<std::string>& format,
                                          std::optional<std::string>& body) {
  if (!format || !body) return std::nullopt;
  return FormattedBody{std::move(*format), std::move(*body)};
}

void append_formatted(const std::optional<FormattedBody>& f, JsonValue::Object& out) {
  if (!f) return;
  out.push_back({"format", JsonValue(f->format)});
  out.push_back({"formatted_body", JsonValue(f->body)});
}

// Media contents share their members; `audio` adds the two extension blocks.
template <class T>
JsonResult<T> read_media(const JsonValue& v, std::string_view name, std::string_view info_name,
                         bool audio) {
  const auto* obj = v.as_object();
  if (obj == nullptr) {
    return fail(
        JsonError::invalid_type(unexpected_text(v), std::string("struct ") + std::string(name)));
  }
  RecordLayout layout{name, std::span<const FieldLayout>(kMediaFields.data(), audio ? 9 : 7)};
  T out;
  std::optional<std::string> format;
  std::optional<std::string> formatted_body;
  std::optional<std::string> url;
  std::optional<EncryptedFile> file;
  std::optional<nlohmann::json> audio_block;
  std::optional<nlohmann::json> voice_block;
  auto r =
      read_record_members(*obj, layout, [&](std::size_t i, const JsonValue& f) -> JsonResult<void> {
        switch (i) {
          case 0:
            return assign(out.body, read_string(f));
          case 1:
            return assign(format, read_optional(f, read_str));
          case 2:
            return assign(formatted_body, read_optional(f, read_str));
          case 3:
            return assign(out.filename, read_optional(f, read_str));
          case 4:
            return assign(url, read_optional(f, read_str));
          case 5:
            return assign(file, read_optional(f, read_encrypted_file));
          case 6:
            return assign(out.info, read_optional(f, [&](const JsonValue& x) {
                            return read_opaque_object(x, info_name);
                          }));
          case 7:
            return assign(audio_block, read_optional(f, [](const JsonValue& x) {
                            return read_opaque_object(x, "struct UnstableAudioDetailsContentBlock");
                          }));
          default:
            return assign(voice_block, read_optional(f, [](const JsonValue& x) {
                            return read_opaque_object(x, "struct UnstableVoiceContentBlock");
                          }));
        }
      });
  if (!r) return fail(std::move(r.error()));
  if (file) {
    out.source = std::move(*file);
  } else if (url) {
    out.source = PlainMedia{std::move(*url)};
  } else {
    return fail(JsonError::missing_field("url"));
  }
  out.formatted = formatted_of(format, formatted_body);
  if constexpr (requires { out.audio; }) {
    out.audio = std::move(audio_block);
    out.voice = std::move(voice_block);
  }
  return out;
}

template <class T>
void append_media(const T& c, JsonValue::Object& out) {
  out.push_back({"body", JsonValue(c.body)});
  append_formatted(c.formatted, out);
  if (c.filename) out.push_back({"filename", JsonValue(*c.filename)});
  if (std::holds_alternative<PlainMedia>(c.source)) {
    out.push_back({"url", media_source_member_value(c.source)});
  } else {
    out.push_back({"file", media_source_member_value(c.source)});
  }
  if (c.info) out.push_back({"info", from_nlohmann(*c.info)});
}

}  // namespace

JsonResult<UrlPreview> read_url_preview(const JsonValue& v) {
  const auto* obj = v.as_object();
  if (obj == nullptr) return fail(JsonError::invalid_type(unexpected_text(v), "struct UrlPreview"));
  UrlPreview p;
  std::optional<std::string> image_url;
  std::optional<EncryptedFile> image_file;
  PreviewImage image;
  auto r = read_record_members(
      *obj, kPreviewLayout, [&](std::size_t i, const JsonValue& f) -> JsonResult<void> {
        switch (i) {
          case 0:
            return assign(p.matched_url, read_optional(f, read_str));
          case 1:
            return assign(p.url, read_optional(f, read_str));
          case 2:
            return assign(p.title, read_optional(f, read_str));
          case 3:
            return assign(p.description, read_optional(f, read_str));
          case 4:
            return assign(image_url, read_optional(f, read_str));
          case 5:
            return assign(image_file, read_optional(f, read_encrypted_file));
          case 6:
            return assign(image.size, read_optional(f, read_uint53));
          case 7:
            return assign(image.width, read_optional(f, read_uint53));
          case 8:
            return assign(image.height, read_optional(f, read_uint53));
          default:
            return assign(image.mimetype, read_optional(f, read_str));
        }
      });
  if (!r) return fail(std::move(r.error()));
  // The image exists only with a source; its other members alone describe nothing.
  if (image_file) {
    image.source = std::move(*image_file);
    p.image = std::move(image);
  } else if (image_url) {
    image.source = PlainMedia{std::move(*image_url)};
    p.image = std::move(image);
  }
  return p;
}

JsonValue url_preview_json(const UrlPreview& p) {
  JsonValue::Object out;
  out.push_back({"matched_url", p.matched_url ? JsonValue(*p.matched_url) : JsonValue()});
  if (p.url) out.push_back({"og:url", JsonValue(*p.url)});
  if (p.title) out.push_back({"og:title", JsonValue(*p.title)});
  if (p.description) out.push_back({"og:description", JsonValue(*p.description)});
  if (p.image) {
    const auto& img = *p.image;
    out.push_back(
        {std::holds_alternative<PlainMedia>(img.source) ? "og:image" : "beeper:image:encryption",
         media_source_member_value(img.source)});
    if (img.size) out.push_back({"matrix:image:size", JsonValue(*img.size)});
    if (img.width) out.push_back({"og:image:width", JsonValue(*img.width)});
    if (img.height) out.push_back({"og:image:height", JsonValue(*img.height)});
    if (img.mimetype) out.push_back({"og:image:type", JsonValue(*img.mimetype)});
  }
  return out;
}

JsonResult<TextMessageEventContent> read_text_message(const JsonValue& v) {
  const auto* obj = v.as_object();
  if (obj == nullptr) {
    return fail(JsonError::invalid_type(unexpected_text(v), "struct TextMessageEventContent"));
  }
  TextMessageEventContent out;
  std::optional<std::string> format;
  std::optional<std::string> formatted_body;
  auto r = read_record_members(
      *obj, kTextLayout, [&](std::size_t i, const JsonValue& f) -> JsonResult<void> {
        switch (i) {
          case 0:
            return assign(out.body, read_string(f));
          case 1:
            return assign(format, read_optional(f, read_str));
          case 2:
            return assign(formatted_body, read_optional(f, read_str));
          default:
            return assign(out.link_previews, read_optional(f, [](const JsonValue& x) {
                            return read_list(x, read_url_preview);
                          }));
        }
      });
  if (!r) return fail(std::move(r.error()));
  out.formatted = formatted_of(format, formatted_body);
  return out;
}

JsonResult<FileMessageEventContent> read_file_message(const JsonValue& v) {
  return read_media<FileMessageEventContent>(v, "FileMessageEventContent", "struct FileInfo",
                                             false);
}
JsonResult<ImageMessageEventContent> read_image_message(const JsonValue& v) {
  return read_media<ImageMessageEventContent>(v, "ImageMessageEventContent", "struct ImageInfo",
                                              false);
}
JsonResult<VideoMessageEventContent> read_video_message(const JsonValue& v) {
  return read_media<VideoMessageEventContent>(v, "VideoMessageEventContent", "struct VideoInfo",
                                              false);
}
JsonResult<AudioMessageEventContent> read_audio_message(const JsonValue& v) {
  return read_media<AudioMessageEventContent>(v, "AudioMessageEventContent", "struct AudioInfo",
                                              true);
}

void append_message_members(const TextMessageEventContent& c, JsonValue::Object& out) {
  out.push_back({"body", JsonValue(c.body)});
  append_formatted(c.formatted, out);
  if (c.link_previews) {
    JsonValue::Array list;
    for (const auto& p : *c.link_previews) list.push_back(url_preview_json(p));
    out.push_back({"com.beeper.linkpreviews", JsonValue(std::move(list))});
  }
}
void append_message_members(const FileMessageEventContent& c, JsonValue::Object& out) {
  append_media(c, out);
}
void append_message_members(const ImageMessageEventContent& c, JsonValue::Object& out) {
  append_media(c, out);
}
void append_message_members(const VideoMessageEventContent& c, JsonValue::Object& out) {
  append_media(c, out);
}
void append_message_members(const AudioMessageEventContent& c, JsonValue::Object& out) {
  append_media(c, out);
  if (c.audio) out.push_back({"org.matrix.msc1767.audio", from_nlohmann(*c.audio)});
  if (c.voice) out.push_back({"org.matrix.msc3245.voice", from_nlohmann(*c.voice)});
}

}  // namespace quoms::events
