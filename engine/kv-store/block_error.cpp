#include "engine/kv-store/block_error.hpp"

#include <fmt/format.h>

#include <vector>
#include <string_view>

namespace mervik::kvstore {

namespace {

struct Shape {
  std::string_view name;
  std::vector<std::string_view> fields;
};

Shape shape_of(BlockError::Kind k) {
  using K = BlockError::Kind;
  switch (k) {
    case K::BlockTooSmall: return {"BlockTooSmall", {"size", "min_size"}};
    case K::FailedToDecodeRestartCount: return {"FailedToDecodeRestartCount", {"block_size"}};
    case K::InvalidRestartCount: return {"InvalidRestartCount", {"count", "block_size"}};
    case K::RestartPointExceedsBounds:
      return {"RestartPointExceedsBounds", {"index", "offset", "block_size"}};
    case K::FailedToDecodeRestartPoint: return {"FailedToDecodeRestartPoint", {"index", "offset"}};
    case K::FailedToDecodeSharedPrefix: return {"FailedToDecodeSharedPrefix", {"offset"}};
    case K::FailedToDecodeNonSharedKeyLength:
      return {"FailedToDecodeNonSharedKeyLength", {"offset"}};
    case K::FailedToDecodeValueSize: return {"FailedToDecodeValueSize", {"offset"}};
    case K::OffsetExceedsRestartOffset:
      return {"OffsetExceedsRestartOffset", {"offset", "restart_offset"}};
    case K::IntegerOverflowKeyEnd: return {"IntegerOverflowKeyEnd", {"offset"}};
    case K::IntegerOverflowValueEnd: return {"IntegerOverflowValueEnd", {"offset"}};
    case K::DecodedLengthsExceedBounds:
      return {"DecodedLengthsExceedBounds",
              {"offset", "i", "non_shared_key", "value_size", "key_end", "value_end",
               "restart_offset"}};
    case K::BlockHasNoRestartPoints: return {"BlockHasNoRestartPoints", {}};
    case K::EmptyCorruptBlockSeek:
      return {"EmptyCorruptBlockSeek", {"block_size", "restart_offset"}};
    case K::KeyExtendsBeyondBounds:
      return {"KeyExtendsBeyondBounds", {"offset", "key_end", "block_len"}};
    case K::CorruptedBlockHandle: return {"CorruptedBlockHandle", {}};
    case K::FileTooSmall: return {"FileTooSmall", {"file_size", "min_size"}};
    case K::BadMagicNumber: return {"BadMagicNumber", {}};
    case K::FooterTooShort: return {"FooterTooShort", {"footer_len"}};
    case K::InvalidChecksumType: return {"InvalidChecksumType", {"checksum_type"}};
    case K::BadMetaIndexBlockHandle: return {"BadMetaIndexBlockHandle", {}};
    case K::ChecksumVerificationFailed: return {"ChecksumVerificationFailed", {"block_offset"}};
    case K::FailedToDecodeBlockHandle: return {"FailedToDecodeBlockHandle", {}};
    case K::EmptyBlock: return {"EmptyBlock", {}};
    case K::NoValidBlocksForSeek: return {"NoValidBlocksForSeek", {}};
    case K::InvalidHasPointKeysValue: return {"InvalidHasPointKeysValue", {"value"}};
    case K::InvalidSmallestPointValue: return {"InvalidSmallestPointValue", {"value"}};
    case K::InvalidLargestPointValue: return {"InvalidLargestPointValue", {"value"}};
    case K::EmptyCorruptPartitionedIndex: return {"EmptyCorruptPartitionedIndex", {"table_id"}};
    case K::FailedToGetSystemTime: return {"FailedToGetSystemTime", {}};
  }
  return {"Unknown", {}};
}

std::string list_bytes(const Bytes& b, bool hex) {
  std::string out = "[";
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i) out += ", ";
    out += hex ? fmt::format("{:x}", b[i]) : fmt::format("{}", b[i]);
  }
  return out + "]";
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

#define MK(kind_name) BlockError e(Kind::kind_name)

BlockError BlockError::block_too_small(std::uint64_t size, std::uint64_t min_size) {
  MK(BlockTooSmall);
  e.fields_ = {size, min_size};
  return e;
}
BlockError BlockError::failed_to_decode_restart_count(std::uint64_t block_size) {
  MK(FailedToDecodeRestartCount);
  e.fields_ = {block_size};
  return e;
}
BlockError BlockError::invalid_restart_count(std::uint64_t count, std::uint64_t block_size) {
  MK(InvalidRestartCount);
  e.fields_ = {count, block_size};
  return e;
}
BlockError BlockError::restart_point_exceeds_bounds(std::uint64_t index, std::uint64_t offset,
                                                    std::uint64_t block_size) {
  MK(RestartPointExceedsBounds);
  e.fields_ = {index, offset, block_size};
  return e;
}
BlockError BlockError::failed_to_decode_restart_point(std::uint64_t index, std::uint64_t offset) {
  MK(FailedToDecodeRestartPoint);
  e.fields_ = {index, offset};
  return e;
}
BlockError BlockError::failed_to_decode_shared_prefix(std::uint64_t offset) {
  MK(FailedToDecodeSharedPrefix);
  e.fields_ = {offset};
  return e;
}
BlockError BlockError::failed_to_decode_non_shared_key_length(std::uint64_t offset) {
  MK(FailedToDecodeNonSharedKeyLength);
  e.fields_ = {offset};
  return e;
}
BlockError BlockError::failed_to_decode_value_size(std::uint64_t offset) {
  MK(FailedToDecodeValueSize);
  e.fields_ = {offset};
  return e;
}
BlockError BlockError::offset_exceeds_restart_offset(std::uint64_t offset,
                                                     std::uint64_t restart_offset) {
  MK(OffsetExceedsRestartOffset);
  e.fields_ = {offset, restart_offset};
  return e;
}
BlockError BlockError::integer_overflow_key_end(std::uint64_t offset) {
  MK(IntegerOverflowKeyEnd);
  e.fields_ = {offset};
  return e;
}
BlockError BlockError::integer_overflow_value_end(std::uint64_t offset) {
  MK(IntegerOverflowValueEnd);
  e.fields_ = {offset};
  return e;
}
BlockError BlockError::decoded_lengths_exceed_bounds(std::uint64_t offset, std::uint64_t i,
                                                     std::uint64_t non_shared_key,
                                                     std::uint64_t value_size,
                                                     std::uint64_t key_end,
                                                     std::uint64_t value_end,
                                                     std::uint64_t restart_offset) {
  MK(DecodedLengthsExceedBounds);
  e.fields_ = {offset, i, non_shared_key, value_size, key_end, value_end, restart_offset};
  return e;
}
BlockError BlockError::block_has_no_restart_points() { return BlockError(Kind::BlockHasNoRestartPoints); }
BlockError BlockError::empty_corrupt_block_seek(std::uint64_t block_size,
                                                std::uint64_t restart_offset) {
  MK(EmptyCorruptBlockSeek);
  e.fields_ = {block_size, restart_offset};
  return e;
}
BlockError BlockError::key_extends_beyond_bounds(std::uint64_t offset, std::uint64_t key_end,
                                                 std::uint64_t block_len) {
  MK(KeyExtendsBeyondBounds);
  e.fields_ = {offset, key_end, block_len};
  return e;
}
BlockError BlockError::corrupted_block_handle() { return BlockError(Kind::CorruptedBlockHandle); }
BlockError BlockError::file_too_small(std::uint64_t file_size, std::uint64_t min_size) {
  MK(FileTooSmall);
  e.fields_ = {file_size, min_size};
  return e;
}
BlockError BlockError::bad_magic_number(Bytes magic) {
  MK(BadMagicNumber);
  e.bytes_ = std::move(magic);
  return e;
}
BlockError BlockError::footer_too_short(std::uint64_t footer_len) {
  MK(FooterTooShort);
  e.fields_ = {footer_len};
  return e;
}
BlockError BlockError::invalid_checksum_type(std::uint8_t checksum_type) {
  MK(InvalidChecksumType);
  e.fields_ = {checksum_type};
  return e;
}
BlockError BlockError::bad_meta_index_block_handle() {
  return BlockError(Kind::BadMetaIndexBlockHandle);
}
BlockError BlockError::checksum_verification_failed(std::uint64_t block_offset) {
  MK(ChecksumVerificationFailed);
  e.fields_ = {block_offset};
  return e;
}
BlockError BlockError::failed_to_decode_block_handle(Bytes value_bytes, std::string context) {
  MK(FailedToDecodeBlockHandle);
  e.bytes_ = std::move(value_bytes);
  e.text_ = std::move(context);
  return e;
}
BlockError BlockError::empty_block() { return BlockError(Kind::EmptyBlock); }
BlockError BlockError::no_valid_blocks_for_seek(std::string operation) {
  MK(NoValidBlocksForSeek);
  e.text_ = std::move(operation);
  return e;
}
BlockError BlockError::invalid_has_point_keys_value(std::uint8_t value) {
  MK(InvalidHasPointKeysValue);
  e.fields_ = {value};
  return e;
}
BlockError BlockError::invalid_smallest_point_value(std::uint8_t value) {
  MK(InvalidSmallestPointValue);
  e.fields_ = {value};
  return e;
}
BlockError BlockError::invalid_largest_point_value(std::uint8_t value) {
  MK(InvalidLargestPointValue);
  e.fields_ = {value};
  return e;
}
BlockError BlockError::empty_corrupt_partitioned_index(std::uint64_t table_id) {
  MK(EmptyCorruptPartitionedIndex);
  e.fields_ = {table_id};
  return e;
}
BlockError BlockError::failed_to_get_system_time(std::string source) {
  MK(FailedToGetSystemTime);
  e.text_ = std::move(source);
  return e;
}

#undef MK

std::string BlockError::text() const {
  const auto& f = fields_;
  switch (kind_) {
    case Kind::BlockTooSmall:
      return fmt::format("Block too small to contain restart count: {} bytes (minimum: {})", f[0],
                         f[1]);
    case Kind::FailedToDecodeRestartCount:
      return fmt::format("Failed to decode restart count from block of size {}", f[0]);
    case Kind::InvalidRestartCount:
      return fmt::format("Invalid restart count {} for block of size {}", f[0], f[1]);
    case Kind::RestartPointExceedsBounds:
      return fmt::format("Restart point {} at offset {} exceeds block size {}", f[0], f[1], f[2]);
    case Kind::FailedToDecodeRestartPoint:
      return fmt::format("Failed to decode restart point {} at offset {}", f[0], f[1]);
    case Kind::FailedToDecodeSharedPrefix:
      return fmt::format("Failed to decode shared prefix length at offset {}", f[0]);
    case Kind::FailedToDecodeNonSharedKeyLength:
      return fmt::format("Failed to decode non-shared key length at offset {}", f[0]);
    case Kind::FailedToDecodeValueSize:
      return fmt::format("Failed to decode value size at offset {}", f[0]);
    case Kind::OffsetExceedsRestartOffset:
      return fmt::format("Offset {} exceeds restart_offset {}", f[0], f[1]);
    case Kind::IntegerOverflowKeyEnd:
      return fmt::format("Integer overflow calculating key_end at offset {}", f[0]);
    case Kind::IntegerOverflowValueEnd:
      return fmt::format("Integer overflow calculating value_end at offset {}", f[0]);
    case Kind::DecodedLengthsExceedBounds:
      return fmt::format(
          "Decoded lengths exceed block bounds. offset: {}, i: {}, non_shared_key: {}, "
          "value_size: {}, key_end: {}, value_end: {}, restart_offset: {}",
          f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    case Kind::BlockHasNoRestartPoints: return "Block has no restart points";
    case Kind::EmptyCorruptBlockSeek:
      return fmt::format(
          "Attempted seek on empty/corrupt block with no restart points. Block size: {}, "
          "restart_offset: {}",
          f[0], f[1]);
    case Kind::KeyExtendsBeyondBounds:
      return fmt::format("Key extends beyond block bounds. offset: {}, key_end: {}, block_len: {}",
                         f[0], f[1], f[2]);
    case Kind::CorruptedBlockHandle: return "corrupted block handle";
    case Kind::FileTooSmall:
      return fmt::format("invalid table (file size is too small: {} bytes, minimum: {})", f[0],
                         f[1]);
    case Kind::BadMagicNumber:
      return fmt::format("invalid table (bad magic number: {})", list_bytes(bytes_, true));
    case Kind::FooterTooShort: return fmt::format("invalid table (footer too short): {}", f[0]);
    case Kind::InvalidChecksumType: return fmt::format("Invalid checksum type: {}", f[0]);
    case Kind::BadMetaIndexBlockHandle: return "invalid table (bad meta_index block handle)";
    case Kind::ChecksumVerificationFailed:
      return fmt::format("checksum verification failed for block at {}", f[0]);
    case Kind::FailedToDecodeBlockHandle:
      return fmt::format("Couldn't decode corrupt blockhandle {}: {}", list_bytes(bytes_, false),
                         text_);
    case Kind::EmptyBlock: return "Empty block";
    case Kind::NoValidBlocksForSeek:
      return fmt::format("Failed to seek to {} entry: no valid blocks", text_);
    case Kind::InvalidHasPointKeysValue:
      return fmt::format("Invalid has_point_keys value: {}", f[0]);
    case Kind::InvalidSmallestPointValue:
      return fmt::format("Invalid smallest_point value: {}", f[0]);
    case Kind::InvalidLargestPointValue:
      return fmt::format("Invalid largest_point value: {}", f[0]);
    case Kind::EmptyCorruptPartitionedIndex:
      return fmt::format(
          "Attempted lookup on empty/corrupt partitioned index with no blocks. Table ID: {}", f[0]);
    case Kind::FailedToGetSystemTime: return fmt::format("Failed to get system time: {}", text_);
  }
  return "unknown block error";
}

std::string BlockError::debug() const {
  const Shape s = shape_of(kind_);
  std::string out(s.name);
  switch (kind_) {
    case Kind::BadMagicNumber:
      return out + " { magic: " + list_bytes(bytes_, false) + " }";
    case Kind::FailedToDecodeBlockHandle:
      return out + " { value_bytes: " + list_bytes(bytes_, false) + ", context: " + quoted(text_) +
             " }";
    case Kind::NoValidBlocksForSeek: return out + " { operation: " + quoted(text_) + " }";
    case Kind::FailedToGetSystemTime: return out + " { source: " + quoted(text_) + " }";
    default: break;
  }
  if (s.fields.size() == 0) return out;
  out += " { ";
  std::size_t i = 0;
  for (auto name : s.fields) {
    if (i) out += ", ";
    out += fmt::format("{}: {}", name, fields_[i]);
    ++i;
  }
  return out + " }";
}

}  // namespace mervik::kvstore
