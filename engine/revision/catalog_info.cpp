#include "engine/revision/catalog_info.hpp"

namespace mervik::revision {

using val::Value;

namespace {

Value object_of(std::initializer_list<std::pair<std::string_view, Value>> fields) {
  val::Object o;
  for (const auto& [k, v] : fields) o.insert(val::Strand(k), v);
  return Value(std::move(o));
}

}  // namespace

Value permission_info(const Permission& p) {
  switch (p.kind) {
    case Permission::Kind::None:
      return Value(false);
    case Permission::Kind::Full:
      return Value(true);
    case Permission::Kind::Specific:
      break;
  }
  return Value::from_string(p.condition);
}

Value permissions_info(const Permissions& p) {
  return object_of({{"select", permission_info(p.select)},
                    {"create", permission_info(p.create)},
                    {"update", permission_info(p.update)},
                    {"delete", permission_info(p.del)}});
}

Value changefeed_info(const ChangeFeed& cf) {
  return object_of({{"expiry", Value(val::Duration{cf.expiry.secs, cf.expiry.nanos})},
                    {"original", Value(cf.store_diff)}});
}

Value reference_info(const Reference& r) {
  std::string text;
  switch (r.on_delete) {
    case Reference::OnDelete::Reject:
      text = "REJECT";
      break;
    case Reference::OnDelete::Ignore:
      text = "IGNORE";
      break;
    case Reference::OnDelete::Cascade:
      text = "CASCADE";
      break;
    case Reference::OnDelete::Unset:
      text = "UNSET";
      break;
    case Reference::OnDelete::Custom:
      text = "THEN " + r.custom;
      break;
  }
  return object_of({{"on_delete", Value::from_string(text)}});
}

Value module_executable_info(const ModuleExecutable& e) {
  if (e.kind == ModuleExecutable::Kind::Mervikism) {
    return object_of({{"type", Value::from_string("mervikism")},
                      {"bucket", Value::from_string(e.bucket)},
                      {"key", Value::from_string(e.key)}});
  }
  return object_of({{"type", Value::from_string("zori")},
                    {"organisation", Value::from_string(e.organisation)},
                    {"package", Value::from_string(e.package)},
                    {"major", Value::from_int(e.major)},
                    {"minor", Value::from_int(e.minor)},
                    {"patch", Value::from_int(e.patch)}});
}

}  // namespace mervik::revision
