#include "events/event_types.hpp"

namespace quoms::events {

TagName TagName::from_text(std::string_view text) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return TagName(static_cast<Known>(i));
  }
  TagName t(Known::Favorite);
  if (text.starts_with("u.")) {
    t.v_ = UserTag{std::string(text)};
  } else {
    t.v_ = CustomTag{std::string(text)};
  }
  return t;
}

std::optional<TagName::Known> TagName::known() const {
  if (const auto* k = std::get_if<Known>(&v_)) return *k;
  return std::nullopt;
}

std::string_view TagName::as_str() const {
  if (const auto* k = std::get_if<Known>(&v_)) return names[static_cast<std::size_t>(*k)];
  if (const auto* u = std::get_if<UserTag>(&v_)) return u->name;
  return std::get<CustomTag>(v_).name;
}

}  // namespace quoms::events
