#include "engine/revision/access_definition.hpp"

#include <array>

#include "engine/revision/try.hpp"

namespace mervik::revision {

std::string_view algorithm_text(Algorithm alg) {
  static constexpr std::array<std::string_view, 13> kNames = {
      "EDDSA", "ES256", "ES384", "ES512", "HS256", "HS384", "HS512",
      "PS256", "PS384", "PS512", "RS256", "RS384", "RS512"};
  return alg < kNames.size() ? kNames[alg] : std::string_view();
}

namespace {

void write_jwt(Buffer& out, const JwtAccess& jwt) {
  write_revision(out, 1);
  write_revision(out, 1);
  write_variant_index(out, jwt.verify_jwks ? 1 : 0);
  write_revision(out, 1);
  if (!jwt.verify_jwks) write_plain_enum(out, jwt.verify_alg);
  write_text(out, jwt.verify_key);
  write_option_flag(out, jwt.issue.has_value());
  if (jwt.issue) {
    write_revision(out, 1);
    write_plain_enum(out, jwt.issue->alg);
    write_text(out, jwt.issue->key);
  }
}

Result<JwtAccess> read_jwt(Reader& in) {
  REVISION_TRY(expect_revision(in, "JwtAccess", 1, 1));
  REVISION_TRY(expect_revision(in, "JwtAccessVerify", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  JwtAccess jwt;
  switch (index) {
    case 0:
      REVISION_TRY(expect_revision(in, "JwtAccessVerifyKey", 1, 1));
      REVISION_TRY_ASSIGN(jwt.verify_alg, read_plain_enum(in, "Algorithm", 13));
      REVISION_TRY_ASSIGN(jwt.verify_key, read_text(in));
      break;
    case 1:
      jwt.verify_jwks = true;
      REVISION_TRY(expect_revision(in, "JwtAccessVerifyJwks", 1, 1));
      REVISION_TRY_ASSIGN(jwt.verify_key, read_text(in));
      break;
    default:
      return fail(invalid_discriminant(index, "JwtAccessVerify", 1));
  }
  REVISION_TRY_ASSIGN(jwt.issue, read_option(in, [](Reader& r) -> Result<JwtAccess::Issue> {
                        REVISION_TRY(expect_revision(r, "JwtAccessIssue", 1, 1));
                        JwtAccess::Issue issue;
                        REVISION_TRY_ASSIGN(issue.alg, read_plain_enum(r, "Algorithm", 13));
                        REVISION_TRY_ASSIGN(issue.key, read_text(r));
                        return issue;
                      }));
  return jwt;
}

void write_bearer(Buffer& out, const BearerAccess& b) {
  write_revision(out, 1);
  write_plain_enum(out, b.kind);
  write_plain_enum(out, b.subject);
  write_jwt(out, b.jwt);
}

Result<BearerAccess> read_bearer(Reader& in) {
  REVISION_TRY(expect_revision(in, "BearerAccess", 1, 1));
  BearerAccess b;
  REVISION_TRY_ASSIGN(b.kind, read_plain_enum(in, "BearerAccessType", 2));
  REVISION_TRY_ASSIGN(b.subject, read_plain_enum(in, "BearerAccessSubject", 2));
  REVISION_TRY_ASSIGN(b.jwt, read_jwt(in));
  return b;
}

Result<AccessType> read_access_type(Reader& in) {
  REVISION_TRY(expect_revision(in, "AccessType", 1, 1));
  std::uint32_t index = 0;
  REVISION_TRY_ASSIGN(index, read_variant_index(in));
  AccessType t;
  switch (index) {
    case 0:
      t.kind = AccessType::Kind::Record;
      REVISION_TRY(expect_revision(in, "RecordAccess", 1, 1));
      REVISION_TRY_ASSIGN(t.record.signup, read_option_text(in));
      REVISION_TRY_ASSIGN(t.record.signin, read_option_text(in));
      REVISION_TRY_ASSIGN(t.record.jwt, read_jwt(in));
      REVISION_TRY_ASSIGN(t.record.bearer, read_option(in, read_bearer));
      return t;
    case 1:
      t.kind = AccessType::Kind::Jwt;
      REVISION_TRY_ASSIGN(t.jwt, read_jwt(in));
      return t;
    case 2:
      t.kind = AccessType::Kind::Bearer;
      REVISION_TRY_ASSIGN(t.bearer, read_bearer(in));
      return t;
    default:
      return fail(invalid_discriminant(index, "AccessType", 1));
  }
}

Result<Filter> read_filter(Reader& in) {
  Filter f;
  REVISION_TRY_ASSIGN(f.kind, read_plain_enum(in, "Filter", 7));
  switch (f.kind) {
    case 1:
    case 3:
      REVISION_TRY_ASSIGN(f.a, read_varint_u16(in));
      REVISION_TRY_ASSIGN(f.b, read_varint_u16(in));
      break;
    case 4:
      REVISION_TRY_ASSIGN(f.language, read_plain_enum(in, "Language", 18));
      break;
    case 6:
      REVISION_TRY_ASSIGN(f.path, read_text(in));
      break;
    default:
      break;
  }
  return f;
}

}  // namespace

Result<void> AccessDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_text(out, name);
  write_revision(out, 1);
  write_variant_index(out, static_cast<std::uint32_t>(access_type.kind));
  switch (access_type.kind) {
    case AccessType::Kind::Record:
      write_revision(out, 1);
      write_option_text(out, access_type.record.signup);
      write_option_text(out, access_type.record.signin);
      write_jwt(out, access_type.record.jwt);
      write_option_flag(out, access_type.record.bearer.has_value());
      if (access_type.record.bearer) write_bearer(out, *access_type.record.bearer);
      break;
    case AccessType::Kind::Jwt:
      write_jwt(out, access_type.jwt);
      break;
    case AccessType::Kind::Bearer:
      write_bearer(out, access_type.bearer);
      break;
  }
  write_base(out, base);
  write_option_text(out, authenticate);
  write_option_duration(out, grant_duration);
  write_option_duration(out, token_duration);
  write_option_duration(out, session_duration);
  write_option_text(out, comment);
  return {};
}

Result<AccessDefinition> AccessDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "AccessDefinition", 1, 1));
  AccessDefinition d;
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.access_type, read_access_type(in));
  REVISION_TRY_ASSIGN(d.base, read_base(in));
  REVISION_TRY_ASSIGN(d.authenticate, read_option_text(in));
  REVISION_TRY_ASSIGN(d.grant_duration, read_option_duration(in));
  REVISION_TRY_ASSIGN(d.token_duration, read_option_duration(in));
  REVISION_TRY_ASSIGN(d.session_duration, read_option_duration(in));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  return d;
}

Result<void> AnalyzerDefinition::serialize_revisioned(Buffer& out) const {
  write_revision(out, 1);
  write_text(out, name);
  write_option_text(out, function);
  write_option_flag(out, tokenizers.has_value());
  if (tokenizers) {
    write_varint(out, tokenizers->size());
    for (Tokenizer t : *tokenizers) write_plain_enum(out, t);
  }
  write_option_flag(out, filters.has_value());
  if (filters) {
    write_varint(out, filters->size());
    for (const Filter& f : *filters) {
      write_plain_enum(out, f.kind);
      switch (f.kind) {
        case 1:
        case 3:
          write_varint(out, f.a);
          write_varint(out, f.b);
          break;
        case 4:
          write_plain_enum(out, f.language);
          break;
        case 6:
          write_text(out, f.path);
          break;
        default:
          break;
      }
    }
  }
  write_option_text(out, comment);
  return {};
}

Result<AnalyzerDefinition> AnalyzerDefinition::deserialize_revisioned(Reader& in) {
  REVISION_TRY(expect_revision(in, "AnalyzerDefinition", 1, 1));
  AnalyzerDefinition d;
  REVISION_TRY_ASSIGN(d.name, read_text(in));
  REVISION_TRY_ASSIGN(d.function, read_option_text(in));
  REVISION_TRY_ASSIGN(d.tokenizers, read_option(in, [](Reader& r) {
                        return read_sequence(r, [](Reader& r2) -> Result<Tokenizer> {
                          return read_plain_enum(r2, "Tokenizer", 4);
                        });
                      }));
  REVISION_TRY_ASSIGN(d.filters,
                      read_option(in, [](Reader& r) { return read_sequence(r, read_filter); }));
  REVISION_TRY_ASSIGN(d.comment, read_option_text(in));
  return d;
}

}  // namespace mervik::revision
