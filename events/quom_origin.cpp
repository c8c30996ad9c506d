#include "events/quom_origin.hpp"

#include "events/json_nlohmann.hpp"
#include "events/json_parse.hpp"
#include "events/json_read.hpp"

namespace quoms::events {

namespace {

constexpr std::string_view kUrl = "quoms.url";
constexpr std::string_view kAudio = "quoms.audio";
constexpr std::string_view kFile = "quoms.file";
constexpr std::string_view kImage = "quoms.image";
constexpr std::string_view kText = "quoms.text";
constexpr std::string_view kVideo = "quoms.video";

template <class T>
JsonResult<QuomOrigin> wrap(JsonResult<T>&& r) {
  if (!r) return fail(std::move(r.error()));
  return QuomOrigin{std::move(*r)};
}

JsonResult<UrlQuomOriginContent> read_url_origin(const JsonValue& v) {
  const JsonValue* body = v.find("body");
  if (body == nullptr) return fail(JsonError::missing_field("body"));
  const auto* text = body->as_string();
  if (text == nullptr) {
    return fail(JsonError::invalid_type(unexpected_text(*body), "a string representing an URL"));
  }
  auto url = Url::parse(*text);
  if (!url) return fail(JsonError::custom(std::string(url_error_text(url.error()))));
  return UrlQuomOriginContent{std::move(*url)};
}

}  // namespace

std::string_view QuomOrigin::tag() const {
  switch (value.index()) {
    case 0:
      return kUrl;
    case 1:
      return kAudio;
    case 2:
      return kFile;
    case 3:
      return kImage;
    case 4:
      return kText;
    case 5:
      return kVideo;
    default:
      return std::get<CustomQuomOriginContent>(value).quom_origin;
  }
}

JsonResult<QuomOrigin> deserialize_origin_field(const JsonValue& raw) {
  JsonValue v = normalized(raw);
  auto tag = union_tag(v, QuomOrigin::kTagKey);
  if (!tag) return fail(std::move(tag.error()));
  if (*tag == kUrl) return wrap(read_url_origin(v));
  if (*tag == kAudio) return wrap(read_audio_message(v));
  if (*tag == kFile) return wrap(read_file_message(v));
  if (*tag == kImage) return wrap(read_image_message(v));
  if (*tag == kText) return wrap(read_text_message(v));
  if (*tag == kVideo) return wrap(read_video_message(v));
  auto body = custom_body(v);
  if (!body) return fail(std::move(body.error()));
  return QuomOrigin{CustomQuomOriginContent{std::move(*tag), std::move(*body),
                                            custom_data(v, {QuomOrigin::kTagKey, "body"})}};
}

JsonResult<QuomOrigin> deserialize_origin_field(std::string_view json_text) {
  auto v = parse_json(json_text);
  if (!v) return fail(std::move(v.error()));
  return deserialize_origin_field(*v);
}

JsonValue quom_origin_json(const QuomOrigin& origin) {
  JsonValue::Object out;
  out.emplace_back();
  out.back().name = QuomOrigin::kTagKey;
  out.back().value = JsonValue(origin.tag());
  std::visit(
      [&](const auto& c) {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, UrlQuomOriginContent>) {
          out.push_back({"body", JsonValue(c.body.as_str())});
        } else if constexpr (std::is_same_v<T, CustomQuomOriginContent>) {
          out.push_back({"body", JsonValue(c.body)});
          append_custom_data(c.data, {QuomOrigin::kTagKey, "body"}, out);
        } else {
          append_message_members(c, out);
        }
      },
      origin.value);
  return out;
}

void serialize_origin_field(const QuomOrigin& origin, JsonValue::Object& out) {
  out.push_back({"origin", quom_origin_json(origin)});
}

void serialize_origin_field(const QuomOrigin& origin, nlohmann::json& out) {
  out["origin"] = to_nlohmann(quom_origin_json(origin));
}

}  // namespace quoms::events
