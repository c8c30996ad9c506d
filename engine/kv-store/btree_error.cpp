#include "engine/kv-store/btree_error.hpp"

#include <fmt/format.h>

namespace mervik::kvstore {

BPlusTreeError BPlusTreeError::io(IoError e) {
  BPlusTreeError out(Kind::Io);
  out.io_ = std::make_shared<const IoError>(std::move(e));
  return out;
}

BPlusTreeError BPlusTreeError::vfs(const StorageError& e) {
  return io(IoError::custom(IoErrorKind::Other, "VFS error: " + e.text()));
}

BPlusTreeError BPlusTreeError::inconsistent_free_page_count(std::uint32_t claimed,
                                                            std::uint32_t found) {
  BPlusTreeError out(Kind::InconsistentFreePageCount, std::uint64_t{claimed});
  out.found_ = found;
  return out;
}

std::string BPlusTreeError::text() const {
  switch (kind_) {
    case Kind::Io:
      return "IO error: " + (io_ ? io_->text() : std::string());
    case Kind::Serialization:
      return "Serialization error: " + text_;
    case Kind::Deserialization:
      return "Deserialization error: " + text_;
    case Kind::InvalidOffset:
      return "Invalid offset";
    case Kind::MisalignedFreeListOffset:
      return fmt::format("Corrupted free list: misaligned offset {}", number_);
    case Kind::InvalidNodeType:
      return "Invalid node type";
    case Kind::CorruptedTrunkPage:
      return fmt::format("Corrupted trunk page at offset {}", number_);
    case Kind::UnexpectedOverflowPage:
      return fmt::format("Unexpected overflow page in tree traversal at offset {}", number_);
    case Kind::ExpectedOverflowPage:
      return fmt::format("Expected overflow page at offset {}, found different node type", number_);
    case Kind::RootIsOverflowPage:
      return fmt::format("Root node is an overflow page at offset {}", number_);
    case Kind::InconsistentFreePageCount:
      return fmt::format("Inconsistent free page count: header claims {} but found {}", number_,
                         found_);
    case Kind::Corruption:
      return "Corruption detected: " + text_;
  }
  return "Corruption detected: " + text_;
}

StorageError to_storage_error(const BPlusTreeError& e) {
  return StorageError(StorageError::Kind::BPlusTree, e.text());
}

}  // namespace mervik::kvstore
