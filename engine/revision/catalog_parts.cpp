#include "engine/revision/catalog_parts.hpp"

#include <array>

namespace mervik::revision {

void write_option_text(Buffer& out, const std::optional<std::string>& text) {
  write_option_flag(out, text.has_value());
  if (text) write_text(out, *text);
}

Result<std::optional<std::string>> read_option_text(Reader& in) {
  return read_option(in, read_text);
}

void write_name_list(Buffer& out, const std::vector<std::string>& names) {
  write_varint(out, names.size());
  for (const auto& n : names) write_text(out, n);
}

Result<std::vector<std::string>> read_name_list(Reader& in) {
  return read_sequence(in, read_text);
}

void write_option_duration(Buffer& out, const std::optional<DurationParts>& d) {
  write_option_flag(out, d.has_value());
  if (d) write_duration_parts(out, *d);
}

Result<std::optional<DurationParts>> read_option_duration(Reader& in) {
  return read_option(in, read_duration_parts);
}

Result<std::uint32_t> read_plain_enum(Reader& in, std::string_view name, std::uint32_t count) {
  auto rev = read_revision(in);
  if (!rev) return fail(rev.error());
  if (*rev != 1) return fail(invalid_revision(*rev, name));
  auto index = read_variant_index(in);
  if (!index) return fail(index.error());
  if (*index >= count) return fail(invalid_discriminant(*index, name, 1));
  return *index;
}

void write_plain_enum(Buffer& out, std::uint32_t index) {
  write_revision(out, 1);
  write_variant_index(out, index);
}

// ---- Permission

void Permission::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(kind));
  if (kind == Kind::Specific) write_text(out, condition);
}

Result<Permission> Permission::deserialize_revisioned(Reader& in) {
  auto rev = read_revision(in);
  if (!rev) return fail(rev.error());
  if (*rev != 1) return fail(invalid_revision(*rev, "Permission"));
  auto index = read_variant_index(in);
  if (!index) return fail(index.error());
  switch (*index) {
    case 0:
      return Permission::none();
    case 1:
      return Permission::full();
    case 2: {
      auto cond = read_text(in);
      if (!cond) return fail(cond.error());
      return Permission::specific(std::move(*cond));
    }
    default:
      return fail(invalid_discriminant(*index, "Permission", 1));
  }
}

void Permissions::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  select.serialize_revisioned(out);
  create.serialize_revisioned(out);
  update.serialize_revisioned(out);
  del.serialize_revisioned(out);
}

Result<Permissions> Permissions::deserialize_revisioned(Reader& in) {
  auto rev = expect_revision(in, "Permissions", 1, 1);
  if (!rev) return fail(rev.error());
  Permissions p;
  for (Permission* slot : {&p.select, &p.create, &p.update, &p.del}) {
    auto one = Permission::deserialize_revisioned(in);
    if (!one) return fail(one.error());
    *slot = std::move(*one);
  }
  return p;
}

// ---- Base

void write_base(Buffer& out, Base base) {
  write_plain_enum(out, static_cast<std::uint32_t>(base));
}

Result<Base> read_base(Reader& in) {
  auto index = read_plain_enum(in, "Base", 3);
  if (!index) return fail(index.error());
  return static_cast<Base>(*index);
}

// ---- AuthLimit

namespace {
std::size_t names_of(AuthLevel::Kind kind) {
  switch (kind) {
    case AuthLevel::Kind::Namespace:
      return 1;
    case AuthLevel::Kind::Database:
      return 2;
    case AuthLevel::Kind::Record:
      return 3;
    default:
      return 0;
  }
}
}  // namespace

void AuthLimit::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(level.kind));
  const std::size_t n = names_of(level.kind);
  for (std::size_t i = 0; i < n; ++i) {
    write_text(out, i < level.names.size() ? std::string_view(level.names[i]) : std::string_view());
  }
  write_option_text(out, role);
}

Result<AuthLimit> AuthLimit::deserialize_revisioned(Reader& in) {
  auto rev = expect_revision(in, "AuthLimit", 1, 1);
  if (!rev) return fail(rev.error());
  auto level = read_plain_enum(in, "AuthLevel", 5);
  if (!level) return fail(level.error());
  AuthLimit limit;
  limit.level.kind = static_cast<AuthLevel::Kind>(*level);
  const std::size_t n = names_of(limit.level.kind);
  for (std::size_t i = 0; i < n; ++i) {
    auto name = read_text(in);
    if (!name) return fail(name.error());
    limit.level.names.push_back(std::move(*name));
  }
  auto role = read_option_text(in);
  if (!role) return fail(role.error());
  limit.role = std::move(*role);
  return limit;
}

// ---- ChangeFeed

void ChangeFeed::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_duration_parts(out, expiry);
  write_bool(out, store_diff);
}

Result<ChangeFeed> ChangeFeed::deserialize_revisioned(Reader& in) {
  auto rev = expect_revision(in, "ChangeFeed", 1, 1);
  if (!rev) return fail(rev.error());
  auto expiry = read_duration_parts(in);
  if (!expiry) return fail(expiry.error());
  auto diff = read_bool(in);
  if (!diff) return fail(diff.error());
  return ChangeFeed{*expiry, *diff};
}

// ---- Kind

namespace {

constexpr std::array<std::string_view, 25> kKindNames = {
    "Any",      "None",  "Null",    "Bool",     "Bytes",  "Datetime", "Decimal",
    "Duration", "Float", "Int",     "Number",   "Object", "String",   "Uuid",
    "Regex",    "Table", "Record",  "Geometry", "Either", "Set",      "Array",
    "Function", "Range", "Literal", "File"};

Result<void> skip_kind(Reader& in, int depth);

// A count followed by that many kinds. Each kind takes at least two bytes, so a false count runs
// out of input rather than looping.
Result<void> skip_kind_list(Reader& in, int depth) {
  auto count = read_varint(in);
  if (!count) return fail(count.error());
  for (std::uint64_t i = 0; i < *count; ++i) {
    if (auto r = skip_kind(in, depth); !r) return r;
  }
  return {};
}

Result<void> skip_name_list(Reader& in) {
  auto count = read_varint(in);
  if (!count) return fail(count.error());
  for (std::uint64_t i = 0; i < *count; ++i) {
    if (auto t = read_text_view(in); !t) return fail(t.error());
  }
  return {};
}

Result<void> skip_kind_literal(Reader& in, int depth) {
  auto rev = read_revision(in);
  if (!rev) return fail(rev.error());
  if (*rev != 1) return fail(invalid_revision(*rev, "KindLiteral"));
  auto index = read_variant_index(in);
  if (!index) return fail(index.error());
  switch (*index) {
    case 0:
      if (auto t = read_text_view(in); !t) return fail(t.error());
      return {};
    case 1:
      if (auto v = read_varint(in); !v) return fail(v.error());
      return {};
    case 2:
      return in.skip(8);
    case 3:
      return in.skip(16);
    case 4: {
      auto drev = read_revision(in);
      if (!drev) return fail(drev.error());
      if (*drev != 1) return fail(invalid_revision(*drev, "Duration"));
      if (auto d = read_duration_parts(in); !d) return fail(d.error());
      return {};
    }
    case 5:
      return skip_kind_list(in, depth);
    case 6: {
      auto count = read_varint(in);
      if (!count) return fail(count.error());
      for (std::uint64_t i = 0; i < *count; ++i) {
        if (auto t = read_text_view(in); !t) return fail(t.error());
        if (auto r = skip_kind(in, depth); !r) return r;
      }
      return {};
    }
    case 7:
      if (auto b = read_bool(in); !b) return fail(b.error());
      return {};
    default:
      return fail(invalid_discriminant(*index, "KindLiteral", 1));
  }
}

Result<void> skip_kind(Reader& in, int depth) {
  if (depth > kMaxKindDepth) {
    return fail(RevisionError::deserialize("stored kind nests too deeply"));
  }
  auto rev = read_revision(in);
  if (!rev) return fail(rev.error());
  if (*rev != 1) return fail(invalid_revision(*rev, "Kind"));
  auto index = read_variant_index(in);
  if (!index) return fail(index.error());
  switch (*index) {
    case 15:
    case 16:
    case 24:
      return skip_name_list(in);
    case 17: {
      auto count = read_varint(in);
      if (!count) return fail(count.error());
      for (std::uint64_t i = 0; i < *count; ++i) {
        if (auto g = read_plain_enum(in, "GeometryKind", 7); !g) return fail(g.error());
      }
      return {};
    }
    case 18:
      return skip_kind_list(in, depth + 1);
    case 19:
    case 20: {
      if (auto r = skip_kind(in, depth + 1); !r) return r;
      auto present = read_option_flag(in);
      if (!present) return fail(present.error());
      if (*present) {
        if (auto v = read_varint(in); !v) return fail(v.error());
      }
      return {};
    }
    case 21: {
      auto args = read_option_flag(in);
      if (!args) return fail(args.error());
      if (*args) {
        if (auto r = skip_kind_list(in, depth + 1); !r) return r;
      }
      auto ret = read_option_flag(in);
      if (!ret) return fail(ret.error());
      if (*ret) return skip_kind(in, depth + 1);
      return {};
    }
    case 23:
      return skip_kind_literal(in, depth + 1);
    default:
      if (*index <= 22) return {};
      return fail(invalid_discriminant(*index, "Kind", 1));
  }
}

}  // namespace

void write_kind(Buffer& out, const KindBytes& kind) {
  put_bytes(out, kind.bytes);
}

Result<KindBytes> read_kind(Reader& in) {
  const ByteView start = in.rest();
  if (auto r = skip_kind(in, 0); !r) return fail(r.error());
  const std::size_t used = start.size() - in.remaining();
  return KindBytes{Buffer(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(used))};
}

void write_option_kind(Buffer& out, const std::optional<KindBytes>& kind) {
  write_option_flag(out, kind.has_value());
  if (kind) write_kind(out, *kind);
}

Result<std::optional<KindBytes>> read_option_kind(Reader& in) {
  return read_option(in, read_kind);
}

std::optional<std::vector<std::string>> KindBytes::record_tables() const {
  Reader in(bytes);
  auto rev = read_revision(in);
  auto index = rev ? read_variant_index(in) : Result<std::uint32_t>(fail(rev.error()));
  if (!index || *index != 16) return std::nullopt;
  auto names = read_name_list(in);
  if (!names) return std::nullopt;
  return std::move(*names);
}

std::string KindBytes::variant_name() const {
  Reader in(bytes);
  auto rev = read_revision(in);
  if (!rev) return "Kind";
  auto index = read_variant_index(in);
  if (!index || *index >= kKindNames.size()) return "Kind";
  return std::string(kKindNames[*index]);
}

}  // namespace mervik::revision
