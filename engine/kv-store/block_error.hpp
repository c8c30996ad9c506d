#pragma once
// BlockError: the failures of sorted-table blocks and files, each with its fixed text.
// Reaches callers wrapped in StorageError (kind SSTable).

#include <array>
#include <cstdint>
#include <string>

#include "engine/kv-store/bytes.hpp"

namespace mervik::kvstore {

class BlockError {
 public:
  enum class Kind : std::uint8_t {
    BlockTooSmall,
    FailedToDecodeRestartCount,
    InvalidRestartCount,
    RestartPointExceedsBounds,
    FailedToDecodeRestartPoint,
    FailedToDecodeSharedPrefix,
    FailedToDecodeNonSharedKeyLength,
    FailedToDecodeValueSize,
    OffsetExceedsRestartOffset,
    IntegerOverflowKeyEnd,
    IntegerOverflowValueEnd,
    DecodedLengthsExceedBounds,
    BlockHasNoRestartPoints,
    EmptyCorruptBlockSeek,
    KeyExtendsBeyondBounds,
    CorruptedBlockHandle,
    FileTooSmall,
    BadMagicNumber,
    FooterTooShort,
    InvalidChecksumType,
    BadMetaIndexBlockHandle,
    ChecksumVerificationFailed,
    FailedToDecodeBlockHandle,
    EmptyBlock,
    NoValidBlocksForSeek,
    InvalidHasPointKeysValue,
    InvalidSmallestPointValue,
    InvalidLargestPointValue,
    EmptyCorruptPartitionedIndex,
    FailedToGetSystemTime,
  };

  static BlockError block_too_small(std::uint64_t size, std::uint64_t min_size);
  static BlockError failed_to_decode_restart_count(std::uint64_t block_size);
  static BlockError invalid_restart_count(std::uint64_t count, std::uint64_t block_size);
  static BlockError restart_point_exceeds_bounds(std::uint64_t index, std::uint64_t offset,
                                                 std::uint64_t block_size);
  static BlockError failed_to_decode_restart_point(std::uint64_t index, std::uint64_t offset);
  static BlockError failed_to_decode_shared_prefix(std::uint64_t offset);
  static BlockError failed_to_decode_non_shared_key_length(std::uint64_t offset);
  static BlockError failed_to_decode_value_size(std::uint64_t offset);
  static BlockError offset_exceeds_restart_offset(std::uint64_t offset,
                                                  std::uint64_t restart_offset);
  static BlockError integer_overflow_key_end(std::uint64_t offset);
  static BlockError integer_overflow_value_end(std::uint64_t offset);
  static BlockError decoded_lengths_exceed_bounds(std::uint64_t offset, std::uint64_t i,
                                                  std::uint64_t non_shared_key,
                                                  std::uint64_t value_size, std::uint64_t key_end,
                                                  std::uint64_t value_end,
                                                  std::uint64_t restart_offset);
  static BlockError block_has_no_restart_points();
  static BlockError empty_corrupt_block_seek(std::uint64_t block_size,
                                             std::uint64_t restart_offset);
  static BlockError key_extends_beyond_bounds(std::uint64_t offset, std::uint64_t key_end,
                                              std::uint64_t block_len);
  static BlockError corrupted_block_handle();
  static BlockError file_too_small(std::uint64_t file_size, std::uint64_t min_size);
  static BlockError bad_magic_number(Bytes magic);
  static BlockError footer_too_short(std::uint64_t footer_len);
  static BlockError invalid_checksum_type(std::uint8_t checksum_type);
  static BlockError bad_meta_index_block_handle();
  static BlockError checksum_verification_failed(std::uint64_t block_offset);
  static BlockError failed_to_decode_block_handle(Bytes value_bytes, std::string context);
  static BlockError empty_block();
  static BlockError no_valid_blocks_for_seek(std::string operation);
  static BlockError invalid_has_point_keys_value(std::uint8_t value);
  static BlockError invalid_smallest_point_value(std::uint8_t value);
  static BlockError invalid_largest_point_value(std::uint8_t value);
  static BlockError empty_corrupt_partitioned_index(std::uint64_t table_id);
  static BlockError failed_to_get_system_time(std::string source);

  Kind kind() const { return kind_; }
  // The numeric fields in declared order (unused slots are 0).
  std::uint64_t field(std::size_t i) const { return fields_.at(i); }
  const Bytes& bytes() const { return bytes_; }
  const std::string& source_text() const { return text_; }

  std::string text() const;
  // Variant name with its fields by name: "BlockTooSmall { size: 3, min_size: 4 }".
  std::string debug() const;

  bool operator==(const BlockError&) const = default;

 private:
  explicit BlockError(Kind kind) : kind_(kind) {}
  Kind kind_;
  std::array<std::uint64_t, 7> fields_{};
  Bytes bytes_;
  std::string text_;
};

}  // namespace mervik::kvstore
