#pragma once
// QuomsAccountDataEventContent: the global account data "quoms.account_data", which records the
// id of the user's personal room: {"personal_room_id": "!room:server"}.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "events/json_error.hpp"
#include "events/json_value.hpp"
#include "events/matrix_ids.hpp"

namespace quoms::events {

struct QuomsAccountDataEventContent {
  static constexpr std::string_view kEventType = "quoms.account_data";

  OwnedRoomId personal_room_id;

  // An object (or a one-element array); anything else fails expecting
  // "struct QuomsAccountDataEventContent".
  static JsonResult<QuomsAccountDataEventContent> from_json(const JsonValue& v);
  static JsonResult<QuomsAccountDataEventContent> from_json_text(std::string_view text);
  JsonValue to_json() const;
  std::string to_json_text() const;
  nlohmann::json to_json_value() const;

  friend bool operator==(const QuomsAccountDataEventContent&,
                         const QuomsAccountDataEventContent&) = default;
};

}  // namespace quoms::events
