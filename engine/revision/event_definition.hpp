#pragma once
// The stored table event (written at revision 3, read at 1 to 3).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/revision/catalog_parts.hpp"

namespace mervik::revision {

struct EventKind {
  bool async = false;
  std::uint16_t retry = 0;      // only for async events
  std::uint16_t max_depth = 0;  // only for async events
  friend bool operator==(const EventKind&, const EventKind&) = default;
};

struct EventDefinition {
  std::string name;
  std::string target_table;
  ExprText when;
  std::vector<ExprText> then;
  std::optional<std::string> comment;
  AuthLimit auth_limit = AuthLimit::root_owner();  // revision 1 reads root, "Owner"
  EventKind event_kind;                            // revisions 1 and 2 read Sync

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<EventDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const EventDefinition&, const EventDefinition&) = default;
};

}  // namespace mervik::revision
