#include "engine/key/lexical_number.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace mervik::key {

namespace {

using u128 = unsigned __int128;

constexpr u128 kU128Max = ~static_cast<u128>(0);
constexpr int kExponentBias = 6143;

// The minimal unsigned big integer the float conversion needs: little-endian 32-bit limbs.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t value) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    limbs_.push_back(static_cast<std::uint32_t>(value >> 32));
    trim();
  }

  void mul_small(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  void shift_left(int bits) {
    int words = bits / 32;
    int rest = bits % 32;
    if (rest != 0) {
      std::uint32_t carry = 0;
      for (auto& limb : limbs_) {
        std::uint32_t next = limb >> (32 - rest);
        limb = (limb << rest) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(words), 0);
  }

  // Decimal digits, most significant first.
  std::string to_decimal() const {
    std::vector<std::uint32_t> work = limbs_;
    std::vector<std::uint32_t> chunks;  // base 10^9, least significant first
    while (!work.empty()) {
      std::uint64_t rem = 0;
      for (std::size_t i = work.size(); i-- > 0;) {
        std::uint64_t cur = (rem << 32) | work[i];
        work[i] = static_cast<std::uint32_t>(cur / 1'000'000'000);
        rem = cur % 1'000'000'000;
      }
      chunks.push_back(static_cast<std::uint32_t>(rem));
      while (!work.empty() && work.back() == 0) work.pop_back();
    }
    std::string out = std::to_string(chunks.empty() ? 0 : chunks.back());
    for (std::size_t i = chunks.size() - 1; i-- > 0;) {
      std::string part = std::to_string(chunks[i]);
      out.append(9 - part.size(), '0');
      out += part;
    }
    return out;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// Parses up to `count` leading digits of `digits`; nothing when the value overflows 128 bits.
std::optional<u128> parse_u128(std::string_view digits) {
  u128 value = 0;
  for (char c : digits) {
    u128 d = static_cast<u128>(c - '0');
    if (value > (kU128Max - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

// Keeps as many leading digits of the exact coefficient as fit in 128 bits, rounding the dropped
// digits half away from zero; `exponent` grows by the count of dropped digits.
DecimalShape fit_coefficient(bool negative, const std::string& digits, std::int32_t exponent) {
  DecimalShape shape;
  shape.cls = negative ? NumberClass::Negative : NumberClass::Positive;
  if (auto exact = parse_u128(digits)) {
    shape.coefficient = *exact;
    shape.exponent = exponent;
    return shape;
  }
  for (std::size_t keep = 39;; --keep) {
    auto head = parse_u128(std::string_view(digits).substr(0, keep));
    if (!head) continue;
    u128 value = *head;
    if (digits[keep] >= '5') {
      if (value == kU128Max) continue;
      ++value;
    }
    shape.coefficient = value;
    shape.exponent = exponent + static_cast<std::int32_t>(digits.size() - keep);
    return shape;
  }
}

std::string u128_digits(u128 value) {
  std::string out;
  do {
    out.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return {out.rbegin(), out.rend()};
}

void push_exponent(Key& out, std::uint16_t x) {
  out.push_back(static_cast<std::uint8_t>(x / 255 + 1));
  out.push_back(static_cast<std::uint8_t>(x % 255 + 1));
}

}  // namespace

DecimalShape decimal_shape_of_i64(std::int64_t value) noexcept {
  if (value == 0) return {};
  DecimalShape shape;
  shape.cls = value < 0 ? NumberClass::Negative : NumberClass::Positive;
  // Magnitude without overflow, also for the smallest value (2^63).
  shape.coefficient = value < 0 ? static_cast<u128>(-(value + 1)) + 1 : static_cast<u128>(value);
  return shape;
}

DecimalShape decimal_shape_of_f64(double value) {
  if (std::isnan(value)) return {NumberClass::NaN, 0, 0};
  if (std::isinf(value)) {
    return {value < 0 ? NumberClass::NegInfinity : NumberClass::PosInfinity, 0, 0};
  }
  if (value == 0.0) return {};
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  bool negative = (bits >> 63) != 0;
  int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & 0x000F'FFFF'FFFF'FFFFULL;
  int exp2 = 0;
  if (biased == 0) {
    exp2 = -1074;  // subnormal
  } else {
    mantissa |= 0x0010'0000'0000'0000ULL;
    exp2 = biased - 1075;
  }
  int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  exp2 += zeros;

  if (exp2 >= 0) {
    if (exp2 + std::bit_width(mantissa) <= 128) {
      DecimalShape shape;
      shape.cls = negative ? NumberClass::Negative : NumberClass::Positive;
      shape.coefficient = static_cast<u128>(mantissa) << exp2;
      return shape;
    }
    BigUnsigned big(mantissa);
    big.shift_left(exp2);
    return fit_coefficient(negative, big.to_decimal(), 0);
  }
  // m x 2^e = m x 5^-e x 10^e.
  BigUnsigned big(mantissa);
  for (int i = 0; i < -exp2; ++i) big.mul_small(5);
  return fit_coefficient(negative, big.to_decimal(), exp2);
}

DecimalShape decimal_shape_of_decimal(const val::Decimal& value) noexcept {
  if (value.is_zero()) return {};
  DecimalShape shape;
  shape.cls = value.is_sign_negative() ? NumberClass::Negative : NumberClass::Positive;
  shape.coefficient = value.mantissa();
  shape.exponent = -static_cast<std::int32_t>(value.scale());
  return shape;
}

void encode_lexical_number(const DecimalShape& shape, Key& out) {
  switch (shape.cls) {
    case NumberClass::NaN:
      out.push_back(0xFF);
      out.push_back(0x00);
      return;
    case NumberClass::PosInfinity:
      out.push_back(0xC0);
      out.push_back(0x00);
      return;
    case NumberClass::NegInfinity:
      out.push_back(0x20);
      out.push_back(0x00);
      return;
    case NumberClass::Zero:
      out.push_back(0x80);
      out.push_back(0x00);
      return;
    case NumberClass::Negative:
    case NumberClass::Positive:
      break;
  }
  if (shape.coefficient == 0) {
    out.push_back(0x80);
    out.push_back(0x00);
    return;
  }
  bool negative = shape.cls == NumberClass::Negative;
  std::string digits = u128_digits(shape.coefficient);
  std::int32_t adjusted = static_cast<std::int32_t>(digits.size()) + shape.exponent;
  auto x = static_cast<std::uint16_t>(adjusted + kExponentBias);
  out.push_back(negative ? 0x40 : 0xA0);
  push_exponent(out, negative ? static_cast<std::uint16_t>(~x) : x);
  auto emit = [&](std::uint8_t high, std::uint8_t low) {
    if (negative) {
      high = 15 - high;
      low = 15 - low;
    }
    out.push_back(static_cast<std::uint8_t>((high << 4) | low));
  };
  std::size_t i = 0;
  for (; i + 1 < digits.size(); i += 2) {
    emit(static_cast<std::uint8_t>(digits[i] - '0' + 1),
         static_cast<std::uint8_t>(digits[i + 1] - '0' + 1));
  }
  if (i < digits.size()) {
    emit(static_cast<std::uint8_t>(digits[i] - '0' + 1), 0);
  } else {
    emit(0, 0x0F);
  }
  out.push_back(0x00);
}

KeyResult<LexicalNumber> decode_lexical_number(KeyView bytes) {
  auto invalid = [] { return std::unexpected(KeyDecodeError::invalid_format()); };
  if (bytes.empty()) return invalid();
  LexicalNumber number;
  switch (bytes[0]) {
    case 0x20:
      number.cls = NumberClass::NegInfinity;
      return number;
    case 0x80:
      number.cls = NumberClass::Zero;
      return number;
    case 0xC0:
      number.cls = NumberClass::PosInfinity;
      return number;
    case 0xFF:
      number.cls = NumberClass::NaN;
      return number;
    case 0x40:
      number.cls = NumberClass::Negative;
      break;
    case 0xA0:
      number.cls = NumberClass::Positive;
      break;
    default:
      return invalid();
  }
  if (bytes.size() < 3) return invalid();
  bool negative = number.cls == NumberClass::Negative;
  if (bytes[1] == 0 || bytes[2] == 0) return invalid();
  std::uint32_t x = (static_cast<std::uint32_t>(bytes[1]) - 1) * 255 + (bytes[2] - 1u);
  if (x > 0xFFFF) return invalid();
  if (negative) x = static_cast<std::uint16_t>(~x);
  std::int32_t adjusted = static_cast<std::int32_t>(x) - kExponentBias;

  bool ended = false;
  for (std::size_t i = 3; i < bytes.size() && !ended; ++i) {
    std::uint8_t b = negative ? static_cast<std::uint8_t>(~bytes[i]) : bytes[i];
    if (b < 0x10) {
      ended = true;
      break;
    }
    std::uint8_t high = b >> 4;
    std::uint8_t low = b & 0x0F;
    if (high > 10) return invalid();
    number.digits.push_back(static_cast<char>('0' + high - 1));
    if (low == 0) {
      ended = true;
    } else if (low <= 10) {
      number.digits.push_back(static_cast<char>('0' + low - 1));
    } else {
      return invalid();
    }
  }
  // The digits must end with their end mark, and there must be at least one.
  if (!ended || number.digits.empty()) return invalid();
  // The written form never has a leading zero; tolerate it on reading but keep the value.
  std::size_t lead = number.digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    number = LexicalNumber{};
    return number;
  }
  number.exponent = adjusted - static_cast<std::int32_t>(number.digits.size());
  number.digits.erase(0, lead);
  return number;
}

std::optional<std::int64_t> LexicalNumber::to_i64() const {
  if (cls == NumberClass::Zero) return 0;
  if (cls != NumberClass::Negative && cls != NumberClass::Positive) return std::nullopt;
  if (exponent < 0 || digits.size() + static_cast<std::size_t>(exponent) > 19) return std::nullopt;
  u128 magnitude = *parse_u128(digits);
  for (std::int32_t i = 0; i < exponent; ++i) magnitude *= 10;
  constexpr u128 kLimit = static_cast<u128>(1) << 63;
  if (negative()) {
    if (magnitude > kLimit) return std::nullopt;
    return static_cast<std::int64_t>(-static_cast<std::int64_t>(magnitude - 1) - 1);
  }
  if (magnitude >= kLimit) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

std::optional<val::Decimal> LexicalNumber::to_decimal() const {
  if (cls == NumberClass::Zero) return val::Decimal();
  if (cls != NumberClass::Negative && cls != NumberClass::Positive) return std::nullopt;
  if (digits.size() > 29) return std::nullopt;
  u128 mantissa = *parse_u128(digits);
  std::uint32_t scale = 0;
  if (exponent < 0) {
    if (-exponent > static_cast<std::int32_t>(val::Decimal::kMaxScale)) return std::nullopt;
    scale = static_cast<std::uint32_t>(-exponent);
  } else {
    if (exponent > 29) return std::nullopt;
    for (std::int32_t i = 0; i < exponent; ++i) {
      mantissa *= 10;
      if (mantissa > val::Decimal::kMaxMantissa) return std::nullopt;
    }
  }
  auto decimal = val::Decimal::from_mantissa(mantissa, negative(), scale);
  if (!decimal) return std::nullopt;
  return *decimal;
}

double LexicalNumber::to_f64() const {
  switch (cls) {
    case NumberClass::NaN:
      return std::numeric_limits<double>::quiet_NaN();
    case NumberClass::PosInfinity:
      return std::numeric_limits<double>::infinity();
    case NumberClass::NegInfinity:
      return -std::numeric_limits<double>::infinity();
    case NumberClass::Zero:
      return 0.0;
    case NumberClass::Negative:
    case NumberClass::Positive:
      break;
  }
  std::string text = digits + "e" + std::to_string(exponent);
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Above the float range (the adjusted exponent is positive) or below it.
    std::int64_t adjusted = static_cast<std::int64_t>(digits.size()) + exponent;
    value = adjusted > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative() ? -value : value;
}

}  // namespace mervik::key
