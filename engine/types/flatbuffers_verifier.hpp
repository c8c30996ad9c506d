#pragma once
// Verification of a FlatBuffers value buffer before anything in it is read: the standard
// FlatBuffers checks (through flatbuffers::Verifier) driven by the value schema, plus union
// consistency (a type without a member, or a member without a type, is rejected), UTF-8 strings,
// and a bound on the bytes visited. Recursion is bounded by the depth limit.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace mervik::types {

struct FbVerifierOptions {
  std::uint32_t max_depth = 512;                 // tables nested on one path
  std::uint32_t max_tables = 1'000'000;          // tables visited in all
  std::uint64_t max_apparent_size = 1ull << 31;  // bytes visited, shared parts once per visit
};

// The limits every received body is verified with: depth 512, as many tables as the buffer
// has bytes, 2^31 bytes visited.
FbVerifierOptions body_verifier_options(std::size_t buffer_len);

enum class FbVerifyErrorKind : std::uint8_t {
  InconsistentUnion,
  Utf8Error,
  MissingNullTerminator,
  Unaligned,
  RangeOutOfBounds,
  SignedOffsetOutOfBounds,
  TooManyTables,
  ApparentSizeTooLarge,
  DepthLimitReached,
};

struct FbVerifyError {
  FbVerifyErrorKind kind;
  std::string detail;              // the union fields, or the unaligned type ("f64")
  std::vector<std::string> trace;  // innermost first; empty for the limit failures

  std::string message() const;
};

// Verifies the buffer as a root FbValue; gives the root table's position.
std::expected<std::size_t, FbVerifyError> verify_flatbuffers_value(
    std::span<const std::uint8_t> buffer, const FbVerifierOptions& options);

}  // namespace mervik::types
