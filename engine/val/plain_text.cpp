#include "engine/val/plain_text.hpp"

namespace mervik::val {

void append_raw_string(const Value& v, std::string& out) {
  if (const Strand* s = v.get_if<Strand>()) {
    out.append(s->view());
  } else if (const Datetime* d = v.get_if<Datetime>()) {
    d->append_rfc3339(out);
  } else if (const Uuid* u = v.get_if<Uuid>()) {
    u->append_to(out);
  } else {
    v.fmt_sql(out);
  }
}

std::string to_raw_string(const Value& v) {
  std::string s;
  append_raw_string(v, s);
  return s;
}

}  // namespace mervik::val
