#include "engine/val/list_options.hpp"

#include <utility>

namespace mervik::val {
namespace {

// A listing path always begins with "/".
std::expected<std::optional<std::string>, Error> take_path(Object& options, std::string_view key) {
  std::optional<Value> v = options.remove(key);
  if (!v) return std::optional<std::string>();
  auto text = std::move(*v).coerce_to_string();
  if (!text) return std::unexpected(Error::coerce(std::move(text.error())));
  std::string out;
  if (text->empty() || text->view().front() != '/') out.push_back('/');
  out.append(text->view());
  return std::optional<std::string>(std::move(out));
}

}  // namespace

std::expected<ListOptions, Error> ListOptions::from_value(Object options) {
  ListOptions out;
  auto start = take_path(options, "start");
  if (!start) return std::unexpected(std::move(start.error()));
  out.start = std::move(*start);
  auto prefix = take_path(options, "prefix");
  if (!prefix) return std::unexpected(std::move(prefix.error()));
  out.prefix = std::move(*prefix);
  if (std::optional<Value> limit = options.remove("limit")) {
    auto n = std::move(*limit).coerce_to_i64();
    if (!n) return std::unexpected(Error::coerce(std::move(n.error())));
    if (*n < 0) {
      return std::unexpected(
          Error::coerce(CoerceError::invalid_kind(Value::from_int(*n), "non-negative int")));
    }
    out.limit = static_cast<std::uint64_t>(*n);
  }
  return out;
}

}  // namespace mervik::val
