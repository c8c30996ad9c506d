#pragma once
// Graph keys. A relation (edge record e from l to r) is stored as four keys: two `GraphKey`s
// under e (In to l, Out to r) and one key under each vertex: the long `GraphEdgeKey` (edge, then
// the far vertex) or, when the writer chooses, the short `GraphKey` (edge only). Both forms start
// with the same fields, so every prefix scan finds either. All ids use the exact value form.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "engine/key/key_bytes.hpp"
#include "engine/key/key_error.hpp"
#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"
#include "engine/val/record_id.hpp"

namespace mervik::key {

// Written as its variant index + 2.
enum class GraphDirection : std::uint8_t { In = 0, Out = 1, Both = 2 };

template <class Io, class Dir>
void graph_direction(Io& io, Dir& dir) {
  if constexpr (Io::kReading) {
    std::uint8_t byte = 0;
    io.u8(byte);
    if (!io.ok()) return;
    if (byte < 0x02 || byte > 0x04) {
      io.invalid();
      return;
    }
    dir = static_cast<GraphDirection>(byte - 2);
  } else {
    io.u8(static_cast<std::uint8_t>(static_cast<std::uint8_t>(dir) + 2));
  }
}

// table scope "~" id direction ft fk.
struct GraphKey : KVKey<GraphKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  val::RecordIdKey id;
  GraphDirection direction = GraphDirection::In;
  std::string ft;
  val::RecordIdKey fk;

  GraphKey() = default;
  GraphKey(std::uint32_t ns, std::uint32_t db, std::string table, val::RecordIdKey id,
           GraphDirection direction, std::string ft, val::RecordIdKey fk)
      : ns(ns),
        db(db),
        table(std::move(table)),
        id(std::move(id)),
        direction(direction),
        ft(std::move(ft)),
        fk(std::move(fk)) {}
  static GraphKey make(std::uint32_t ns, std::uint32_t db, std::string table, val::RecordIdKey id,
                       GraphDirection direction, const val::RecordId& foreign) {
    return GraphKey(ns, db, std::move(table), std::move(id), direction, foreign.table.to_string(),
                    foreign.key);
  }

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("~");
    io.id(k.id, KeyValueForm::Exact);
    graph_direction(io, k.direction);
    io.string(k.ft);
    io.id(k.fk, KeyValueForm::Exact);
  }
  friend bool operator==(const GraphKey&, const GraphKey&) = default;
};

// table scope "~" id direction ft fk table2 id2: a vertex's edge with the far vertex.
struct GraphEdgeKey : KVKey<GraphEdgeKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  val::RecordIdKey id;
  GraphDirection direction = GraphDirection::In;
  std::string ft;
  val::RecordIdKey fk;
  std::string table2;
  val::RecordIdKey id2;

  GraphEdgeKey() = default;
  GraphEdgeKey(std::uint32_t ns, std::uint32_t db, std::string table, val::RecordIdKey id,
               GraphDirection direction, std::string ft, val::RecordIdKey fk, std::string table2,
               val::RecordIdKey id2)
      : ns(ns),
        db(db),
        table(std::move(table)),
        id(std::move(id)),
        direction(direction),
        ft(std::move(ft)),
        fk(std::move(fk)),
        table2(std::move(table2)),
        id2(std::move(id2)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    table_scope(io, k.ns, k.db, k.table);
    io.marker("~");
    io.id(k.id, KeyValueForm::Exact);
    graph_direction(io, k.direction);
    io.string(k.ft);
    io.id(k.fk, KeyValueForm::Exact);
    io.string(k.table2);
    io.id(k.id2, KeyValueForm::Exact);
  }
  friend bool operator==(const GraphEdgeKey&, const GraphEdgeKey&) = default;
};

// All edges of one record; in one direction; in one direction to one foreign table.
std::expected<KeyRange, KeyError> graph_record_range(std::uint32_t ns, std::uint32_t db,
                                                     std::string_view table,
                                                     const val::RecordIdKey& id);
std::expected<KeyRange, KeyError> graph_direction_range(std::uint32_t ns, std::uint32_t db,
                                                        std::string_view table,
                                                        const val::RecordIdKey& id,
                                                        GraphDirection direction);
std::expected<KeyRange, KeyError> graph_foreign_table_range(std::uint32_t ns, std::uint32_t db,
                                                            std::string_view table,
                                                            const val::RecordIdKey& id,
                                                            GraphDirection direction,
                                                            std::string_view ft);
// The edges of one direction to one foreign table whose far record id lies in `fk_range`: an
// inclusive start is the full key, an exclusive start the full key + 0xFF (past that id and
// every key extending it); an inclusive end the full key + 0xFF, an exclusive end the full key.
// An unencodable bound fails with "Failed to encode graph range key".
std::expected<KeyRange, KeyError> graph_foreign_id_range(
    std::uint32_t ns, std::uint32_t db, std::string_view table, const val::RecordIdKey& id,
    GraphDirection direction, std::string_view ft, const val::RecordIdKeyRange& fk_range);

}  // namespace mervik::key
