#pragma once
// Access grants of an access method at the root, namespace or database scope:
//   grant scope  = [scope] "&" access
//   grant key    = grant scope "!gr" grant
// The prefix keys are the grant scope alone.

#include <cstdint>
#include <string>

#include "engine/key/key_layout.hpp"
#include "engine/key/key_scopes.hpp"

namespace mervik::key {

struct RootAccessGrantKey : KVKey<RootAccessGrantKey> {
  std::string access;
  std::string grant;

  RootAccessGrantKey() = default;
  RootAccessGrantKey(std::string access, std::string grant)
      : access(std::move(access)), grant(std::move(grant)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    io.marker("/&");
    io.string(k.access);
    io.marker("!gr");
    io.string(k.grant);
  }
  friend bool operator==(const RootAccessGrantKey&, const RootAccessGrantKey&) = default;
};

struct RootAccessGrantPrefixKey : KVKey<RootAccessGrantPrefixKey> {
  std::string access;

  RootAccessGrantPrefixKey() = default;
  explicit RootAccessGrantPrefixKey(std::string access) : access(std::move(access)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    io.marker("/&");
    io.string(k.access);
  }
  friend bool operator==(const RootAccessGrantPrefixKey&,
                         const RootAccessGrantPrefixKey&) = default;
};

struct NamespaceAccessGrantKey : KVKey<NamespaceAccessGrantKey> {
  std::uint32_t ns = 0;
  std::string access;
  std::string grant;

  NamespaceAccessGrantKey() = default;
  NamespaceAccessGrantKey(std::uint32_t ns, std::string access, std::string grant)
      : ns(ns), access(std::move(access)), grant(std::move(grant)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    namespace_scope(io, k.ns);
    io.marker("&");
    io.string(k.access);
    io.marker("!gr");
    io.string(k.grant);
  }
  friend bool operator==(const NamespaceAccessGrantKey&, const NamespaceAccessGrantKey&) = default;
};

struct NamespaceAccessGrantPrefixKey : KVKey<NamespaceAccessGrantPrefixKey> {
  std::uint32_t ns = 0;
  std::string access;

  NamespaceAccessGrantPrefixKey() = default;
  NamespaceAccessGrantPrefixKey(std::uint32_t ns, std::string access)
      : ns(ns), access(std::move(access)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    namespace_scope(io, k.ns);
    io.marker("&");
    io.string(k.access);
  }
  friend bool operator==(const NamespaceAccessGrantPrefixKey&,
                         const NamespaceAccessGrantPrefixKey&) = default;
};

struct AccessGrantKey : KVKey<AccessGrantKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string access;
  std::string grant;

  AccessGrantKey() = default;
  AccessGrantKey(std::uint32_t ns, std::uint32_t db, std::string access, std::string grant)
      : ns(ns), db(db), access(std::move(access)), grant(std::move(grant)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    io.marker("&");
    io.string(k.access);
    io.marker("!gr");
    io.string(k.grant);
  }
  friend bool operator==(const AccessGrantKey&, const AccessGrantKey&) = default;
};

struct AccessGrantPrefixKey : KVKey<AccessGrantPrefixKey> {
  std::uint32_t ns = 0;
  std::uint32_t db = 0;
  std::string access;

  AccessGrantPrefixKey() = default;
  AccessGrantPrefixKey(std::uint32_t ns, std::uint32_t db, std::string access)
      : ns(ns), db(db), access(std::move(access)) {}

  template <class Io, class Self>
  static void layout(Io& io, Self& k) {
    database_scope(io, k.ns, k.db);
    io.marker("&");
    io.string(k.access);
  }
  friend bool operator==(const AccessGrantPrefixKey&, const AccessGrantPrefixKey&) = default;
};

}  // namespace mervik::key
