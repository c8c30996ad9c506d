#pragma once
// QuomOrigin: what an item was saved from, a union tagged by the member "quom_origin" standing
// beside the payload's members in one object.
//
// Cases in declaration order, with their tag values: Url "quoms.url", Audio "quoms.audio",
// File "quoms.file", Image "quoms.image", Text "quoms.text", Video "quoms.video", and the
// catch-all `_Custom` for any other string, which keeps its tag, "body" and every other member.
//
// Reading sees the object as a plain map (a repeated member keeps its last value); an origin
// that is not an object with a string tag fails with the missing-field error naming
// `quom_origin`. Text form: the tag first, then the payload's members; value form: members by
// name.

#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "events/json_error.hpp"
#include "events/json_value.hpp"
#include "events/matrix_content.hpp"
#include "events/tagged_union.hpp"
#include "events/url.hpp"

namespace quoms::events {

// A web link: "body" holds the URL, parsed and written in its normalised form.
struct UrlQuomOriginContent {
  Url body;
  friend bool operator==(const UrlQuomOriginContent&, const UrlQuomOriginContent&) = default;
};

struct CustomQuomOriginContent {
  std::string quom_origin;  // the tag value as read
  std::string body;
  CustomData data;  // every other member
  friend bool operator==(const CustomQuomOriginContent&, const CustomQuomOriginContent&) = default;
};

struct QuomOrigin {
  using Variant =
      std::variant<UrlQuomOriginContent, AudioMessageEventContent, FileMessageEventContent,
                   ImageMessageEventContent, TextMessageEventContent, VideoMessageEventContent,
                   CustomQuomOriginContent>;
  static constexpr std::string_view kTagKey = "quom_origin";

  Variant value;

  // The tag value of the case ("quoms.url" ...; the stored text for `_Custom`).
  std::string_view tag() const;

  friend bool operator==(const QuomOrigin&, const QuomOrigin&) = default;
};

// The value of an "origin" member.
JsonResult<QuomOrigin> deserialize_origin_field(const JsonValue& value);
JsonResult<QuomOrigin> deserialize_origin_field(std::string_view json_text);

// The origin as a JSON object in the order of the text form.
JsonValue quom_origin_json(const QuomOrigin& origin);
// Appends the member "origin" (text form) or sets it (value form).
void serialize_origin_field(const QuomOrigin& origin, JsonValue::Object& out);
void serialize_origin_field(const QuomOrigin& origin, nlohmann::json& out);

}  // namespace quoms::events
