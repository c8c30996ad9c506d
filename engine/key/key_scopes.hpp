#pragma once
// The scope prefixes shared by the key layouts, as layout fragments:
//   namespace scope  "/*" ns
//   database scope   "/*" ns "*" db
//   table scope      "/*" ns "*" db "*" table
//   index prefix     table scope "+" ix
// Each works with a LayoutWriter (const fields) and a LayoutReader (fields filled in).

namespace mervik::key {

template <class Io, class U32>
void namespace_scope(Io& io, U32& ns) {
  io.marker("/*");
  io.u32(ns);
}

template <class Io, class U32>
void database_scope(Io& io, U32& ns, U32& db) {
  namespace_scope(io, ns);
  io.marker("*");
  io.u32(db);
}

template <class Io, class U32, class Str>
void table_scope(Io& io, U32& ns, U32& db, Str& table) {
  database_scope(io, ns, db);
  io.marker("*");
  io.string(table);
}

template <class Io, class U32, class Str>
void index_prefix(Io& io, U32& ns, U32& db, Str& table, U32& ix) {
  table_scope(io, ns, db, table);
  io.marker("+");
  io.u32(ix);
}

}  // namespace mervik::key
