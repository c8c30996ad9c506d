#include "events/json_parse.hpp"

#include <exception>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quoms::events {

namespace {

// Builds the tree from the parser's events; a pointer stack stands in for recursion.
class TreeBuilder {
 public:
  using json = nlohmann::json;

  bool null() { return put(JsonValue(nullptr)); }
  bool boolean(bool b) { return put(JsonValue(b)); }
  bool number_integer(json::number_integer_t n) { return put(JsonValue(std::int64_t{n})); }
  bool number_unsigned(json::number_unsigned_t n) { return put(JsonValue(std::uint64_t{n})); }
  bool number_float(json::number_float_t d, const std::string& /*text*/) {
    return put(JsonValue(d));
  }
  bool string(std::string& s) { return put(JsonValue(std::move(s))); }
  bool binary(json::binary_t& /*bytes*/) {
    error_ = "binary values are not JSON";
    return false;
  }
  bool start_object(std::size_t /*size*/) { return open(JsonValue(JsonValue::Object{})); }
  bool key(std::string& k) {
    pending_key_ = std::move(k);
    return true;
  }
  bool end_object() {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t /*size*/) { return open(JsonValue(JsonValue::Array{})); }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& ex) {
    std::string text = ex.what();
    // Drop the library's "[json.exception.parse_error.NNN] " prefix.
    if (auto close = text.find("] "); text.starts_with("[") && close != std::string::npos) {
      text.erase(0, close + 2);
    }
    error_ = std::move(text);
    return false;
  }

  JsonValue take_root() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  // Places a finished value in its container (or as the root); returns where it now lives.
  JsonValue* place(JsonValue v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    JsonValue* top = stack_.back();
    if (auto* arr = top->as_array()) {
      arr->push_back(std::move(v));
      return &arr->back();
    }
    auto* obj = top->as_object();
    obj->push_back({std::move(pending_key_), std::move(v)});
    return &obj->back().value;
  }
  bool put(JsonValue v) {
    place(std::move(v));
    return true;
  }
  bool open(JsonValue v) {
    if (stack_.size() >= kJsonMaxDepth) {
      error_ = "recursion limit exceeded";
      return false;
    }
    stack_.push_back(place(std::move(v)));
    return true;
  }

  JsonValue root_;
  std::vector<JsonValue*> stack_;
  std::string pending_key_;
  std::string error_;
};

}  // namespace

JsonResult<JsonValue> parse_json(std::string_view text) {
  TreeBuilder builder;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text, &builder);
  } catch (const std::exception& e) {
    return fail(JsonError::syntax(e.what()));
  }
  if (!ok) {
    return fail(JsonError::syntax(builder.error().empty() ? "invalid JSON" : builder.error()));
  }
  return builder.take_root();
}

}  // namespace quoms::events
