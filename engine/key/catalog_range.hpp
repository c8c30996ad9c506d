#pragma once
// The ranges with which one category of cluster or catalogue keys is listed or cleared: start
// inclusive, end exclusive.

#include <cstdint>
#include <string_view>

#include "engine/key/key_bytes.hpp"
#include "engine/key/tag.hpp"
#include "engine/val/uuid.hpp"

namespace mervik::key {

// Named categories, [prefix 0x00, prefix 0xFF): root "ns", "us", "ac", "cg"; namespace "db",
// "us", "ac"; database "ac", "ap", "az", "bu", "cg", "fn", "md", "ml", "pa", "sq", "tb", "us";
// table "fd", "ix", "ev", "ft".
KeyRange root_category_range(Tag tag);
KeyRange namespace_category_range(std::uint32_t ns, Tag tag);
KeyRange database_category_range(std::uint32_t ns, std::uint32_t db, Tag tag);
KeyRange table_category_range(std::uint32_t ns, std::uint32_t db, std::string_view table, Tag tag);

// Categories keyed by a uuid, [prefix 0x00, prefix + 16 x 0xFF + 0x00): cluster nodes ("nd"),
// the live queries of a table, the live queries of a node.
KeyRange node_range();
KeyRange table_live_query_range(std::uint32_t ns, std::uint32_t db, std::string_view table);
KeyRange node_live_query_range(const val::Uuid& node);

// The grants of one access method: [grant scope "!gr" 0x00, grant scope "!gr" 0xFF).
KeyRange root_grant_range(std::string_view access);
KeyRange namespace_grant_range(std::uint32_t ns, std::string_view access);
KeyRange database_grant_range(std::uint32_t ns, std::uint32_t db, std::string_view access);

// Everything in one namespace: ["/*" ns, "/*" ns 0xFF).
KeyRange namespace_range(std::uint32_t ns);
// The work queues "eq", "ic", "rc": ["/!" tag 0x00, "/!" tag 0xFF).
KeyRange queue_range(Tag tag);
// Durable sessions: ["/!se" 0x00, "/!sf").
KeyRange durable_session_range();

}  // namespace mervik::key
