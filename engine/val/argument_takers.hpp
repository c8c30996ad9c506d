#pragma once
// The typed takes of built-in function arguments. Each moves the next argument out of the cursor
// (the look-ahead value first), counts it, and converts it by a coercion: only the kind itself
// is accepted, except that int takes whole floats and decimals within range and float takes any
// number. No take turns NONE or NULL into a missing value.
//
// Failures are InvalidFunctionArguments naming `name` ("Incorrect arguments for function
// {name}(). {message}") with the message
//   "Missing an argument"                        nothing left (the cursor unchanged), or
//   "Argument {n} was the wrong type. {coerce}"  n the argument's 1-based position and coerce
//                                                the text of the coercion error, which names
//                                                the wanted type ("string", "int", ...).
// A wrong argument is dropped with its error; the position has advanced past it.
//
//   take_string_argument        a String; its text copied out                       string
//   take_int_argument           Int; whole Float (saturating); whole Decimal in range int
//   take_float_argument         any Number as a double                              float
//   take_number_argument        any Number, unchanged                               number
//   take_bool_argument          a Bool; absent (not a failure) when nothing is left bool
//   take_duration_argument      Duration                                            duration
//   take_datetime_argument      Datetime                                            datetime
//   take_array_argument         Array (a Set is refused)                            array
//   take_set_argument           Set (an Array is refused)                           set
//   take_object_argument        Object                                              object
//   take_geometry_argument      any Geometry                                        geometry
//   take_bytes_argument         Bytes                                               bytes
//   take_file_argument          File                                                file
//   take_closure_argument       Closure                                             function
//   take_record_argument        RecordId                                            record
//   take_uuid_argument          Uuid                                                uuid
//   take_number_array_argument  Array of Numbers; a bad element names its index     array<number>
//   take_string_list_argument   Array of Strings; a bad element names its index     array<string>
//   take_datetime_list_argument Array of Datetimes; a bad element names its index   array<datetime>
//   take_regex_argument         Regex, or a String compiled as one; the failure is the cast
//                               error ("Could not cast into `regex` ...")
//   take_header_map_argument    an Object whose values are NONE (an absent header value) or
//                               Strings; a bad entry names its key       object<none | string>

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ctx/error.hpp"
#include "engine/val/argument_iter.hpp"
#include "engine/val/value.hpp"

namespace mervik::val {

// Header names to header values (absent for NONE), sorted by name.
using HeaderMap = std::map<std::string, std::optional<std::string>>;

// "Argument {position} was the wrong type. {detail}" as InvalidFunctionArguments.
Error wrong_argument_type(std::string_view name, std::size_t position, std::string_view detail);

std::expected<std::string, Error> take_string_argument(std::string_view name, ArgumentIter& it);
std::expected<std::int64_t, Error> take_int_argument(std::string_view name, ArgumentIter& it);
std::expected<double, Error> take_float_argument(std::string_view name, ArgumentIter& it);
std::expected<Number, Error> take_number_argument(std::string_view name, ArgumentIter& it);
std::expected<std::optional<bool>, Error> take_bool_argument(std::string_view name,
                                                             ArgumentIter& it);
std::expected<Duration, Error> take_duration_argument(std::string_view name, ArgumentIter& it);
std::expected<Datetime, Error> take_datetime_argument(std::string_view name, ArgumentIter& it);
std::expected<Array, Error> take_array_argument(std::string_view name, ArgumentIter& it);
std::expected<VecSet, Error> take_set_argument(std::string_view name, ArgumentIter& it);
std::expected<Object, Error> take_object_argument(std::string_view name, ArgumentIter& it);
std::expected<Geometry, Error> take_geometry_argument(std::string_view name, ArgumentIter& it);
std::expected<Bytes, Error> take_bytes_argument(std::string_view name, ArgumentIter& it);
std::expected<File, Error> take_file_argument(std::string_view name, ArgumentIter& it);
std::expected<Closure, Error> take_closure_argument(std::string_view name, ArgumentIter& it);
std::expected<RecordId, Error> take_record_argument(std::string_view name, ArgumentIter& it);
std::expected<Uuid, Error> take_uuid_argument(std::string_view name, ArgumentIter& it);
std::expected<std::vector<Number>, Error> take_number_array_argument(std::string_view name,
                                                                     ArgumentIter& it);
std::expected<std::vector<std::string>, Error> take_string_list_argument(std::string_view name,
                                                                         ArgumentIter& it);
std::expected<std::vector<Datetime>, Error> take_datetime_list_argument(std::string_view name,
                                                                        ArgumentIter& it);
std::expected<Regex, Error> take_regex_argument(std::string_view name, ArgumentIter& it);
std::expected<HeaderMap, Error> take_header_map_argument(std::string_view name, ArgumentIter& it);

}  // namespace mervik::val
