#pragma once
// CurrentDocument: the document an evaluation runs against: its current value and, for a stored
// record, its record id. Filters see each array element through one (a copy of the element,
// without a record id); `Doc` parts read its record id; a path that meets the document's own
// record id reads the document's value instead of the stored record.
//
// Both members are shared and immutable: copies of the handle are cheap and see the same value.

#include <memory>

#include "engine/val/value.hpp"

namespace mervik::expr {

struct CurrentDocument {
  std::shared_ptr<const val::Value> value;  // never null
  std::shared_ptr<const val::RecordId> id;  // null when the document has no record id

  // A document holding `v`, with no record id.
  static CurrentDocument from_value(val::Value v) {
    return CurrentDocument{std::make_shared<const val::Value>(std::move(v)), nullptr};
  }
  static CurrentDocument from_record(val::RecordId id, val::Value v) {
    return CurrentDocument{std::make_shared<const val::Value>(std::move(v)),
                           std::make_shared<const val::RecordId>(std::move(id))};
  }
};

}  // namespace mervik::expr
