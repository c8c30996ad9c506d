#include "events/uuid.hpp"

#include <chrono>
#include <mutex>

#include <openssl/rand.h>

#include "common/bug.hpp"

namespace quoms::events {

namespace {

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_simple(std::string_view t) {
  if (t.size() != 32) return false;
  for (char c : t) {
    if (!is_hex(c)) return false;
  }
  return true;
}

bool is_hyphenated(std::string_view t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen_place ? t[i] != '-' : !is_hex(t[i])) return false;
  }
  return true;
}

void random_bytes(std::uint8_t* out, int n) {
  if (RAND_bytes(out, n) != 1) common::bug("BUG: the system random source failed");
}

// The process-wide version-7 state: the millisecond of the last UUID and a 42-bit counter
// (12 bits of rand_a and the top 30 bits of rand_b) that grows within one millisecond.
class V7Context {
 public:
  UuidBytes next() {
    std::uint64_t now =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count());
    UuidBytes out{};
    std::uint8_t tail[4];
    std::lock_guard lock(mutex_);
    if (now > last_ms_) {
      last_ms_ = now;
      reseed();
    } else if (++counter_ > kCounterMax) {
      // Counter exhausted (or the clock went back): borrow the next millisecond so the order
      // made is still the order sorted.
      ++last_ms_;
      reseed();
    }
    random_bytes(tail, 4);
    std::uint64_t ms = last_ms_ & 0xFFFFFFFFFFFFull;
    for (int i = 0; i < 6; ++i) out[i] = static_cast<std::uint8_t>(ms >> (40 - 8 * i));
    std::uint64_t c = counter_;
    std::uint16_t rand_a = static_cast<std::uint16_t>(c >> 30);  // 12 bits
    out[6] = static_cast<std::uint8_t>(0x70 | (rand_a >> 8));
    out[7] = static_cast<std::uint8_t>(rand_a);
    std::uint32_t low = static_cast<std::uint32_t>(c & 0x3FFFFFFF);  // 30 bits
    out[8] = static_cast<std::uint8_t>(0x80 | (low >> 24));
    out[9] = static_cast<std::uint8_t>(low >> 16);
    out[10] = static_cast<std::uint8_t>(low >> 8);
    out[11] = static_cast<std::uint8_t>(low);
    for (int i = 0; i < 4; ++i) out[12 + i] = tail[i];
    return out;
  }

 private:
  static constexpr std::uint64_t kCounterMax = (std::uint64_t{1} << 42) - 1;

  // A random start with the top bit clear leaves room for 2^41 increments in one millisecond.
  void reseed() {
    std::uint8_t b[6];
    random_bytes(b, 6);
    std::uint64_t r = 0;
    for (auto x : b) r = (r << 8) | x;
    counter_ = r & (kCounterMax >> 1);
  }

  std::mutex mutex_;
  std::uint64_t last_ms_ = 0;
  std::uint64_t counter_ = 0;
};

V7Context& v7_context() {
  static V7Context context;
  return context;
}

}  // namespace

bool is_uuid_text(std::string_view text) {
  switch (text.size()) {
    case 32:
      return is_simple(text);
    case 36:
      return is_hyphenated(text);
    case 38:
      return text.front() == '{' && text.back() == '}' && is_hyphenated(text.substr(1, 36));
    case 45:
      return text.starts_with("urn:uuid:") && is_hyphenated(text.substr(9));
    default:
      return false;
  }
}

UuidBytes new_uuid_v7() {
  return v7_context().next();
}

std::string uuid_hyphenated(const UuidBytes& uuid) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[uuid[i] >> 4];
    out += kHex[uuid[i] & 0xF];
  }
  return out;
}

}  // namespace quoms::events
