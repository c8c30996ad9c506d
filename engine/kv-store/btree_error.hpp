#pragma once
// BPlusTreeError: the error of the versioned index tree ("index.bpt"), twelve kinds with
// fixed display texts. At the store boundary it becomes StorageError::BPlusTree carrying
// that text (`to_storage_error`).

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "engine/kv-store/io_error.hpp"
#include "engine/kv-store/storage_error.hpp"

namespace mervik::kvstore {

class BPlusTreeError {
 public:
  enum class Kind : std::uint8_t {
    Io,
    Serialization,
    Deserialization,
    InvalidOffset,
    MisalignedFreeListOffset,
    InvalidNodeType,
    CorruptedTrunkPage,
    UnexpectedOverflowPage,
    ExpectedOverflowPage,
    RootIsOverflowPage,
    InconsistentFreePageCount,
    Corruption,
  };

  static BPlusTreeError io(IoError e);
  // A failed operation of the open file: Io of kind Other, "VFS error: " + the storage
  // error's display.
  static BPlusTreeError vfs(const StorageError& e);
  static BPlusTreeError serialization(std::string text) {
    return BPlusTreeError(Kind::Serialization, std::move(text));
  }
  static BPlusTreeError deserialization(std::string text) {
    return BPlusTreeError(Kind::Deserialization, std::move(text));
  }
  static BPlusTreeError corruption(std::string text) {
    return BPlusTreeError(Kind::Corruption, std::move(text));
  }
  static BPlusTreeError invalid_offset() { return BPlusTreeError(Kind::InvalidOffset); }
  static BPlusTreeError invalid_node_type() { return BPlusTreeError(Kind::InvalidNodeType); }
  static BPlusTreeError misaligned_free_list_offset(std::uint64_t offset) {
    return BPlusTreeError(Kind::MisalignedFreeListOffset, offset);
  }
  static BPlusTreeError corrupted_trunk_page(std::uint64_t offset) {
    return BPlusTreeError(Kind::CorruptedTrunkPage, offset);
  }
  static BPlusTreeError unexpected_overflow_page(std::uint64_t offset) {
    return BPlusTreeError(Kind::UnexpectedOverflowPage, offset);
  }
  static BPlusTreeError expected_overflow_page(std::uint64_t offset) {
    return BPlusTreeError(Kind::ExpectedOverflowPage, offset);
  }
  static BPlusTreeError root_is_overflow_page(std::uint64_t offset) {
    return BPlusTreeError(Kind::RootIsOverflowPage, offset);
  }
  static BPlusTreeError inconsistent_free_page_count(std::uint32_t claimed, std::uint32_t found);

  Kind kind() const { return kind_; }
  const std::string& message() const { return text_; }  // text payload ("" for others)
  std::uint64_t offset() const { return number_; }      // offset payload (0 for others)
  const IoError* io_error() const { return io_.get(); }
  std::uint32_t claimed() const { return static_cast<std::uint32_t>(number_); }
  std::uint32_t found() const { return found_; }

  // The display text: "IO error: …", "Serialization error: …", "Invalid offset", …
  std::string text() const;

 private:
  explicit BPlusTreeError(Kind kind) : kind_(kind) {}
  BPlusTreeError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  BPlusTreeError(Kind kind, std::uint64_t number) : kind_(kind), number_(number) {}

  Kind kind_;
  std::string text_;
  std::uint64_t number_ = 0;
  std::uint32_t found_ = 0;
  std::shared_ptr<const IoError> io_;
};

template <typename T>
using TreeResult = std::expected<T, BPlusTreeError>;
using TreeStatus = std::expected<void, BPlusTreeError>;

inline std::unexpected<BPlusTreeError> tree_fail(BPlusTreeError e) {
  return std::unexpected(std::move(e));
}

// StorageError::BPlusTree carrying the tree error's display text.
StorageError to_storage_error(const BPlusTreeError& e);

}  // namespace mervik::kvstore
