#include "engine/val/decimal.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "common/bug.hpp"

namespace mervik::val {

namespace {

using u128 = unsigned __int128;

constexpr std::array<u128, 39> make_pow10() {
  std::array<u128, 39> t{};
  u128 v = 1;
  for (auto& e : t) {
    e = v;
    v *= 10;
  }
  return t;
}
constexpr std::array<u128, 39> kPow10 = make_pow10();

// A fixed 256-bit unsigned integer: wide enough for a 96-bit mantissa times 10^28 times 2^64,
// which covers every intermediate of add, mul, rem and the float comparisons.
struct U256 {
  std::array<std::uint64_t, 4> w{};  // little-endian limbs

  static U256 from(u128 v) {
    U256 r;
    r.w[0] = static_cast<std::uint64_t>(v);
    r.w[1] = static_cast<std::uint64_t>(v >> 64);
    return r;
  }
  bool is_zero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
  bool fits_u128() const { return (w[2] | w[3]) == 0; }
  u128 low128() const { return (static_cast<u128>(w[1]) << 64) | w[0]; }
  bool fits96() const { return fits_u128() && low128() <= Decimal::kMaxMantissa; }
  bool is_odd() const { return (w[0] & 1) != 0; }
};

int wide_cmp(const U256& a, const U256& b) {
  for (int i = 3; i >= 0; --i) {
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
  }
  return 0;
}

U256 wide_add(const U256& a, const U256& b) {
  U256 r;
  u128 carry = 0;
  for (int i = 0; i < 4; ++i) {
    u128 s = static_cast<u128>(a.w[i]) + b.w[i] + carry;
    r.w[i] = static_cast<std::uint64_t>(s);
    carry = s >> 64;
  }
  if (carry != 0) quoms::common::bug("BUG: 256-bit decimal intermediate overflowed in add");
  return r;
}

// a - b with a >= b.
U256 wide_sub(const U256& a, const U256& b) {
  U256 r;
  std::uint64_t borrow = 0;
  for (int i = 0; i < 4; ++i) {
    u128 d = static_cast<u128>(a.w[i]) - b.w[i] - borrow;
    r.w[i] = static_cast<std::uint64_t>(d);
    borrow = static_cast<std::uint64_t>(d >> 64) != 0 ? 1 : 0;
  }
  if (borrow != 0) quoms::common::bug("BUG: 256-bit decimal intermediate underflowed in sub");
  return r;
}

U256 mul_small(const U256& a, std::uint64_t m) {
  U256 r;
  u128 carry = 0;
  for (int i = 0; i < 4; ++i) {
    u128 p = static_cast<u128>(a.w[i]) * m + carry;
    r.w[i] = static_cast<std::uint64_t>(p);
    carry = p >> 64;
  }
  if (carry != 0) quoms::common::bug("BUG: 256-bit decimal intermediate overflowed in mul");
  return r;
}

U256 mul_pow10(U256 a, std::uint32_t n) {
  while (n > 0) {
    std::uint32_t step = n > 19 ? 19 : n;
    a = mul_small(a, static_cast<std::uint64_t>(kPow10[step]));
    n -= step;
  }
  return a;
}

U256 wide_mul(u128 a, u128 b) {
  const std::uint64_t x[2] = {static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(a >> 64)};
  const std::uint64_t y[2] = {static_cast<std::uint64_t>(b), static_cast<std::uint64_t>(b >> 64)};
  U256 r;
  for (int i = 0; i < 2; ++i) {
    u128 carry = 0;
    for (int j = 0; j < 2; ++j) {
      u128 cur = static_cast<u128>(x[i]) * y[j] + r.w[i + j] + carry;
      r.w[i + j] = static_cast<std::uint64_t>(cur);
      carry = cur >> 64;
    }
    r.w[i + 2] = static_cast<std::uint64_t>(carry);
  }
  return r;
}

std::uint64_t divmod_small(U256& a, std::uint64_t d) {
  u128 rem = 0;
  for (int i = 3; i >= 0; --i) {
    u128 cur = (rem << 64) | a.w[i];
    a.w[i] = static_cast<std::uint64_t>(cur / d);
    rem = cur % d;
  }
  return static_cast<std::uint64_t>(rem);
}

int bit_length(const U256& a) {
  for (int i = 3; i >= 0; --i) {
    if (a.w[i] != 0) return i * 64 + 64 - std::countl_zero(a.w[i]);
  }
  return 0;
}

U256 shr(const U256& a, int k) {
  if (k >= 256) return U256{};
  U256 r;
  const int limbs = k / 64;
  const int bits = k % 64;
  for (int i = 0; i + limbs < 4; ++i) {
    std::uint64_t v = a.w[i + limbs] >> bits;
    if (bits != 0 && i + limbs + 1 < 4) v |= a.w[i + limbs + 1] << (64 - bits);
    r.w[i] = v;
  }
  return r;
}

U256 shl(const U256& a, int k) {
  if (k >= 256) return U256{};
  U256 r;
  int limbs = k / 64;
  int bits = k % 64;
  for (int i = 3; i >= limbs; --i) {
    std::uint64_t v = a.w[i - limbs] << bits;
    if (bits != 0 && i - limbs - 1 >= 0) v |= a.w[i - limbs - 1] >> (64 - bits);
    r.w[i] = v;
  }
  return r;
}

// Remainder of a / b by shift-and-subtract; b must not be zero.
U256 mod(const U256& a, const U256& b) {
  if (wide_cmp(a, b) < 0) return a;
  U256 r = a;
  int shift = bit_length(a) - bit_length(b);
  U256 d = shl(b, shift);
  for (int i = shift; i >= 0; --i) {
    if (wide_cmp(r, d) >= 0) r = wide_sub(r, d);
    // d >> 1
    for (int j = 0; j < 4; ++j) {
      d.w[j] = (d.w[j] >> 1) | (j < 3 ? d.w[j + 1] << 63 : 0);
    }
  }
  return r;
}

// Whether dropping digits whose first is `digit` (0-9) and whose rest are non-zero when `sticky`
// makes the kept magnitude grow by one.
bool rounds_up(RoundingMode mode, bool negative, bool kept_odd, unsigned digit, bool sticky) {
  const bool any = digit != 0 || sticky;
  switch (mode) {
    case RoundingMode::HalfEven:
      return digit > 5 || (digit == 5 && (sticky || kept_odd));
    case RoundingMode::HalfAwayFromZero:
      return digit >= 5;
    case RoundingMode::HalfTowardZero:
      return digit > 5 || (digit == 5 && sticky);
    case RoundingMode::TowardZero:
      return false;
    case RoundingMode::AwayFromZero:
      return any;
    case RoundingMode::Floor:
      return negative && any;
    case RoundingMode::Ceiling:
      return !negative && any;
  }
  return false;
}

std::string u128_digits(u128 v) {
  char buf[40];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  } while (v != 0);
  std::string s(n, '0');
  for (int i = 0; i < n; ++i) s[i] = buf[n - 1 - i];
  return s;
}

// e and ln(10) to 28 fraction digits.
constexpr u128 kEMantissa =
    static_cast<u128>(2718281828459045235ULL) * 10000000000ULL + 3602874714ULL;
constexpr u128 kLn10Mantissa =
    static_cast<u128>(2302585092994045684ULL) * 10000000000ULL + 179914547ULL;

}  // namespace

// Internal operations that need the private constructor.
struct DecimalOps {
  // Packs a magnitude with `scale` fraction digits into a decimal: fraction digits beyond 28, and
  // beyond what fits in 96 bits, are dropped and rounded with `mode`. `digit` and `sticky`
  // describe digits already dropped below `mag`. Fails only when the integral part does not fit.
  static std::expected<Decimal, DecimalError> pack(bool negative, U256 mag, std::int64_t scale,
                                                   RoundingMode mode, unsigned digit = 0,
                                                   bool sticky = false,
                                                   bool keep_zero_sign = false) {
    if (scale < 0) quoms::common::bug("BUG: negative scale handed to decimal pack");
    auto drop_one = [&] {
      sticky = sticky || digit != 0;
      digit = static_cast<unsigned>(divmod_small(mag, 10));
      --scale;
    };
    while (scale > static_cast<std::int64_t>(Decimal::kMaxScale)) drop_one();
    while (scale > 0 && !mag.fits96()) drop_one();
    if (!mag.fits96()) return std::unexpected(DecimalError::Overflow);
    if (rounds_up(mode, negative, mag.is_odd(), digit, sticky)) {
      mag = wide_add(mag, U256::from(1));
      if (!mag.fits96()) {
        if (scale == 0) return std::unexpected(DecimalError::Overflow);
        // Only 2^96 gets here; its last digit is 6, so this second rounding never meets a tie.
        drop_one();
        if (rounds_up(mode, negative, mag.is_odd(), digit, sticky))
          mag = wide_add(mag, U256::from(1));
      }
    }
    const u128 m = mag.low128();
    const bool neg = negative && (m != 0 || keep_zero_sign);
    return Decimal::make_unchecked(neg, m, static_cast<std::uint32_t>(scale));
  }

  // Digits (no sign, no point) times 10^exp10; see Decimal::parse.
  static std::expected<Decimal, DecimalError> build(bool negative, std::string_view digits,
                                                    std::int64_t exp10, bool exact) {
    std::size_t first = 0;
    while (first < digits.size() && digits[first] == '0') ++first;
    digits.remove_prefix(first);
    const auto n = static_cast<std::int64_t>(digits.size());
    if (n == 0) {
      std::int64_t scale = exp10 < 0 ? -exp10 : 0;
      if (scale > static_cast<std::int64_t>(Decimal::kMaxScale)) scale = Decimal::kMaxScale;
      return Decimal::make_unchecked(negative, 0, static_cast<std::uint32_t>(scale));
    }
    // The leading digit's place value is 10^(n - 1 + exp10); 10^29 and above never fit.
    if (n - 1 + exp10 > 28) return std::unexpected(DecimalError::Overflow);

    u128 m = 0;
    std::int64_t consumed = 0;
    std::int64_t scale = 0;
    bool stopped = false;
    unsigned digit = 0;
    bool sticky = false;
    for (; consumed < n; ++consumed) {
      const std::int64_t place = n - 1 - consumed + exp10;
      const unsigned d = static_cast<unsigned>(digits[consumed] - '0');
      if (place < -static_cast<std::int64_t>(Decimal::kMaxScale)) {
        stopped = true;
        scale = Decimal::kMaxScale;
        if (consumed == 0 && place < -static_cast<std::int64_t>(Decimal::kMaxScale) - 1) {
          // Implicit zeros lie between the last kept place and the first digit.
          digit = 0;
          sticky = true;
          return finish(negative, m, scale, digit, sticky, exact);
        }
        break;
      }
      const u128 next = m * 10 + d;
      if (next > Decimal::kMaxMantissa) {
        if (place >= 0) return std::unexpected(DecimalError::Overflow);
        stopped = true;
        scale = -(place + 1);
        break;
      }
      m = next;
    }
    if (stopped) {
      digit = static_cast<unsigned>(digits[consumed] - '0');
      for (std::int64_t i = consumed + 1; i < n && !sticky; ++i) sticky = digits[i] != '0';
      return finish(negative, m, scale, digit, sticky, exact);
    }
    // Every digit kept: the last one sits at place exp10.
    if (exp10 >= 0) {
      U256 wide = mul_pow10(U256::from(m), static_cast<std::uint32_t>(exp10));
      if (!wide.fits96()) return std::unexpected(DecimalError::Overflow);
      return Decimal::make_unchecked(negative, wide.low128(), 0);
    }
    return Decimal::make_unchecked(negative, m, static_cast<std::uint32_t>(-exp10));
  }

  static std::expected<Decimal, DecimalError> finish(bool negative, u128 m, std::int64_t scale,
                                                     unsigned digit, bool sticky, bool exact) {
    if (exact && (digit != 0 || sticky)) return std::unexpected(DecimalError::Inexact);
    return pack(negative, U256::from(m), scale, RoundingMode::HalfEven, digit, sticky, true);
  }

  // Rounds to `dp` fraction digits when the scale is above it.
  static Decimal round_to(const Decimal& d, std::uint32_t dp, RoundingMode mode) {
    const std::uint32_t scale = d.scale();
    if (scale <= dp) return d;
    U256 mag = U256::from(d.mantissa());
    std::uint32_t drop = scale - dp;
    unsigned digit = 0;
    bool sticky = false;
    for (std::uint32_t i = 0; i < drop; ++i) {
      sticky = sticky || digit != 0;
      digit = static_cast<unsigned>(divmod_small(mag, 10));
    }
    auto r = pack(d.is_sign_negative(), mag, dp, mode, digit, sticky);
    if (!r) quoms::common::bug("BUG: rounding a decimal to fewer digits overflowed");
    return *r;
  }

  static Decimal integral(const Decimal& d, RoundingMode mode) {
    Decimal r = round_to(d, 0, mode);
    if (r.is_zero()) return Decimal{};
    return r;
  }

  // The magnitudes of `a` and `b` at a common scale.
  static std::uint32_t align(const Decimal& a, const Decimal& b, U256& ma, U256& mb) {
    const std::uint32_t sa = a.scale();
    const std::uint32_t sb = b.scale();
    const std::uint32_t s = sa > sb ? sa : sb;
    ma = mul_pow10(U256::from(a.mantissa()), s - sa);
    mb = mul_pow10(U256::from(b.mantissa()), s - sb);
    return s;
  }

  static std::expected<Decimal, DecimalError> exp_nonnegative(const Decimal& x);

  // Rounded to at most `digits` significant digits (never below scale 0), trailing zeros removed:
  // the series and Newton steps leave noise in the last places.
  static Decimal round_significant(const Decimal& d, int digits) {
    const u128 m = d.mantissa();
    int n = 0;
    while (n < 39 && kPow10[n] <= m) ++n;
    if (n > digits) {
      const auto drop = static_cast<std::uint32_t>(n - digits);
      const std::uint32_t s = d.scale();
      return round_to(d, drop >= s ? 0 : s - drop, RoundingMode::HalfEven).normalize();
    }
    return d.normalize();
  }
};

// --- errors -----------------------------------------------------------------------------------

std::string_view decimal_error_message(DecimalError error) {
  switch (error) {
    case DecimalError::Empty:
      return "Invalid decimal: empty";
    case DecimalError::NoDigits:
      return "Invalid decimal: no digits found";
    case DecimalError::InvalidCharacter:
      return "Invalid decimal: unknown character";
    case DecimalError::MultiplePoints:
      return "Invalid decimal: two decimal points";
    case DecimalError::InvalidExponent:
      return "Invalid decimal: invalid exponent";
    case DecimalError::Overflow:
      return "Number exceeds maximum value that can be represented";
    case DecimalError::Inexact:
      return "Number has more digits than can be represented exactly";
    case DecimalError::DivisionByZero:
      return "Division by zero";
    case DecimalError::ScaleTooLarge:
      return "Scale exceeds the maximum precision allowed: 28";
    case DecimalError::UnknownFlags:
      return "Invalid decimal flags";
    case DecimalError::InvalidLength:
      return "Invalid decimal byte length: expected 16";
    case DecimalError::NotFinite:
      return "Number is not finite";
    case DecimalError::NoResult:
      return "Operation has no decimal result";
  }
  return "Invalid decimal";
}

// --- construction -----------------------------------------------------------------------------

Decimal Decimal::make_unchecked(bool negative, unsigned __int128 mantissa,
                                std::uint32_t scale) noexcept {
  Decimal d;
  d.lo_ = static_cast<std::uint32_t>(mantissa);
  d.mid_ = static_cast<std::uint32_t>(mantissa >> 32);
  d.hi_ = static_cast<std::uint32_t>(mantissa >> 64);
  d.flags_ = (scale << kScaleShift) | (negative ? kSignMask : 0);
  return d;
}

std::expected<Decimal, DecimalError> Decimal::from_mantissa(unsigned __int128 mantissa,
                                                            bool negative, std::uint32_t scale) {
  if (mantissa > kMaxMantissa) return std::unexpected(DecimalError::Overflow);
  if (scale > kMaxScale) return std::unexpected(DecimalError::ScaleTooLarge);
  return make_unchecked(negative, mantissa, scale);
}

std::expected<Decimal, DecimalError> Decimal::from_parts(std::uint32_t lo, std::uint32_t mid,
                                                         std::uint32_t hi, bool negative,
                                                         std::uint32_t scale) {
  if (scale > kMaxScale) return std::unexpected(DecimalError::ScaleTooLarge);
  return make_unchecked(negative,
                        (static_cast<u128>(hi) << 64) | (static_cast<u128>(mid) << 32) | lo, scale);
}

Decimal Decimal::from_i64(std::int64_t value) noexcept {
  const bool neg = value < 0;
  const std::uint64_t mag =
      neg ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  return make_unchecked(neg, mag, 0);
}

Decimal Decimal::from_u64(std::uint64_t value) noexcept {
  return make_unchecked(false, value, 0);
}

Decimal Decimal::max() noexcept {
  return make_unchecked(false, kMaxMantissa, 0);
}
Decimal Decimal::min() noexcept {
  return make_unchecked(true, kMaxMantissa, 0);
}

std::expected<Decimal, DecimalError> Decimal::from_f64(double value) {
  if (!std::isfinite(value)) return std::unexpected(DecimalError::NotFinite);
  if (value == 0) return make_unchecked(std::signbit(value), 0, 0);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  if (res.ec != std::errc{}) quoms::common::bug("BUG: shortest float text did not fit its buffer");
  auto d = parse_any(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
  // A float below the smallest step gives a plain zero that keeps the float's sign.
  if (d && d->is_zero()) return make_unchecked(std::signbit(value), 0, 0);
  return d;
}

std::expected<Decimal, DecimalError> Decimal::from_f64_exact(double value) {
  if (!std::isfinite(value)) return std::unexpected(DecimalError::NotFinite);
  const bool neg = std::signbit(value);
  if (value == 0) return make_unchecked(neg, 0, 0);
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  std::uint64_t sig = biased == 0 ? frac : frac | (std::uint64_t{1} << 52);
  int e = biased == 0 ? -1074 : biased - 1075;
  if (e >= 0) {
    if (e + 64 - std::countl_zero(sig) > 96) return std::unexpected(DecimalError::Overflow);
    return make_unchecked(neg, static_cast<u128>(sig) << e, 0);
  }
  // sig * 10^28 / 2^k, keeping the first dropped decimal digit and a sticky bit for rounding.
  const int k = -e;
  U256 scaled = mul_pow10(U256::from(sig), kMaxScale);
  const U256 q = shr(scaled, k);
  const U256 r = k < 256 ? wide_sub(scaled, shl(q, k)) : scaled;
  // r / 2^k is the dropped fraction; its first decimal digit is floor(10 r / 2^k).
  unsigned digit = 0;
  bool sticky = false;
  if (!r.is_zero()) {
    U256 r10 = mul_small(r, 10);
    if (k < 256) {
      const U256 dq = shr(r10, k);
      digit = static_cast<unsigned>(dq.w[0]);
      sticky = !wide_sub(r10, shl(dq, k)).is_zero();
    } else {
      sticky = true;
    }
  }
  auto d = DecimalOps::pack(neg, q, kMaxScale, RoundingMode::HalfEven, digit, sticky, true);
  if (!d) return d;
  // Trailing zeros of the 28-digit expansion say nothing about the float.
  if (d->is_zero()) return make_unchecked(neg, 0, 0);
  return d->normalize();
}

// --- text -------------------------------------------------------------------------------------

namespace {

struct Mantissa {
  bool negative = false;
  std::string digits;         // every digit, point removed
  std::int64_t fraction = 0;  // digits after the point
};

std::expected<Mantissa, DecimalError> scan_plain(std::string_view text) {
  if (text.empty()) return std::unexpected(DecimalError::Empty);
  Mantissa m;
  std::size_t i = 0;
  if (text[0] == '+' || text[0] == '-') {
    m.negative = text[0] == '-';
    i = 1;
  }
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      m.digits.push_back(c);
      if (point) ++m.fraction;
    } else if (c == '.') {
      if (point) return std::unexpected(DecimalError::MultiplePoints);
      point = true;
    } else {
      return std::unexpected(DecimalError::InvalidCharacter);
    }
  }
  if (m.digits.empty()) return std::unexpected(DecimalError::NoDigits);
  return m;
}

}  // namespace

std::expected<Decimal, DecimalError> Decimal::parse(std::string_view text, bool exact) {
  auto m = scan_plain(text);
  if (!m) return std::unexpected(m.error());
  return DecimalOps::build(m->negative, m->digits, -m->fraction, exact);
}

std::expected<Decimal, DecimalError> Decimal::parse_scientific(std::string_view text, bool exact) {
  if (text.empty()) return std::unexpected(DecimalError::Empty);
  const std::size_t e = text.find_first_of("eE");
  if (e == std::string_view::npos) return std::unexpected(DecimalError::InvalidExponent);
  if (e == 0) return std::unexpected(DecimalError::NoDigits);
  auto m = scan_plain(text.substr(0, e));
  if (!m) return std::unexpected(m.error());
  std::string_view exp_text = text.substr(e + 1);
  bool exp_neg = false;
  if (!exp_text.empty() && (exp_text[0] == '+' || exp_text[0] == '-')) {
    exp_neg = exp_text[0] == '-';
    exp_text.remove_prefix(1);
  }
  if (exp_text.empty()) return std::unexpected(DecimalError::InvalidExponent);
  // Saturate: any exponent beyond a few hundred already overflows or rounds to zero.
  std::int64_t exp = 0;
  for (char c : exp_text) {
    if (c < '0' || c > '9') return std::unexpected(DecimalError::InvalidExponent);
    if (exp < 1'000'000'000) exp = exp * 10 + (c - '0');
  }
  if (exp_neg) exp = -exp;
  return DecimalOps::build(m->negative, m->digits, exp - m->fraction, exact);
}

std::expected<Decimal, DecimalError> Decimal::parse_any(std::string_view text, bool exact) {
  auto plain = parse(text, exact);
  if (plain || text.find_first_of("eE") == std::string_view::npos) return plain;
  return parse_scientific(text, exact);
}

void Decimal::append_to(std::string& out) const {
  if (is_sign_negative()) out.push_back('-');
  std::string digits = u128_digits(mantissa());
  const std::uint32_t s = scale();
  if (digits.size() <= s) digits.insert(0, s + 1 - digits.size(), '0');
  const std::size_t int_len = digits.size() - s;
  out.append(digits, 0, int_len);
  if (s > 0) {
    out.push_back('.');
    out.append(digits, int_len, std::string::npos);
  }
}

std::string Decimal::to_string() const {
  std::string s;
  append_to(s);
  return s;
}

// --- accessors and stored form ----------------------------------------------------------------

bool Decimal::is_integer() const noexcept {
  const std::uint32_t s = scale();
  return s == 0 || mantissa() % kPow10[s] == 0;
}

std::expected<Decimal, DecimalError> Decimal::from_parts(const Parts& parts) {
  if ((parts.flags & ~(kScaleMask | kSignMask)) != 0) {
    return std::unexpected(DecimalError::UnknownFlags);
  }
  const std::uint32_t s = (parts.flags & kScaleMask) >> kScaleShift;
  return from_parts(parts.lo, parts.mid, parts.hi, (parts.flags & kSignMask) != 0, s);
}

std::array<std::uint8_t, 16> Decimal::to_bytes() const noexcept {
  std::array<std::uint8_t, 16> out{};
  const std::uint32_t words[4] = {flags_, lo_, mid_, hi_};
  for (int w = 0; w < 4; ++w) {
    for (int b = 0; b < 4; ++b) out[w * 4 + b] = static_cast<std::uint8_t>(words[w] >> (8 * b));
  }
  return out;
}

namespace {
Decimal::Parts parts_from_bytes(std::span<const std::uint8_t> bytes) {
  std::uint32_t words[4] = {};
  for (int w = 0; w < 4; ++w) {
    for (int b = 0; b < 4; ++b) words[w] |= static_cast<std::uint32_t>(bytes[w * 4 + b]) << (8 * b);
  }
  return Decimal::Parts{words[0], words[1], words[2], words[3]};
}
}  // namespace

std::expected<Decimal, DecimalError> Decimal::from_bytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != 16) return std::unexpected(DecimalError::InvalidLength);
  return from_parts(parts_from_bytes(bytes));
}

Decimal Decimal::from_stored_parts(const Parts& parts) noexcept {
  const bool neg = (parts.flags & kSignMask) != 0;
  std::uint32_t s = (parts.flags >> kScaleShift) & 0x1F;
  u128 m = (static_cast<u128>(parts.hi) << 64) | (static_cast<u128>(parts.mid) << 32) | parts.lo;
  if (s > kMaxScale) {
    // Bring the scale to 28, rounding halves up. (Comparing every remainder with 5 whatever the
    // divisor would round 1005e-30 up to 11e-28.)
    const u128 div = kPow10[s - kMaxScale];
    const u128 rem = m % div;
    m /= div;
    if (rem * 2 >= div) ++m;
    s = kMaxScale;
  }
  return make_unchecked(neg, m, s);
}

// --- conversions out --------------------------------------------------------------------------

std::optional<std::int64_t> Decimal::to_i64() const noexcept {
  if (!is_integer()) return std::nullopt;
  const u128 v = mantissa() / kPow10[scale()];
  constexpr u128 kLimit = static_cast<u128>(1) << 63;
  if (is_sign_negative()) {
    if (v > kLimit) return std::nullopt;
    return static_cast<std::int64_t>(~static_cast<std::uint64_t>(v) + 1);
  }
  if (v >= kLimit) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

std::optional<std::uint64_t> Decimal::to_u64() const noexcept {
  if (!is_integer() || is_negative()) return std::nullopt;
  const u128 v = mantissa() / kPow10[scale()];
  if (v > std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
  return static_cast<std::uint64_t>(v);
}

double Decimal::to_f64() const noexcept {
  // The plain text read back by the correctly rounding float parser.
  const std::string text = to_string();
  double out = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), out);
  if (res.ec != std::errc{}) quoms::common::bug("BUG: decimal text did not read back as a float");
  return out;
}

// --- scale and rounding -----------------------------------------------------------------------

Decimal Decimal::normalize() const noexcept {
  u128 m = mantissa();
  if (m == 0) return Decimal{};
  std::uint32_t s = scale();
  while (s > 0 && m % 10 == 0) {
    m /= 10;
    --s;
  }
  return make_unchecked(is_sign_negative(), m, s);
}

Decimal Decimal::round_dp(std::uint32_t dp, RoundingMode mode) const noexcept {
  return DecimalOps::round_to(*this, dp, mode);
}

Decimal Decimal::trunc() const noexcept {
  return DecimalOps::integral(*this, RoundingMode::TowardZero);
}
Decimal Decimal::floor() const noexcept {
  return DecimalOps::integral(*this, RoundingMode::Floor);
}
Decimal Decimal::ceil() const noexcept {
  return DecimalOps::integral(*this, RoundingMode::Ceiling);
}
Decimal Decimal::round() const noexcept {
  return DecimalOps::integral(*this, RoundingMode::HalfEven);
}

Decimal Decimal::fract() const noexcept {
  const std::uint32_t s = scale();
  const u128 f = mantissa() % kPow10[s];
  return make_unchecked(is_sign_negative() && f != 0, f, s);
}

std::expected<Decimal, DecimalError> Decimal::rescale(std::uint32_t new_scale,
                                                      RoundingMode mode) const {
  if (new_scale > kMaxScale) return std::unexpected(DecimalError::ScaleTooLarge);
  const std::uint32_t s = scale();
  if (new_scale <= s) return DecimalOps::round_to(*this, new_scale, mode);
  U256 wide = mul_pow10(U256::from(mantissa()), new_scale - s);
  if (!wide.fits96()) return std::unexpected(DecimalError::Overflow);
  return make_unchecked(is_sign_negative(), wide.low128(), new_scale);
}

// --- arithmetic -------------------------------------------------------------------------------

Decimal Decimal::neg() const noexcept {
  Decimal d = *this;
  d.flags_ ^= kSignMask;
  return d;
}

Decimal Decimal::abs() const noexcept {
  Decimal d = *this;
  d.flags_ &= ~kSignMask;
  return d;
}

std::expected<Decimal, DecimalError> Decimal::add(const Decimal& rhs) const {
  U256 a;
  U256 b;
  const std::uint32_t s = DecimalOps::align(*this, rhs, a, b);
  const bool na = is_sign_negative();
  const bool nb = rhs.is_sign_negative();
  if (na == nb) return DecimalOps::pack(na, wide_add(a, b), s, RoundingMode::HalfEven);
  const int c = wide_cmp(a, b);
  if (c == 0) return make_unchecked(false, 0, s);
  if (c > 0) return DecimalOps::pack(na, wide_sub(a, b), s, RoundingMode::HalfEven);
  return DecimalOps::pack(nb, wide_sub(b, a), s, RoundingMode::HalfEven);
}

std::expected<Decimal, DecimalError> Decimal::sub(const Decimal& rhs) const {
  return add(rhs.neg());
}

std::expected<Decimal, DecimalError> Decimal::mul(const Decimal& rhs) const {
  const bool neg = is_sign_negative() != rhs.is_sign_negative();
  return DecimalOps::pack(neg, wide_mul(mantissa(), rhs.mantissa()),
                          static_cast<std::int64_t>(scale()) + rhs.scale(), RoundingMode::HalfEven);
}

std::expected<Decimal, DecimalError> Decimal::div(const Decimal& rhs) const {
  const u128 b = rhs.mantissa();
  if (b == 0) return std::unexpected(DecimalError::DivisionByZero);
  const bool neg = is_sign_negative() != rhs.is_sign_negative();
  const u128 a = mantissa();
  // The quotient digit by digit: value = q / 10^s, with r / b of a unit still to come.
  u128 q = a / b;
  u128 r = a % b;
  std::int64_t s = static_cast<std::int64_t>(scale()) - rhs.scale();
  while ((r != 0 || s < 0) && s < static_cast<std::int64_t>(kMaxScale)) {
    const u128 r10 = r * 10;
    const u128 next = q * 10 + r10 / b;
    if (next > kMaxMantissa) break;
    q = next;
    r = r10 % b;
    ++s;
  }
  if (s < 0) return std::unexpected(DecimalError::Overflow);
  unsigned digit = 0;
  bool sticky = false;
  if (r != 0) {
    const u128 r10 = r * 10;
    digit = static_cast<unsigned>(r10 / b);
    sticky = r10 % b != 0;
  }
  return DecimalOps::pack(neg, U256::from(q), s, RoundingMode::HalfEven, digit, sticky);
}

std::expected<Decimal, DecimalError> Decimal::rem(const Decimal& rhs) const {
  if (rhs.is_zero()) return std::unexpected(DecimalError::DivisionByZero);
  U256 a;
  U256 b;
  const std::uint32_t s = DecimalOps::align(*this, rhs, a, b);
  // The remainder is below both the dividend and the divisor, one of which is unscaled: it fits.
  const U256 r = mod(a, b);
  if (!r.fits96()) quoms::common::bug("BUG: decimal remainder does not fit 96 bits");
  const u128 m = r.low128();
  return make_unchecked(is_sign_negative() && m != 0, m, s);
}

std::expected<Decimal, DecimalError> Decimal::pow_i64(std::int64_t exponent) const {
  std::uint64_t e = exponent < 0 ? ~static_cast<std::uint64_t>(exponent) + 1
                                 : static_cast<std::uint64_t>(exponent);
  Decimal result = from_i64(1);
  Decimal base = *this;
  while (e != 0) {
    if ((e & 1) != 0) {
      auto r = result.mul(base);
      if (!r) return r;
      result = *r;
    }
    e >>= 1;
    if (e != 0) {
      auto b = base.mul(base);
      if (!b) return b;
      base = *b;
    }
  }
  if (exponent < 0) return from_i64(1).div(result);
  return result;
}

std::expected<Decimal, DecimalError> DecimalOps::exp_nonnegative(const Decimal& x) {
  // e^x = e^i * e^f with i whole and 0 <= f < 1; the series for e^f converges fast.
  const Decimal i = x.trunc();
  const Decimal f = x.fract().abs();
  const Decimal ei = Decimal::make_unchecked(false, kEMantissa, 28);
  auto whole = i.to_i64();
  if (!whole || *whole > 67) return std::unexpected(DecimalError::Overflow);
  auto pi = ei.pow_i64(*whole);
  if (!pi) return pi;
  Decimal sum = Decimal::from_i64(1);
  Decimal term = Decimal::from_i64(1);
  for (int k = 1; k < 60; ++k) {
    auto t = term.mul(f);
    if (!t) return t;
    auto t2 = t->div(Decimal::from_i64(k));
    if (!t2) return t2;
    term = *t2;
    if (term.is_zero()) break;
    auto s = sum.add(term);
    if (!s) return s;
    sum = *s;
  }
  return pi->mul(sum);
}

std::expected<Decimal, DecimalError> Decimal::exp() const {
  if (is_zero()) return from_i64(1);
  if (!is_sign_negative()) {
    auto r = DecimalOps::exp_nonnegative(*this);
    if (!r) return r;
    return DecimalOps::round_significant(*r, 26);
  }
  auto r = DecimalOps::exp_nonnegative(abs());
  // e^-x for large x is below the smallest step of the type.
  if (!r) return Decimal{};
  auto q = from_i64(1).div(*r);
  if (!q) return q;
  return DecimalOps::round_significant(*q, 26);
}

std::expected<Decimal, DecimalError> Decimal::ln() const {
  if (is_sign_negative() || is_zero()) return std::unexpected(DecimalError::NoResult);
  // x = a * 10^k with 1 <= a < 10: ln x = ln a + k ln 10, and ln a comes from Newton steps on
  // e^y, which stays well inside the type for y in [0, ln 10).
  const u128 m = mantissa();
  int digits = 0;
  while (digits < 39 && kPow10[digits] <= m) ++digits;
  const int k = digits - 1 - static_cast<int>(scale());
  auto a = make_unchecked(false, m, 0).div(make_unchecked(false, kPow10[digits - 1], 0));
  if (!a) return a;
  auto y = from_f64(std::log(a->to_f64()));
  if (!y) return y;
  const Decimal two = from_i64(2);
  for (int it = 0; it < 8; ++it) {
    auto ey = y->is_sign_negative() ? y->exp() : DecimalOps::exp_nonnegative(*y);
    if (!ey) return ey;
    // Halley: y += 2 (a - e^y) / (a + e^y)
    auto num = a->sub(*ey);
    auto den = a->add(*ey);
    if (!num || !den) return std::unexpected(DecimalError::Overflow);
    auto num2 = num->mul(two);
    if (!num2) return num2;
    auto step = num2->div(*den);
    if (!step) return step;
    if (step->is_zero()) break;
    auto next = y->add(*step);
    if (!next) return next;
    y = next;
  }
  auto ln10 = make_unchecked(false, kLn10Mantissa, 28);
  auto shift = ln10.mul(from_i64(k));
  if (!shift) return shift;
  auto r = y->add(*shift);
  if (!r) return r;
  return DecimalOps::round_significant(*r, 26);
}

std::expected<Decimal, DecimalError> Decimal::pow_dec(const Decimal& exponent) const {
  if (exponent.is_integer()) {
    if (auto e = exponent.to_i64()) return pow_i64(*e);
  }
  if (is_zero()) {
    if (exponent.is_negative()) return std::unexpected(DecimalError::DivisionByZero);
    return Decimal{};
  }
  if (is_sign_negative()) return std::unexpected(DecimalError::NoResult);
  auto l = ln();
  if (!l) return l;
  auto z = exponent.mul(*l);
  if (!z) {
    // A product beyond the type: the power overflows, or underflows to zero.
    if (exponent.is_negative() != l->is_negative()) return Decimal{};
    return std::unexpected(DecimalError::Overflow);
  }
  return z->exp();
}

std::expected<Decimal, DecimalError> Decimal::sqrt() const {
  if (is_zero()) return Decimal{};
  if (is_sign_negative()) return std::unexpected(DecimalError::NoResult);
  auto y = from_f64(std::sqrt(to_f64()));
  if (!y) return y;
  if (y->is_zero()) y = make_unchecked(false, 1, 14);
  const Decimal two = from_i64(2);
  Decimal prev{};
  for (int it = 0; it < 20; ++it) {
    auto q = div(*y);
    if (!q) return q;
    auto s = y->add(*q);
    if (!s) return s;
    auto next = s->div(two);
    if (!next) return next;
    if (next->same_representation(*y) || next->same_representation(prev)) {
      y = next;
      break;
    }
    prev = *y;
    y = next;
  }
  return y->normalize();
}

// --- comparison -------------------------------------------------------------------------------

std::strong_ordering Decimal::cmp(const Decimal& rhs) const noexcept {
  const int sa = signum();
  const int sb = rhs.signum();
  if (sa != sb) return sa <=> sb;
  if (sa == 0) return std::strong_ordering::equal;
  U256 a;
  U256 b;
  DecimalOps::align(*this, rhs, a, b);
  int c = wide_cmp(a, b);
  if (sa < 0) c = -c;
  return c <=> 0;
}

std::strong_ordering Decimal::cmp_i64(std::int64_t rhs) const noexcept {
  return cmp(from_i64(rhs));
}

std::partial_ordering Decimal::cmp_f64(double rhs) const noexcept {
  if (std::isnan(rhs)) return std::partial_ordering::unordered;
  if (std::isinf(rhs)) {
    return rhs > 0 ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  const int sa = signum();
  const int sb = rhs > 0 ? 1 : (rhs < 0 ? -1 : 0);
  if (sa != sb) return sa <=> sb;
  if (sa == 0) return std::partial_ordering::equivalent;
  // Both non-zero with one sign: compare magnitudes m / 10^s and sig * 2^e exactly.
  const auto bits = std::bit_cast<std::uint64_t>(rhs);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t sig = biased == 0 ? frac : frac | (std::uint64_t{1} << 52);
  const int e = biased == 0 ? -1074 : biased - 1075;
  const int sig_bits = 64 - std::countl_zero(sig);
  int c = 0;  // magnitude of this against the float's
  if (e >= 0) {
    if (sig_bits + e > 96) {
      c = -1;  // the float is at least 2^96, above every decimal
    } else {
      const U256 lhs = U256::from(mantissa());
      const U256 rhs_scaled = mul_pow10(shl(U256::from(sig), e), scale());
      c = wide_cmp(lhs, rhs_scaled);
    }
  } else if (sig_bits + e < -100) {
    c = 1;  // the float is below 2^-100 < 10^-30, under every non-zero decimal
  } else {
    const U256 lhs = shl(U256::from(mantissa()), -e);
    const U256 rhs_scaled = mul_pow10(U256::from(sig), scale());
    c = wide_cmp(lhs, rhs_scaled);
  }
  if (sa < 0) c = -c;
  return c <=> 0;
}

std::size_t Decimal::hash() const noexcept {
  const Decimal n = normalize();
  std::uint64_t h = 0x9E3779B97F4A7C15ULL;
  auto mix = [&](std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2); };
  mix(n.flags_);
  mix(n.lo_);
  mix(n.mid_);
  mix(n.hi_);
  return static_cast<std::size_t>(h);
}

}  // namespace mervik::val
