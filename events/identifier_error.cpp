#include "events/identifier_error.hpp"

namespace quoms::events {

namespace {

const char* matrix_detail_text(MatrixIdError e) {
  switch (e) {
    case MatrixIdError::MissingColon:
      return "missing ':' between localpart and server name";
    case MatrixIdError::EmptyLocalpart:
      return "localpart is empty";
  }
  return "";
}

const char* matrix_detail_name(MatrixIdError e) {
  switch (e) {
    case MatrixIdError::MissingColon:
      return "MissingColon";
    case MatrixIdError::EmptyLocalpart:
      return "EmptyLocalpart";
  }
  return "";
}

}  // namespace

std::string IdentifierError::to_string() const {
  switch (kind_) {
    case Kind::MaximumLengthExceeded:
      return "ID exceeds 255 bytes";
    case Kind::MissingLeadingSigil:
      return "leading sigil is incorrect or missing";
    case Kind::InvalidCharacters:
      return "identifier contains invalid characters";
    case Kind::InvalidServerName:
      return "server name is not a valid IP address or domain name";
    case Kind::InvalidMatrixId:
      return std::string("invalid matrix ID: ") + matrix_detail_text(matrix_detail_);
    case Kind::InvalidQuomsId:
      return "invalid Quoms ID: invalid uuid-v7";
  }
  return {};
}

std::string IdentifierError::debug() const {
  switch (kind_) {
    case Kind::MaximumLengthExceeded:
      return "MaximumLengthExceeded";
    case Kind::MissingLeadingSigil:
      return "MissingLeadingSigil";
    case Kind::InvalidCharacters:
      return "InvalidCharacters";
    case Kind::InvalidServerName:
      return "InvalidServerName";
    case Kind::InvalidMatrixId:
      return std::string("InvalidMatrixId(") + matrix_detail_name(matrix_detail_) + ")";
    case Kind::InvalidQuomsId:
      return "InvalidQuomsId(InvalidUuid)";
  }
  return {};
}

}  // namespace quoms::events
