#pragma once
// Strand: the engine's small string. UTF-8 text (not checked here: builders pass valid text).
//
// Layout (24 bytes): a text of at most 23 bytes is held inline, its length in the last byte
// (a value below 24); a longer text lives in a heap allocation of exactly its length (pointer and
// length, marker 255 in the last byte); a borrowed text of static lifetime has the marker 254.
// The layout never shows in comparisons: equality and order go by the bytes only, compared as
// unsigned bytes, a proper prefix first.
//
// Copying a heap Strand allocates; moving never does. Not thread-safe for concurrent mutation
// (there is none: a Strand is immutable once built, except by assignment).

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mervik::val {

class Strand {
 public:
  static constexpr std::size_t kInlineCapacity = 23;

  Strand() noexcept { bytes_[kTagIndex] = 0; }
  Strand(std::string_view text);  // NOLINT: implicit, a text is a Strand
  Strand(const char* text) : Strand(std::string_view(text)) {}         // NOLINT
  Strand(const std::string& text) : Strand(std::string_view(text)) {}  // NOLINT
  Strand(const Strand& other);
  Strand(Strand&& other) noexcept;
  Strand& operator=(const Strand& other);
  Strand& operator=(Strand&& other) noexcept;
  ~Strand() { release(); }

  // Up to 23 bytes are copied inline; a longer text goes to an exact-size heap buffer (the
  // standard string's buffer cannot be adopted, so it is copied once).
  static Strand from_string(std::string&& text);
  // Borrows `text`, which must outlive every copy (string literals, static tables).
  static Strand from_static(std::string_view text) noexcept;
  // `prefix` immediately followed by `number` in decimal, e.g. "_g7".
  static Strand from_fmt(std::string_view prefix, std::uint64_t number);

  std::string_view view() const noexcept;
  operator std::string_view() const noexcept { return view(); }  // NOLINT
  const char* data() const noexcept { return view().data(); }
  std::size_t size() const noexcept;
  bool empty() const noexcept { return size() == 0; }
  std::string to_string() const { return std::string(view()); }

  bool is_inline() const noexcept { return tag() <= kInlineCapacity; }
  bool is_heap() const noexcept { return tag() == kHeapTag; }
  bool is_static() const noexcept { return tag() == kStaticTag; }

  friend bool operator==(const Strand& a, const Strand& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const Strand& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::strong_ordering operator<=>(const Strand& a, const Strand& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const Strand& a, std::string_view b) noexcept {
    return a.view() <=> b;
  }

  std::size_t hash() const noexcept { return std::hash<std::string_view>{}(view()); }

 private:
  static constexpr std::size_t kTagIndex = 23;
  static constexpr std::uint8_t kHeapTag = 255;
  static constexpr std::uint8_t kStaticTag = 254;

  std::uint8_t tag() const noexcept { return bytes_[kTagIndex]; }
  void set_external(const char* ptr, std::size_t len, std::uint8_t tag) noexcept;
  const char* external_ptr() const noexcept;
  std::size_t external_len() const noexcept;
  void assign(std::string_view text);
  void release() noexcept;

  alignas(8) unsigned char bytes_[24];
};

// Writes text into a Strand: inline while the text fits in 23 bytes, then into a growable heap
// buffer; `finish` gives an inline Strand for 23 bytes or fewer, else an exact-size heap one.
class StrandWriter {
 public:
  void write_str(std::string_view text) { buffer_.append(text); }
  void push_back(char c) { buffer_.push_back(c); }
  std::size_t size() const noexcept { return buffer_.size(); }
  Strand finish() && { return Strand::from_string(std::move(buffer_)); }

 private:
  std::string buffer_;  // small-string optimised for short texts already
};

}  // namespace mervik::val

template <>
struct std::hash<mervik::val::Strand> {
  std::size_t operator()(const mervik::val::Strand& s) const noexcept { return s.hash(); }
};
