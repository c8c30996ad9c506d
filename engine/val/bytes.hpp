#pragma once
// Bytes: an immutable byte string. The buffer is shared: copies are cheap and see the same bytes.
// Equality and order are bytewise (unsigned, a proper prefix first).

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace mervik::val {

class Bytes {
 public:
  Bytes() = default;
  explicit Bytes(std::vector<std::uint8_t> data)
      : data_(data.empty() ? nullptr
                           : std::make_shared<const std::vector<std::uint8_t>>(std::move(data))) {}
  explicit Bytes(std::span<const std::uint8_t> data)
      : Bytes(std::vector<std::uint8_t>(data.begin(), data.end())) {}

  std::span<const std::uint8_t> span() const noexcept {
    return data_ ? std::span<const std::uint8_t>(*data_) : std::span<const std::uint8_t>();
  }
  const std::uint8_t* data() const noexcept { return span().data(); }
  std::size_t size() const noexcept { return data_ ? data_->size() : 0; }
  bool empty() const noexcept { return size() == 0; }
  std::vector<std::uint8_t> to_vector() const { return std::vector<std::uint8_t>(begin(), end()); }
  const std::uint8_t* begin() const noexcept { return data(); }
  const std::uint8_t* end() const noexcept { return data() + size(); }

  friend bool operator==(const Bytes& a, const Bytes& b) noexcept { return a.view() == b.view(); }
  friend std::strong_ordering operator<=>(const Bytes& a, const Bytes& b) noexcept {
    return a.view() <=> b.view();
  }

 private:
  std::string_view view() const noexcept { return {reinterpret_cast<const char*>(data()), size()}; }
  std::shared_ptr<const std::vector<std::uint8_t>> data_;
};

}  // namespace mervik::val
