#include "engine/val/patch_operation.hpp"

#include <utility>

namespace mervik::val {

std::string_view Operation::kind_name(Kind kind) noexcept {
  switch (kind) {
    case Kind::Add:
      return "add";
    case Kind::Remove:
      return "remove";
    case Kind::Replace:
      return "replace";
    case Kind::Change:
      return "change";
    case Kind::Copy:
      return "copy";
    case Kind::Move:
      return "move";
    case Kind::Test:
      return "test";
  }
  return "add";
}

Value Operation::into_value() && {
  Object o;
  if (kind == Kind::Copy || kind == Kind::Move)
    o.insert("from", Value::from_string(path_text(from)));
  o.insert("op", Value(Strand::from_static(kind_name(kind))));
  o.insert("path", Value::from_string(path_text(path)));
  if (kind != Kind::Remove && kind != Kind::Copy && kind != Kind::Move) {
    o.insert("value", std::move(value));
  }
  return Value(std::move(o));
}

std::string path_text(const PatchPath& path) {
  std::string out;
  for (const Strand& s : path) {
    out.push_back('/');
    out.append(s.view());
  }
  return out;
}

PatchPath parse_path_text(std::string_view text) {
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  PatchPath path;
  if (text.empty()) return path;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = text.find('/', start);
    if (slash == std::string_view::npos) {
      path.emplace_back(text.substr(start));
      return path;
    }
    path.emplace_back(text.substr(start, slash - start));
    start = slash + 1;
  }
}

Value operations_into_value(std::vector<Operation> operations) {
  Array out;
  out.reserve(operations.size());
  for (Operation& op : operations) out.push_back(std::move(op).into_value());
  return Value(std::move(out));
}

}  // namespace mervik::val
