#pragma once
// The stored index definition (revision 1) with its index kind (written at revision 2, read at
// 1 and 2) and the parameters of vector, full-text and count indexes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/revision/catalog_parts.hpp"
#include "engine/revision/number_parts.hpp"

namespace mervik::revision {

struct Distance {
  // 0 Chebyshev, 1 Cosine, 2 Euclidean, 3 Hamming, 4 Jaccard, 5 Manhattan, 6 Minkowski (with its
  // order), 7 Pearson, 8 CosineNormalized, 9 InnerProduct.
  std::uint32_t kind = 2;
  NumberParts order{std::int64_t{0}};  // only for Minkowski
  friend bool operator==(const Distance&, const Distance&) = default;
};

// 0 F64, 1 F32, 2 I64, 3 I32, 4 I16, 5 F16, 6 I8, 7 U8.
using VectorType = std::uint32_t;

struct HnswParams {
  std::uint16_t dimension = 0;
  Distance distance;
  VectorType vector_type = 0;
  std::uint8_t m = 0;
  std::uint8_t m0 = 0;
  NumberParts ml{0.0};
  std::uint16_t ef_construction = 0;
  bool extend_candidates = false;
  bool keep_pruned_connections = false;
  bool use_hashed_vector = false;  // false for revision-1 parameters
  friend bool operator==(const HnswParams&, const HnswParams&) = default;
};

struct FullTextParams {
  std::string analyzer;
  bool highlight = false;
  // BM25 with k1 and b, or VS.
  bool bm25 = true;
  float k1 = 0;
  float b = 0;
  friend bool operator==(const FullTextParams&, const FullTextParams&) = default;
};

struct DiskAnnParams {
  std::uint16_t dimension = 0;
  Distance distance;
  VectorType vector_type = 0;
  std::uint16_t degree = 0;
  std::uint16_t l_build = 0;
  NumberParts alpha{0.0};
  bool use_hashed_vector = false;
  friend bool operator==(const DiskAnnParams&, const DiskAnnParams&) = default;
};

struct Index {
  enum class Kind : std::uint8_t {
    Idx = 0,
    Uniq = 1,
    Hnsw = 2,
    FullText = 3,
    Count = 4,
    DiskAnn = 5
  };
  Kind kind = Kind::Idx;
  HnswParams hnsw;
  FullTextParams full_text;
  std::optional<ExprText> count_condition;
  DiskAnnParams disk_ann;

  void serialize_revisioned(Buffer& out) const;
  static Result<Index> deserialize_revisioned(Reader& in);
  friend bool operator==(const Index&, const Index&) = default;
};

struct IndexDefinition {
  std::uint32_t index_id = 0;
  std::string name;
  std::string table_name;
  std::vector<IdiomText> cols;
  Index index;
  std::optional<std::string> comment;
  bool prepare_remove = false;

  Result<void> serialize_revisioned(Buffer& out) const;
  static Result<IndexDefinition> deserialize_revisioned(Reader& in);
  friend bool operator==(const IndexDefinition&, const IndexDefinition&) = default;
};

}  // namespace mervik::revision
