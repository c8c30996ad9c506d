#pragma once
// Sub-records shared by the stored catalogue definitions: permissions, the level a definition
// lives on (`Base`), the definer's authority limit, change-feed settings, stored type descriptors
// and the text forms of expressions and idioms.
//
// Expressions and idioms are stored as their query-language text and kept here as that text;
// turning them into trees is the parser's work (the reader that owns a definition parses them).
// A stored type descriptor (`Kind`) is kept as its validated stored bytes for the same reason.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/revision/primitives.hpp"

namespace mervik::revision {

// An expression or idiom as stored: its query-language text.
using ExprText = std::string;
using IdiomText = std::string;

// ---- small helpers used by every definition

void write_option_text(Buffer& out, const std::optional<std::string>& text);
Result<std::optional<std::string>> read_option_text(Reader& in);
void write_name_list(Buffer& out, const std::vector<std::string>& names);
Result<std::vector<std::string>> read_name_list(Reader& in);
void write_option_duration(Buffer& out, const std::optional<DurationParts>& d);
Result<std::optional<DurationParts>> read_option_duration(Reader& in);

// Reads a revision and a variant index of an enumeration that has exactly one revision (1) and
// `count` variants without gaps.
Result<std::uint32_t> read_plain_enum(Reader& in, std::string_view name, std::uint32_t count);
void write_plain_enum(Buffer& out, std::uint32_t index);

// ---- Permission: NONE, FULL or a WHERE condition

struct Permission {
  enum class Kind : std::uint8_t { None = 0, Full = 1, Specific = 2 };
  Kind kind = Kind::Full;
  ExprText condition;  // only for Specific

  static Permission none() { return {Kind::None, {}}; }
  static Permission full() { return {Kind::Full, {}}; }
  static Permission specific(ExprText cond) { return {Kind::Specific, std::move(cond)}; }

  void serialize_revisioned(Buffer& out) const;
  static Result<Permission> deserialize_revisioned(Reader& in);
  friend bool operator==(const Permission&, const Permission&) = default;
};

// The four permissions of a table, in the order select, create, update, delete.
struct Permissions {
  Permission select, create, update, del;

  void serialize_revisioned(Buffer& out) const;
  static Result<Permissions> deserialize_revisioned(Reader& in);
  friend bool operator==(const Permissions&, const Permissions&) = default;
};

// ---- Base: the level a user or access method is defined on

enum class Base : std::uint8_t { Root = 0, Namespace = 1, Database = 2 };
void write_base(Buffer& out, Base base);
Result<Base> read_base(Reader& in);

// ---- AuthLimit: the authority that stored code runs with

struct AuthLevel {
  enum class Kind : std::uint8_t { No = 0, Root = 1, Namespace = 2, Database = 3, Record = 4 };
  Kind kind = Kind::Root;
  // Namespace; namespace and database; namespace, database and record: as many as the kind has.
  std::vector<std::string> names;
  friend bool operator==(const AuthLevel&, const AuthLevel&) = default;
};

struct AuthLimit {
  AuthLevel level;
  std::optional<std::string> role;

  // What records written before the limit existed read as: root, "Owner".
  static AuthLimit root_owner() { return AuthLimit{AuthLevel{AuthLevel::Kind::Root, {}}, "Owner"}; }

  void serialize_revisioned(Buffer& out) const;
  static Result<AuthLimit> deserialize_revisioned(Reader& in);
  friend bool operator==(const AuthLimit&, const AuthLimit&) = default;
};

// ---- ChangeFeed: retention, and whether the original is kept

struct ChangeFeed {
  DurationParts expiry;
  bool store_diff = false;

  void serialize_revisioned(Buffer& out) const;
  static Result<ChangeFeed> deserialize_revisioned(Reader& in);
  friend bool operator==(const ChangeFeed&, const ChangeFeed&) = default;
};

// ---- Kind: the query language's type descriptor, kept as its stored bytes

// Deepest nesting of a stored type descriptor that is read back.
inline constexpr int kMaxKindDepth = 128;

struct KindBytes {
  Buffer bytes;  // one complete stored Kind, revision included

  // The tables of a `Record` kind, when the kind is one.
  std::optional<std::vector<std::string>> record_tables() const;
  // The kind's variant name ("String", "Record", ...), for messages.
  std::string variant_name() const;

  friend bool operator==(const KindBytes&, const KindBytes&) = default;
};
void write_kind(Buffer& out, const KindBytes& kind);
// Walks one stored Kind, checking every revision, index, option, boolean and text, and returns
// its bytes.
Result<KindBytes> read_kind(Reader& in);
void write_option_kind(Buffer& out, const std::optional<KindBytes>& kind);
Result<std::optional<KindBytes>> read_option_kind(Reader& in);

}  // namespace mervik::revision
