#include "engine/val/array_transpose.hpp"

#include <algorithm>

namespace mervik::val {

Array transpose(Array rows) {
  std::size_t width = 0;
  for (const Value& r : rows) {
    const Array* a = r.get_if<Array>();
    width = std::max(width, a != nullptr ? a->size() : std::size_t{1});
  }
  Array out;
  out.reserve(width);
  for (std::size_t j = 0; j < width; ++j) out.emplace_back(Array(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (Array* a = rows[i].get_if<Array>()) {
      for (std::size_t j = 0; j < a->size(); ++j) (*out[j].get_if<Array>())[i] = std::move((*a)[j]);
    } else {
      (*out[0].get_if<Array>())[i] = std::move(rows[i]);
    }
  }
  return out;
}

}  // namespace mervik::val
