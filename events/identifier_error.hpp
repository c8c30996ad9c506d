#pragma once
// IdentifierError: why a text is not a valid identifier, for the Matrix ids (user, room and
// event ids) and for the item and collection ids of this system.

#include <cstdint>
#include <string>

namespace quoms::events {

// The detail of `InvalidMatrixId`.
enum class MatrixIdError : std::uint8_t {
  MissingColon,    // "missing ':' between localpart and server name"
  EmptyLocalpart,  // "localpart is empty"
};

// The detail of `InvalidQuomsId`; it has this one kind.
enum class QuomsIdError : std::uint8_t {
  InvalidUuid,  // "invalid uuid-v7"
};

class IdentifierError {
 public:
  // In this order; `InvalidQuomsId` stands right after `InvalidMatrixId`.
  enum class Kind : std::uint8_t {
    MaximumLengthExceeded,  // "ID exceeds 255 bytes"
    MissingLeadingSigil,    // "leading sigil is incorrect or missing"
    InvalidCharacters,      // "identifier contains invalid characters"
    InvalidServerName,      // "server name is not a valid IP address or domain name"
    InvalidMatrixId,        // "invalid matrix ID: " + detail
    InvalidQuomsId,         // "invalid Quoms ID: " + detail
  };

  static IdentifierError maximum_length_exceeded() { return {Kind::MaximumLengthExceeded}; }
  static IdentifierError missing_leading_sigil() { return {Kind::MissingLeadingSigil}; }
  static IdentifierError invalid_characters() { return {Kind::InvalidCharacters}; }
  static IdentifierError invalid_server_name() { return {Kind::InvalidServerName}; }
  static IdentifierError invalid_matrix_id(MatrixIdError detail) {
    IdentifierError e{Kind::InvalidMatrixId};
    e.matrix_detail_ = detail;
    return e;
  }
  static IdentifierError invalid_quoms_id() { return {Kind::InvalidQuomsId}; }

  Kind kind() const { return kind_; }
  MatrixIdError matrix_detail() const { return matrix_detail_; }
  QuomsIdError quoms_detail() const { return QuomsIdError::InvalidUuid; }

  // The display text.
  std::string to_string() const;
  // The kind's name, with its detail's name in parentheses where it has one.
  std::string debug() const;

  friend bool operator==(const IdentifierError&, const IdentifierError&) = default;

 private:
  IdentifierError(Kind kind) : kind_(kind) {}  // NOLINT: implicit from the kind

  Kind kind_;
  MatrixIdError matrix_detail_ = MatrixIdError::MissingColon;
};

}  // namespace quoms::events
