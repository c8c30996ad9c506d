#pragma once
// Stored access methods and full-text analyzers (revision 1 each).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/revision/catalog_parts.hpp"

namespace mervik::revision {

// Index of the JWT signature algorithm: 0 EDDSA, 1 ES256, 2 ES384, 3 ES512, 4 HS256, 5 HS384,
// 6 HS512, 7 PS256, 8 PS384, 9 PS512, 10 RS256, 11 RS384, 12 RS512.
using Algorithm = std::uint32_t;
std::string_view algorithm_text(Algorithm alg);

struct JwtAccess {
  // Verification by a key (algorithm and key) or by a key set at a URL.
  bool verify_jwks = false;
  Algorithm verify_alg = 4;
  std::string verify_key;  // the key, or the key set's URL
  struct Issue {
    Algorithm alg = 4;
    std::string key;
    friend bool operator==(const Issue&, const Issue&) = default;
  };
  std::optional<Issue> issue;
  friend bool operator==(const JwtAccess&, const JwtAccess&) = default;
};

struct BearerAccess {
  std::uint32_t kind = 0;     // 0 Bearer, 1 Refresh
  std::uint32_t subject = 0;  // 0 Record, 1 User
  JwtAccess jwt;
  friend bool operator==(const BearerAccess&, const BearerAccess&) = default;
};

struct RecordAccess {
  std::optional<ExprText> signup;
  std::optional<ExprText> signin;
  JwtAccess jwt;
  std::optional<BearerAccess> bearer;
  friend bool operator==(const RecordAccess&, const RecordAccess&) = default;
};

struct AccessType {
  enum class Kind : std::uint8_t { Record = 0, Jwt = 1, Bearer = 2 };
  Kind kind = Kind::Jwt;
  RecordAccess record;  // only for Record
  JwtAccess jwt;        // only for Jwt
  BearerAccess bearer;  // only for Bearer
  friend bool operator==(const AccessType&, const AccessType&) = default;
};

struct AccessDefinition {
  std::string name;
  AccessType access_type;
  Base base = Base::Root;
  std::optional<ExprText> authenticate;
  std::optional<DurationParts> grant_duration;
  std::optional<DurationParts> token_duration;
  std::optional<DurationParts> session_duration;
  std::optional<std::string> comment;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<AccessDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const AccessDefinition&, const AccessDefinition&) = default;
};

// 0 BLANK, 1 CAMEL, 2 CLASS, 3 PUNCT.
using Tokenizer = std::uint32_t;

struct Filter {
  // 0 Ascii, 1 EdgeNgram(a, b), 2 Lowercase, 3 Ngram(a, b), 4 Snowball(language), 5 Uppercase,
  // 6 Mapper(path).
  std::uint32_t kind = 0;
  std::uint16_t a = 0, b = 0;
  std::uint32_t language = 0;  // 0 Arabic ... 17 Turkish
  std::string path;
  friend bool operator==(const Filter&, const Filter&) = default;
};

struct AnalyzerDefinition {
  std::string name;
  std::optional<std::string> function;
  std::optional<std::vector<Tokenizer>> tokenizers;
  std::optional<std::vector<Filter>> filters;
  std::optional<std::string> comment;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<AnalyzerDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const AnalyzerDefinition&, const AnalyzerDefinition&) = default;
};

}  // namespace mervik::revision
