#include "engine/val/search_offsets.hpp"

namespace mervik::val {

Value offsets_to_object(SearchOffsets offsets) {
  if (offsets.empty()) return Value();
  Object out;
  for (const auto& [key, spans] : offsets) {
    Array list;
    list.reserve(spans.size());
    for (const auto& [s, e] : spans) {
      Object o;
      o.insert("s", Value::from_int(s));
      o.insert("e", Value::from_int(e));
      list.emplace_back(std::move(o));
    }
    out.insert(Strand::from_fmt("", key), Value(std::move(list)));
  }
  return Value(std::move(out));
}

}  // namespace mervik::val
