#pragma once
// The argument collectors of the built-in functions, one per signature, each `collect_args` of
// function_args.hpp over its parameter list. Every one takes the name to report (the function
// name as called, or the method name for a method call, whose receiver is argument 1) and the
// argument list, and returns the tuple of typed parameters. A comment lists the functions served.
//
// Not here: the readers with a request or body-format parameter (api::invoke, api::req::body,
// api::res::body), which need the API request type of the API layer.

#include <string_view>
#include <utility>
#include <vector>

#include "engine/val/function_args.hpp"

namespace mervik::val {

#define MERVIK_COLLECTOR(fn, ...)                                  \
  inline auto fn(std::string_view name, std::vector<Value> args) { \
    return collect_args<__VA_ARGS__>(name, std::move(args));       \
  }

// array::at, array::clump, array::remove, array::windows
MERVIK_COLLECTOR(collect_args_array_int, arg::Array, arg::Int)
// array::boolean_and/or/xor, combine, complement, difference, intersect, logical_and/or/xor,
// union
MERVIK_COLLECTOR(collect_args_array_array, arg::Array, arg::Array)
// array::boolean_not, distinct, first, flatten, group, is_empty, last, len, max, min, pop,
// reverse, shuffle, sort::asc, sort::desc, transpose; object::from_entries
MERVIK_COLLECTOR(collect_args_array, arg::Array)
// array::fill
MERVIK_COLLECTOR(collect_args_array_value_value_int, arg::Array, arg::Value, arg::Opt<arg::Value>,
                 arg::Opt<arg::Int>)
// array::insert
MERVIK_COLLECTOR(collect_args_array_value_int, arg::Array, arg::Value, arg::Opt<arg::Int>)
// array::join
MERVIK_COLLECTOR(collect_args_array_string, arg::Array, arg::String)
// array::range
MERVIK_COLLECTOR(collect_args_value_int, arg::Value, arg::Opt<arg::Int>)
// array::repeat
MERVIK_COLLECTOR(collect_args_value_int_v2, arg::Value, arg::Int)
// array::sequence
MERVIK_COLLECTOR(collect_args_int_int, arg::Int, arg::Opt<arg::Int>)
// array::slice
MERVIK_COLLECTOR(collect_args_array_value_int_v2, arg::Array, arg::Opt<arg::Value>,
                 arg::Opt<arg::Int>)
// array::swap
MERVIK_COLLECTOR(collect_args_array_int_int_v2, arg::Array, arg::Int, arg::Int)
// bytes::len, encoding::cbor::decode
MERVIK_COLLECTOR(collect_args_bytes, arg::Bytes)
// count, vector::distance::knn
MERVIK_COLLECTOR(collect_args_value_v2, arg::Opt<arg::Value>)
// duration::from_days/hours/micros/millis/mins/nanos/secs/weeks, time::from_micros/millis/
// nanos/secs/unix
MERVIK_COLLECTOR(collect_args_int, arg::Int)
// encoding::base64::encode
MERVIK_COLLECTOR(collect_args_bytes_bool, arg::Bytes, arg::Opt<arg::Bool>)
// geo::area, geo::centroid, geo::is_valid
MERVIK_COLLECTOR(collect_args_geometry, arg::Geometry)
// geo::bearing, geo::distance
MERVIK_COLLECTOR(collect_args_geometry_geometry, arg::Geometry, arg::Geometry)
// geo::hash::encode
MERVIK_COLLECTOR(collect_args_geometry_int, arg::Geometry, arg::Opt<arg::Int>)
// math::abs, acos, acot, asin, atan, ceil, cos, cot, deg2rad, floor, ln, log10, log2, rad2deg,
// round, sign, sin, sqrt, tan
MERVIK_COLLECTOR(collect_args_number, arg::Number)
MERVIK_COLLECTOR(collect_args_number_vec_int, arg::NumberList, arg::Int)
MERVIK_COLLECTOR(collect_args_number_number_number, arg::Number, arg::Number, arg::Number)
MERVIK_COLLECTOR(collect_args_number_int, arg::Number, arg::Int)
MERVIK_COLLECTOR(collect_args_number_vec, arg::NumberList)
// math::log, math::pow
MERVIK_COLLECTOR(collect_args_number_number, arg::Number, arg::Number)
// math::nearestrank, math::percentile, vector::scale
MERVIK_COLLECTOR(collect_args_number_vec_number, arg::NumberList, arg::Number)
// object::entries, is_empty, keys, len, values
MERVIK_COLLECTOR(collect_args_object, arg::Object)
// object::extend
MERVIK_COLLECTOR(collect_args_object_object, arg::Object, arg::Object)
// object::remove
MERVIK_COLLECTOR(collect_args_object_value, arg::Object, arg::Value)
// rand, rand::bool, rand::uuid::v4, session::ac/db/id/ip/ns/origin/rd/token, time::now,
// time::timezone
MERVIK_COLLECTOR(collect_args_none_b)
// rand::duration
MERVIK_COLLECTOR(collect_args_duration_duration, arg::Duration, arg::Duration)
// rand::float
MERVIK_COLLECTOR(collect_args_float_float, arg::OptPair<arg::Float, arg::Float>)
// rand::id, rand::string
MERVIK_COLLECTOR(collect_args_int_int_v2, arg::Opt<arg::Int>, arg::Opt<arg::Int>)
// rand::int
MERVIK_COLLECTOR(collect_args_int_int_v3, arg::OptPair<arg::Int, arg::Int>)
// rand::time
MERVIK_COLLECTOR(collect_args_value_value_v3, arg::OptPair<arg::Value, arg::Value>)
// rand::ulid, rand::uuid, rand::uuid::v7, time::day, hour, is_leap_year, micros, millis, minute,
// month, nano, second, unix, wday, week, yday, year
MERVIK_COLLECTOR(collect_args_datetime, arg::Opt<arg::Datetime>)
// set::at
MERVIK_COLLECTOR(collect_args_set_int, arg::Set, arg::Int)
// set::complement, set::difference, set::intersect, set::union
MERVIK_COLLECTOR(collect_args_set_set, arg::Set, arg::Set)
// set::first, flatten, is_empty, last, len, max, min
MERVIK_COLLECTOR(collect_args_set, arg::Set)
// set::join
MERVIK_COLLECTOR(collect_args_set_string, arg::Set, arg::String)
// set::slice
MERVIK_COLLECTOR(collect_args_set_value_int, arg::Set, arg::Opt<arg::Value>, arg::Opt<arg::Int>)
// string::matches
MERVIK_COLLECTOR(collect_args_string_regex, arg::String, arg::Regex)
// string::repeat, string::semver::set::major/minor/patch
MERVIK_COLLECTOR(collect_args_string_int, arg::String, arg::Int)
// string::replace
MERVIK_COLLECTOR(collect_args_string_value_string, arg::String, arg::Value, arg::String)
// string::slice
MERVIK_COLLECTOR(collect_args_string_value_int, arg::String, arg::Opt<arg::Value>,
                 arg::Opt<arg::Int>)
// string::is_datetime
MERVIK_COLLECTOR(collect_args_string_string_v2, arg::String, arg::Opt<arg::String>)
// string::is_record
MERVIK_COLLECTOR(collect_args_string_value, arg::String, arg::Opt<arg::Value>)
// time::ceil, time::floor, time::round
MERVIK_COLLECTOR(collect_args_datetime_duration, arg::Datetime, arg::Duration)
// time::format, time::group
MERVIK_COLLECTOR(collect_args_datetime_string, arg::Datetime, arg::String)
// time::max, time::min
MERVIK_COLLECTOR(collect_args_datetime_list, arg::DatetimeList)
// time::from_uuid
MERVIK_COLLECTOR(collect_args_uuid, arg::Uuid)
// time::set_day, set_hour, set_minute, set_month, set_nanosecond, set_second, set_year
MERVIK_COLLECTOR(collect_args_datetime_number, arg::Datetime, arg::Number)
// type::is_record
MERVIK_COLLECTOR(collect_args_value_string, arg::Value, arg::Opt<arg::String>)
// vector::add, angle, cross, distance::chebyshev/euclidean/hamming/mahalanobis/manhattan,
// divide, dot, multiply, project, similarity::cosine/jaccard/pearson/spearman, subtract
MERVIK_COLLECTOR(collect_args_number_vec_number_vec, arg::NumberList, arg::NumberList)
// vector::distance::minkowski
MERVIK_COLLECTOR(collect_args_number_vec_number_vec_number, arg::NumberList, arg::NumberList,
                 arg::Number)

// API, HTTP and search functions; their callers pass the fixed function name.
// api::timeout
MERVIK_COLLECTOR(collect_args_value_closure_duration, arg::Value, arg::Closure, arg::Duration)
// api::res::status
MERVIK_COLLECTOR(collect_args_value_closure_int, arg::Value, arg::Closure, arg::Int)
// api::res::header
MERVIK_COLLECTOR(collect_args_value_closure_string_string, arg::Value, arg::Closure, arg::String,
                 arg::Opt<arg::String>)
// api::res::headers
MERVIK_COLLECTOR(collect_args_value_closure_header_map, arg::Value, arg::Closure, arg::HeaderMap)
// http::put, http::post, http::patch
MERVIK_COLLECTOR(collect_args_value_value_value, arg::Value, arg::Opt<arg::Value>,
                 arg::Opt<arg::Value>)
// search::linear
MERVIK_COLLECTOR(collect_args_array_array_int_string, arg::Array, arg::Array, arg::Int, arg::String)
// search::rrf
MERVIK_COLLECTOR(collect_args_array_int_int, arg::Array, arg::Int, arg::Opt<arg::Int>)
// search::highlight
MERVIK_COLLECTOR(collect_args_value_value_value_bool, arg::Value, arg::Value, arg::Value,
                 arg::Opt<arg::Bool>)
// search::offsets
MERVIK_COLLECTOR(collect_args_value_bool, arg::Value, arg::Opt<arg::Bool>)

// Readers shared by several families.
MERVIK_COLLECTOR(collect_args_string_object, arg::String, arg::Opt<arg::Object>)
MERVIK_COLLECTOR(collect_args_string_string, arg::String, arg::String)
MERVIK_COLLECTOR(collect_args_string, arg::String)
MERVIK_COLLECTOR(collect_args_string_list, arg::StringList)
MERVIK_COLLECTOR(collect_args_record, arg::Record)
MERVIK_COLLECTOR(collect_args_duration, arg::Duration)
MERVIK_COLLECTOR(collect_args_value, arg::Value)
MERVIK_COLLECTOR(collect_args_value_value, arg::Value, arg::Value)
MERVIK_COLLECTOR(collect_args_value_value_v2, arg::Value, arg::Opt<arg::Value>)
MERVIK_COLLECTOR(collect_args_array_value, arg::Array, arg::Value)
MERVIK_COLLECTOR(collect_args_array_value_v2, arg::Array, arg::Opt<arg::Value>)
MERVIK_COLLECTOR(collect_args_array_closure, arg::Array, arg::Closure)
MERVIK_COLLECTOR(collect_args_array_value_closure, arg::Array, arg::Value, arg::Closure)
MERVIK_COLLECTOR(collect_args_set_value, arg::Set, arg::Value)
MERVIK_COLLECTOR(collect_args_set_value_v2, arg::Set, arg::Opt<arg::Value>)
MERVIK_COLLECTOR(collect_args_set_closure, arg::Set, arg::Closure)
MERVIK_COLLECTOR(collect_args_set_value_closure, arg::Set, arg::Value, arg::Closure)

#undef MERVIK_COLLECTOR

}  // namespace mervik::val
