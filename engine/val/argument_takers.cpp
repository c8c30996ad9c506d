#include "engine/val/argument_takers.hpp"

#include <fmt/format.h>

#include <utility>

#include "engine/val/kind.hpp"
#include "engine/val/value_cast.hpp"
#include "engine/val/value_coerce_kind.hpp"

namespace mervik::val {
namespace {

// Takes the next argument, notes its position and converts it; a conversion failure (any error
// type with `message()`) becomes "Argument {n} was the wrong type. {text}".
template <class Convert>
auto take_with(std::string_view name, ArgumentIter& it, Convert convert)
    -> std::expected<typename std::invoke_result_t<Convert, Value>::value_type, Error> {
  const std::size_t position = it.position();
  std::expected<Value, Error> arg = it.next(name);
  if (!arg) return std::unexpected(std::move(arg.error()));
  auto out = convert(std::move(*arg));
  if (!out) return std::unexpected(wrong_argument_type(name, position, out.error().message()));
  return std::move(*out);
}

// For the kinds that have no coercion of their own: the payload, or InvalidKind naming `into`.
template <class T>
std::expected<T, CoerceError> only(Value v, const char* into) {
  if (T* p = v.get_if<T>()) return std::move(*p);
  return std::unexpected(CoerceError::invalid_kind(std::move(v), into));
}

std::string header_map_kind_text() {
  return fmt::format("object<{}>", Kind::either_with_none(Kind(Kind::String{})).to_sql());
}

}  // namespace

Error wrong_argument_type(std::string_view name, std::size_t position, std::string_view detail) {
  return Error::invalid_function_arguments(
      std::string(name), fmt::format("Argument {} was the wrong type. {}", position, detail));
}

std::expected<std::string, Error> take_string_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) -> std::expected<std::string, CoerceError> {
    auto s = std::move(v).coerce_to_string();
    if (!s) return std::unexpected(std::move(s.error()));
    return s->to_string();
  });
}

std::expected<std::int64_t, Error> take_int_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return std::move(v).coerce_to_i64(); });
}

std::expected<double, Error> take_float_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return std::move(v).coerce_to_f64(); });
}

std::expected<Number, Error> take_number_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return std::move(v).coerce_to_number(); });
}

std::expected<std::optional<bool>, Error> take_bool_argument(std::string_view name,
                                                             ArgumentIter& it) {
  // The one take that treats its parameter as optional by itself.
  if (!it.look_ahead()) return std::optional<bool>();
  auto b = take_with(name, it, [](Value v) { return std::move(v).coerce_to_bool(); });
  if (!b) return std::unexpected(std::move(b.error()));
  return std::optional<bool>(*b);
}

std::expected<Duration, Error> take_duration_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return std::move(v).coerce_to_duration(); });
}

std::expected<Datetime, Error> take_datetime_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return std::move(v).coerce_to_datetime(); });
}

std::expected<Array, Error> take_array_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return std::move(v).coerce_to_array(); });
}

std::expected<VecSet, Error> take_set_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return std::move(v).coerce_to_set(); });
}

std::expected<Object, Error> take_object_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return only<Object>(std::move(v), "object"); });
}

std::expected<Geometry, Error> take_geometry_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return std::move(v).coerce_to_geometry(); });
}

std::expected<Bytes, Error> take_bytes_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return only<Bytes>(std::move(v), "bytes"); });
}

std::expected<File, Error> take_file_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return only<File>(std::move(v), "file"); });
}

std::expected<Closure, Error> take_closure_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return only<Closure>(std::move(v), "function"); });
}

std::expected<RecordId, Error> take_record_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return std::move(v).coerce_to_record_id(); });
}

std::expected<Uuid, Error> take_uuid_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return std::move(v).coerce_to_uuid(); });
}

std::expected<std::vector<Number>, Error> take_number_array_argument(std::string_view name,
                                                                     ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return coerce_to_number_vec(std::move(v)); });
}

std::expected<std::vector<std::string>, Error> take_string_list_argument(std::string_view name,
                                                                         ArgumentIter& it) {
  return take_with(name, it, [](Value v) { return coerce_to_string_vec(std::move(v)); });
}

std::expected<std::vector<Datetime>, Error> take_datetime_list_argument(std::string_view name,
                                                                        ArgumentIter& it) {
  static constexpr const char* kInto = "array<datetime>";
  return take_with(name, it, [](Value v) -> std::expected<std::vector<Datetime>, CoerceError> {
    Array* array = v.get_if<Array>();
    if (!array) return std::unexpected(CoerceError::invalid_kind(std::move(v), kInto));
    std::vector<Datetime> out;
    out.reserve(array->size());
    for (std::size_t i = 0; i < array->size(); ++i) {
      auto d = std::move((*array)[i]).coerce_to_datetime();
      if (!d) {
        return std::unexpected(
            CoerceError(CoerceError::ElementOf{Box<CoerceError>(std::move(d.error())), kInto, i}));
      }
      out.push_back(*d);
    }
    return out;
  });
}

std::expected<Regex, Error> take_regex_argument(std::string_view name, ArgumentIter& it) {
  // A cast, not a coercion: a String is compiled, and the failure reads as a failed cast.
  return take_with(name, it, [](Value v) { return cast_to_regex(std::move(v)); });
}

std::expected<HeaderMap, Error> take_header_map_argument(std::string_view name, ArgumentIter& it) {
  return take_with(name, it, [](Value v) -> std::expected<HeaderMap, CoerceError> {
    Object* object = v.get_if<Object>();
    if (!object) return std::unexpected(CoerceError::invalid_kind(std::move(v), "object"));
    HeaderMap out;
    for (auto& [key, value] : *object) {
      if (value.is_none()) {
        out.emplace_hint(out.end(), key.to_string(), std::nullopt);
        continue;
      }
      auto text = std::move(value).coerce_to_string();
      if (!text) {
        return std::unexpected(CoerceError(CoerceError::ElementOf{
            Box<CoerceError>(std::move(text.error())), header_map_kind_text(), key.to_string()}));
      }
      out.emplace_hint(out.end(), key.to_string(), text->to_string());
    }
    return out;
  });
}

}  // namespace mervik::val
