#include "engine/key/catalog_range.hpp"

#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"
#include "engine/key/prefix_range.hpp"

namespace mervik::key {

namespace {

// Builds a prefix from layout steps that cannot fail (ints, strings, markers).
template <class F>
Key build(F&& steps) {
  LayoutWriter io;
  steps(io);
  return std::move(io).take();
}

void tagged(LayoutWriter& io, Tag tag) {
  io.marker("!");
  io.tag(tag);
}

}  // namespace

KeyRange root_category_range(Tag tag) {
  return prefix_range(build([&](LayoutWriter& io) {
    io.marker("/");
    tagged(io, tag);
  }));
}

KeyRange namespace_category_range(std::uint32_t ns, Tag tag) {
  return prefix_range(build([&](LayoutWriter& io) {
    namespace_scope(io, ns);
    tagged(io, tag);
  }));
}

KeyRange database_category_range(std::uint32_t ns, std::uint32_t db, Tag tag) {
  return prefix_range(build([&](LayoutWriter& io) {
    database_scope(io, ns, db);
    tagged(io, tag);
  }));
}

KeyRange table_category_range(std::uint32_t ns, std::uint32_t db, std::string_view table, Tag tag) {
  return prefix_range(build([&](LayoutWriter& io) {
    table_scope(io, ns, db, table);
    tagged(io, tag);
  }));
}

KeyRange node_range() {
  return fixed_width_range(build([](LayoutWriter& io) { io.marker("/!nd"); }), 16);
}

KeyRange table_live_query_range(std::uint32_t ns, std::uint32_t db, std::string_view table) {
  return fixed_width_range(build([&](LayoutWriter& io) {
                             table_scope(io, ns, db, table);
                             io.marker("!lq");
                           }),
                           16);
}

KeyRange node_live_query_range(const val::Uuid& node) {
  return fixed_width_range(build([&](LayoutWriter& io) {
                             io.marker("/$");
                             io.uuid(node);
                             io.marker("!lq");
                           }),
                           16);
}

KeyRange root_grant_range(std::string_view access) {
  return prefix_range(build([&](LayoutWriter& io) {
    io.marker("/&");
    io.string(access);
    io.marker("!gr");
  }));
}

KeyRange namespace_grant_range(std::uint32_t ns, std::string_view access) {
  return prefix_range(build([&](LayoutWriter& io) {
    namespace_scope(io, ns);
    io.marker("&");
    io.string(access);
    io.marker("!gr");
  }));
}

KeyRange database_grant_range(std::uint32_t ns, std::uint32_t db, std::string_view access) {
  return prefix_range(build([&](LayoutWriter& io) {
    database_scope(io, ns, db);
    io.marker("&");
    io.string(access);
    io.marker("!gr");
  }));
}

KeyRange namespace_range(std::uint32_t ns) {
  Key prefix = build([&](LayoutWriter& io) { namespace_scope(io, ns); });
  return KeyRange{prefix, with_suffix(prefix, 0xFF)};
}

KeyRange queue_range(Tag tag) {
  return root_category_range(tag);
}

KeyRange durable_session_range() {
  Key prefix = build([](LayoutWriter& io) { io.marker("/!se"); });
  return KeyRange{with_suffix(prefix, 0x00), increment_key(prefix)};
}

}  // namespace mervik::key
