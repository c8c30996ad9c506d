#pragma once
// Keys in the scope of one namespace ("/*" ns): database, user and access definitions, and the
// database-id generator.

#include <cstdint>
#include <string>

#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"
#include "engine/key/tag.hpp"
#include "engine/val/uuid.hpp"

namespace mervik::key {

// "/*" ns: the 6-byte scope prefix of a namespace.
Key encode_ns_prefix_key(std::uint32_t ns);

// "/*" ns "!" tag name: "db", "us", "ac".
struct NamespaceNamedKey : KVKey<NamespaceNamedKey> {
  std::uint32_t ns = 0;
  Tag tag;
  std::string name;

  NamespaceNamedKey() = default;
  NamespaceNamedKey(std::uint32_t ns, Tag tag, std::string name)
      : ns(ns), tag(tag), name(std::move(name)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    namespace_scope(io, k.ns);
    io.marker("!");
    io.tag(k.tag);
    io.string(k.name);
  }
  friend bool operator==(const NamespaceNamedKey&, const NamespaceNamedKey&) = default;
};

// "/*" ns "!" tag start (17 bytes): "dh" batches of the database-id generator.
struct NamespaceBatchKey : KVKey<NamespaceBatchKey> {
  std::uint32_t ns = 0;
  Tag tag;
  std::int64_t start = 0;

  NamespaceBatchKey() = default;
  NamespaceBatchKey(std::uint32_t ns, Tag tag, std::int64_t start)
      : ns(ns), tag(tag), start(start) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    namespace_scope(io, k.ns);
    io.marker("!");
    io.tag(k.tag);
    io.i64(k.start);
  }
  friend bool operator==(const NamespaceBatchKey&, const NamespaceBatchKey&) = default;
};

// "/*" ns "!" tag node (25 bytes): "di" states of the database-id generator.
struct NamespaceNodeKey : KVKey<NamespaceNodeKey> {
  std::uint32_t ns = 0;
  Tag tag;
  val::Uuid node;

  NamespaceNodeKey() = default;
  NamespaceNodeKey(std::uint32_t ns, Tag tag, val::Uuid node) : ns(ns), tag(tag), node(node) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    namespace_scope(io, k.ns);
    io.marker("!");
    io.tag(k.tag);
    io.uuid(k.node);
  }
  friend bool operator==(const NamespaceNodeKey&, const NamespaceNodeKey&) = default;
};

}  // namespace mervik::key
