#pragma once
// Reader: the part of an immutable input that has not been read yet. Every read takes bytes from
// the front; a read of n bytes when fewer remain empties the reader and fails with the
// end-of-input error. The input must outlive the reader and every span it lends.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/revision/revision_error.hpp"

namespace mervik::revision {

using ByteView = std::span<const std::uint8_t>;

class Reader {
 public:
  Reader() = default;
  explicit Reader(ByteView input) : input_(input) {}

  std::size_t remaining() const { return input_.size() - pos_; }
  bool empty() const { return pos_ == input_.size(); }
  // The unread bytes, lent from the input.
  ByteView rest() const { return input_.subspan(pos_); }
  // Bytes read so far.
  std::size_t position() const { return pos_; }
  std::optional<std::uint8_t> peek() const {
    if (empty()) return std::nullopt;
    return input_[pos_];
  }
  void clear() { pos_ = input_.size(); }

  // Lends the next n bytes.
  Result<ByteView> take(std::size_t n) {
    if (n > remaining()) {
      clear();
      return fail(RevisionError::eof());
    }
    ByteView out = input_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  Result<std::uint8_t> take_byte() {
    if (empty()) return fail(RevisionError::eof());
    return input_[pos_++];
  }
  Result<void> skip(std::size_t n) {
    if (n > remaining()) {
      clear();
      return fail(RevisionError::eof());
    }
    pos_ += n;
    return {};
  }

  Result<std::uint16_t> read_u16_le();
  Result<std::uint32_t> read_u32_le();
  Result<std::uint64_t> read_u64_le();

 private:
  ByteView input_;
  std::size_t pos_ = 0;
};

// Little-endian loads from a span that is known to hold enough bytes.
inline std::uint32_t load_u32_le(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint64_t load_u64_le(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(load_u32_le(p)) | static_cast<std::uint64_t>(load_u32_le(p + 4))
                                                          << 32;
}

}  // namespace mervik::revision
