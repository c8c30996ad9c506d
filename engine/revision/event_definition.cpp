#include "engine/revision/event_definition.hpp"

#include "engine/revision/try.hpp"

namespace mervik::revision {

Result<void> EventDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 3);
  write_text(out, name);
  write_text(out, target_table);
  write_text(out, when);
  write_name_list(out, then);
  write_option_text(out, comment);
  auth_limit.serialize_revisioned(out);
  write_revision(out, 1);
  write_variant_index(out, event_kind.async ? 1 : 0);
  if (event_kind.async) {
    write_varint(out, event_kind.retry);
    write_varint(out, event_kind.max_depth);
  }
  return {};
}

Result<EventDefinition> EventDefinition::deserialize_revisioned(Reader& in) {
  std::uint16_t rev = 0;
  REVISION_TRY_ASSIGN(rev, expect_revision(in, "EventDefinition", 1, 3));
  EventDefinition d;
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.target_table, read_text(in));
  REVISION_TRY_ASSIGN(d.when, read_text(in));
  REVISION_TRY_ASSIGN(d.then, read_name_list(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  if (rev >= 2) REVISION_TRY_ASSIGN(d.auth_limit, AuthLimit::deserialize_revisioned(in));
  if (rev >= 3) {
    REVISION_TRY(expect_revision(in, "EventKind", 1, 1));
    std::uint32_t index = 0;
    REVISION_TRY_ASSIGN(index, read_variant_index(in));
    if (index > 1) return fail(invalid_discriminant(index, "EventKind", 1));
    d.event_kind.async = index == 1;
    if (d.event_kind.async) {
      REVISION_TRY_ASSIGN(d.event_kind.retry, read_varint_u16(in));
      REVISION_TRY_ASSIGN(d.event_kind.max_depth, read_varint_u16(in));
    }
  }
  return d;
}

}  // namespace mervik::revision
