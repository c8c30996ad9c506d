#include "events/account_data_content.hpp"

#include <array>

#include "events/id_json.hpp"
#include "events/json_nlohmann.hpp"
#include "events/json_parse.hpp"
#include "events/json_read.hpp"
#include "events/json_text.hpp"

namespace quoms::events {

namespace {
constexpr std::array<FieldLayout, 1> kFields{{{"personal_room_id", Presence::Required}}};
constexpr RecordLayout kLayout{"QuomsAccountDataEventContent", kFields};
}  // namespace

JsonResult<QuomsAccountDataEventContent> QuomsAccountDataEventContent::from_json(
    const JsonValue& v) {
  QuomsAccountDataEventContent c;
  auto r = read_record(v, kLayout, [&](std::size_t, const JsonValue& x) -> JsonResult<void> {
    return assign(c.personal_room_id, read_room_id(x));
  });
  if (!r) return fail(std::move(r.error()));
  return c;
}

JsonResult<QuomsAccountDataEventContent> QuomsAccountDataEventContent::from_json_text(
    std::string_view text) {
  auto v = parse_json(text);
  if (!v) return fail(std::move(v.error()));
  return from_json(*v);
}

JsonValue QuomsAccountDataEventContent::to_json() const {
  return ObjectWriter().add("personal_room_id", JsonValue(personal_room_id.str())).finish();
}

std::string QuomsAccountDataEventContent::to_json_text() const {
  return quoms::events::to_json_text(to_json());
}

nlohmann::json QuomsAccountDataEventContent::to_json_value() const {
  return to_nlohmann(to_json());
}

}  // namespace quoms::events
