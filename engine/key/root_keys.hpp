#pragma once
// Keys at the root of the key space: root definitions, cluster nodes, the namespace-id generator,
// the work queues ("eq", "ic", "rc"), background-task leases, durable sessions, the storage
// version, and a node's live-query registrations.
//
// Every key encodes through `encode_key` and decodes through `decode_key` (KVKey).

#include <cstdint>
#include <string>

#include "engine/key/key_layout.hpp"
#include "engine/key/tag.hpp"
#include "engine/val/uuid.hpp"

namespace mervik::key {

// "/!" tag name: "ns", "us", "ac" and "cg" definitions at the root.
struct RootNamedKey : KVKey<RootNamedKey> {
  Tag tag;
  std::string name;

  RootNamedKey() = default;
  RootNamedKey(Tag tag, std::string name) : tag(tag), name(std::move(name)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    io.marker("/!");
    io.tag(k.tag);
    io.string(k.name);
  }
  friend bool operator==(const RootNamedKey&, const RootNamedKey&) = default;
};

// "/!" tag node (20 bytes): "nd" node registrations, "ni" namespace-id generator states.
struct NodeKey : KVKey<NodeKey> {
  Tag tag;
  val::Uuid node;

  NodeKey() = default;
  NodeKey(Tag tag, val::Uuid node) : tag(tag), node(node) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    io.marker("/!");
    io.tag(k.tag);
    io.uuid(k.node);
  }
  friend bool operator==(const NodeKey&, const NodeKey&) = default;
};

// "/!" tag start (12 bytes): "nh" batches of the namespace-id generator.
struct RootBatchKey : KVKey<RootBatchKey> {
  Tag tag;
  std::int64_t start = 0;

  RootBatchKey() = default;
  RootBatchKey(Tag tag, std::int64_t start) : tag(tag), start(start) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    io.marker("/!");
    io.tag(k.tag);
    io.i64(k.start);
  }
  friend bool operator==(const RootBatchKey&, const RootBatchKey&) = default;
};

// "/!eq" ns db table event timestamp id: one queued ASYNC event.
struct AsyncEventKey : KVKey<AsyncEventKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::string event;
  std::uint64_t timestamp = 0;  // hybrid-logical-clock value when queued
  val::Uuid id;

  AsyncEventKey() = default;
  AsyncEventKey(std::uint32_t ns, std::uint32_t db, std::string table, std::string event,
                std::uint64_t timestamp, val::Uuid id)
      : ns(ns),
        db(db),
        table(std::move(table)),
        event(std::move(event)),
        timestamp(timestamp),
        id(id) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    io.marker("/!eq");
    io.u32(k.ns);
    io.u32(k.db);
    io.string(k.table);
    io.string(k.event);
    io.u64(k.timestamp);
    io.uuid(k.id);
  }
  friend bool operator==(const AsyncEventKey&, const AsyncEventKey&) = default;
};

// "/!ic" ns db table ix id id: one entry of the index compaction queue. The second id is a fresh
// version 7 UUID so that entries list oldest first and never collide.
struct IndexCompactionKey : KVKey<IndexCompactionKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::uint32_t ix = 0;
  val::Uuid id;
  val::Uuid unique;

  IndexCompactionKey() = default;
  IndexCompactionKey(std::uint32_t ns, std::uint32_t db, std::string table, std::uint32_t ix,
                     val::Uuid id, val::Uuid unique)
      : ns(ns), db(db), table(std::move(table)), ix(ix), id(id), unique(unique) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    io.marker("/!ic");
    io.u32(k.ns);
    io.u32(k.db);
    io.string(k.table);
    io.u32(k.ix);
    io.uuid(k.id);
    io.uuid(k.unique);
  }
  friend bool operator==(const IndexCompactionKey&, const IndexCompactionKey&) = default;
};

// What a reclaim entry is for.
enum class ReclaimKind : std::uint8_t { Namespace = 0, Database = 1, Index = 2 };

// "/!rc" kind ns db table ix flag id: one entry of the reclaim queue of removed catalogue
// objects. Unused fields are zero (ids) or empty (table).
struct ReclaimKey : KVKey<ReclaimKey> {
  std::uint8_t kind = 0;
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string table;
  std::uint32_t ix = 0;
  std::uint8_t flag = 0;
  val::Uuid id;

  ReclaimKey() = default;
  ReclaimKey(std::uint8_t kind, std::uint32_t ns, std::uint32_t db, std::string table,
             std::uint32_t ix, std::uint8_t flag, val::Uuid id)
      : kind(kind), ns(ns), db(db), table(std::move(table)), ix(ix), flag(flag), id(id) {}
  static ReclaimKey for_namespace(std::uint32_t ns, std::uint8_t flag, val::Uuid id) {
    return ReclaimKey(0, ns, 0, {}, 0, flag, id);
  }
  static ReclaimKey for_database(std::uint32_t ns, std::uint32_t db, std::uint8_t flag,
                                 val::Uuid id) {
    return ReclaimKey(1, ns, db, {}, 0, flag, id);
  }
  static ReclaimKey for_index(std::uint32_t ns, std::uint32_t db, std::string table,
                              std::uint32_t ix, val::Uuid id) {
    return ReclaimKey(2, ns, db, std::move(table), ix, 0, id);
  }

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    io.marker("/!rc");
    io.u8(k.kind);
    io.u32(k.ns);
    io.u32(k.db);
    io.string(k.table);
    io.u32(k.ix);
    io.u8(k.flag);
    io.uuid(k.id);
  }
  friend bool operator==(const ReclaimKey&, const ReclaimKey&) = default;
};

// The leased background tasks, in the order of their kinds (not of their stored codes).
enum class TaskLeaseKind : std::uint8_t {
  ChangefeedCleanup = 0,  // change-feed and live-query garbage collection
  IndexCompaction = 1,
  IndexBuildResume = 2,  // resuming stalled index builds
  AsyncEvents = 3,
  TombstoneReclaim = 4,
  SessionPurge = 5,  // purging expired durable sessions
};

// The stored code of a lease kind, and back (nothing for an unknown code).
std::uint16_t task_lease_code(TaskLeaseKind kind) noexcept;
std::optional<TaskLeaseKind> task_lease_kind(std::uint16_t code) noexcept;

// "/!tl" code (6 bytes): the lease of one background task.
struct TaskLeaseKey : KVKey<TaskLeaseKey> {
  TaskLeaseKind kind = TaskLeaseKind::ChangefeedCleanup;

  TaskLeaseKey() = default;
  explicit TaskLeaseKey(TaskLeaseKind kind) : kind(kind) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    io.marker("/!tl");
    if constexpr (Io::kReading) {
      std::uint16_t code = 0;
      io.u16(code);
      if (!io.ok()) return;
      if (auto kind = task_lease_kind(code)) {
        k.kind = *kind;
      } else {
        io.invalid();
      }
    } else {
      io.u16(task_lease_code(k.kind));
    }
  }
  friend bool operator==(const TaskLeaseKey&, const TaskLeaseKey&) = default;
};

// "/!se" session id: a durable RPC session.
struct DurableSessionKey : KVKey<DurableSessionKey> {
  val::Uuid session;

  DurableSessionKey() = default;
  explicit DurableSessionKey(val::Uuid session) : session(session) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    io.marker("/!se");
    io.uuid(k.session);
  }
  friend bool operator==(const DurableSessionKey&, const DurableSessionKey&) = default;
};

// "!v": the storage format version. No leading "/", so it sorts before every other key.
struct StorageVersionKey : KVKey<StorageVersionKey> {
  template <class Io, class Self>
  static void layout(Io& io, Self&) {
    io.marker("!v");
  }
  friend bool operator==(const StorageVersionKey&, const StorageVersionKey&) = default;
};

// "/$" node "!lq" lq (37 bytes): live query lq registered on the node that owns it.
struct NodeLiveQueryKey : KVKey<NodeLiveQueryKey> {
  val::Uuid node;
  val::Uuid lq;

  NodeLiveQueryKey() = default;
  NodeLiveQueryKey(val::Uuid node, val::Uuid lq) : node(node), lq(lq) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    io.marker("/$");
    io.uuid(k.node);
    io.marker("!lq");
    io.uuid(k.lq);
  }
  friend bool operator==(const NodeLiveQueryKey&, const NodeLiveQueryKey&) = default;
};

}  // namespace mervik::key
