#pragma once
// The query-language text of public values: the literal that, typed into a query, denotes the
// value. Writers append to a caller-owned string and cannot fail.

#include <string>

#include "engine/types/public_value.hpp"

namespace mervik::types {

void fmt_sql(const PublicValue& value, std::string& out);
void fmt_sql(const PublicNumber& number, std::string& out);
void fmt_sql(const PublicRecordIdKey& key, std::string& out);
void fmt_sql(const PublicRecordId& id, std::string& out);
// Also the plain display form of a geometry.
void fmt_sql(const PublicGeometry& geometry, std::string& out);
void fmt_sql(const PublicRange& range, std::string& out);
void fmt_sql(const File& file, std::string& out);
void fmt_sql(const Bytes& bytes, std::string& out);

template <class T>
std::string sql_text(const T& part) {
  std::string out;
  fmt_sql(part, out);
  return out;
}

}  // namespace mervik::types
