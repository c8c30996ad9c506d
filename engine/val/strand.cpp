#include "engine/val/strand.hpp"

#include <cstring>
#include <new>

namespace mervik::val {

void Strand::set_external(const char* ptr, std::size_t len, std::uint8_t tag) noexcept {
  std::memcpy(bytes_, &ptr, sizeof ptr);
  std::memcpy(bytes_ + 8, &len, sizeof len);
  bytes_[kTagIndex] = tag;
}

const char* Strand::external_ptr() const noexcept {
  const char* p;
  std::memcpy(&p, bytes_, sizeof p);
  return p;
}

std::size_t Strand::external_len() const noexcept {
  std::size_t n;
  std::memcpy(&n, bytes_ + 8, sizeof n);
  return n;
}

std::string_view Strand::view() const noexcept {
  const std::uint8_t t = tag();
  if (t <= kInlineCapacity) return {reinterpret_cast<const char*>(bytes_), t};
  return {external_ptr(), external_len()};
}

std::size_t Strand::size() const noexcept {
  const std::uint8_t t = tag();
  return t <= kInlineCapacity ? t : external_len();
}

void Strand::assign(std::string_view text) {
  if (text.size() <= kInlineCapacity) {
    std::memcpy(bytes_, text.data(), text.size());
    bytes_[kTagIndex] = static_cast<std::uint8_t>(text.size());
    return;
  }
  char* p = static_cast<char*>(::operator new(text.size()));
  std::memcpy(p, text.data(), text.size());
  set_external(p, text.size(), kHeapTag);
}

void Strand::release() noexcept {
  if (is_heap()) ::operator delete(const_cast<char*>(external_ptr()));
  bytes_[kTagIndex] = 0;
}

Strand::Strand(std::string_view text) {
  assign(text);
}

Strand::Strand(const Strand& other) {
  if (other.is_heap()) {
    assign(other.view());
  } else {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  }
}

Strand::Strand(Strand&& other) noexcept {
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  other.bytes_[kTagIndex] = 0;
}

Strand& Strand::operator=(const Strand& other) {
  if (this != &other) {
    Strand copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Strand& Strand::operator=(Strand&& other) noexcept {
  if (this != &other) {
    release();
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.bytes_[kTagIndex] = 0;
  }
  return *this;
}

Strand Strand::from_string(std::string&& text) {
  Strand s{std::string_view(text)};
  text.clear();
  text.shrink_to_fit();
  return s;
}

Strand Strand::from_static(std::string_view text) noexcept {
  Strand s;
  s.set_external(text.data(), text.size(), kStaticTag);
  return s;
}

Strand Strand::from_fmt(std::string_view prefix, std::uint64_t number) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  StrandWriter w;
  w.write_str(prefix);
  while (n > 0) w.push_back(digits[--n]);
  return std::move(w).finish();
}

}  // namespace mervik::val
