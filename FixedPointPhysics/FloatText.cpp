#include "FixedPointPhysics/FloatText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "FixedPointPhysics/BitCast.h"

namespace crisp::FloatText {
namespace {

// An unsigned integer of up to 256 bits, enough for every float: the largest number the shortest
// conversion forms is about 2^180 (a subnormal's boundaries scaled by 10^46) and the plain one
// about 2^158 (FLT_MAX times 10^9).
class BigUnsigned {
 public:
  explicit BigUnsigned(uint64_t value = 0) {
    words_[0] = static_cast<uint32_t>(value);
    words_[1] = static_cast<uint32_t>(value >> 32);
  }

  void MultiplySmall(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& word : words_) {
      uint64_t product = static_cast<uint64_t>(word) * factor + carry;
      word = static_cast<uint32_t>(product);
      carry = product >> 32;
    }
  }
  void MultiplyPow10(int exponent) {
    for (; exponent >= 9; exponent -= 9) MultiplySmall(1000000000U);
    static constexpr uint32_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    MultiplySmall(kPowers[exponent]);
  }
  void ShiftLeft(int bits) {
    const int wordShift = bits / 32;
    const int bitShift = bits % 32;
    for (int i = kWords - 1; i >= 0; --i) {
      uint64_t value = i - wordShift >= 0 ? words_[i - wordShift] : 0;
      uint64_t below = i - wordShift - 1 >= 0 ? words_[i - wordShift - 1] : 0;
      words_[i] = static_cast<uint32_t>(((value << 32 | below) << bitShift) >> 32);
    }
  }
  void Add(const BigUnsigned& other) {
    uint64_t carry = 0;
    for (int i = 0; i < kWords; ++i) {
      uint64_t sum = static_cast<uint64_t>(words_[i]) + other.words_[i] + carry;
      words_[i] = static_cast<uint32_t>(sum);
      carry = sum >> 32;
    }
  }
  // Requires *this >= other.
  void Subtract(const BigUnsigned& other) {
    uint64_t borrow = 0;
    for (int i = 0; i < kWords; ++i) {
      uint64_t difference = static_cast<uint64_t>(words_[i]) - other.words_[i] - borrow;
      words_[i] = static_cast<uint32_t>(difference);
      borrow = (difference >> 32) & 1;
    }
  }
  // Divides in place and returns the remainder.
  uint32_t DivideSmall(uint32_t divisor) {
    uint64_t remainder = 0;
    for (int i = kWords - 1; i >= 0; --i) {
      uint64_t part = remainder << 32 | words_[i];
      words_[i] = static_cast<uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    return static_cast<uint32_t>(remainder);
  }
  bool IsZero() const {
    return std::all_of(std::begin(words_), std::end(words_), [](uint32_t word) { return word == 0; });
  }
  friend int Compare(const BigUnsigned& a, const BigUnsigned& b) {
    for (int i = kWords - 1; i >= 0; --i) {
      if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
    }
    return 0;
  }
  friend BigUnsigned operator+(BigUnsigned a, const BigUnsigned& b) {
    a.Add(b);
    return a;
  }

 private:
  static constexpr int kWords = 8;
  uint32_t words_[kWords] = {};
};

// A finite float as mantissa * 2^exponent.
struct Binary {
  bool negative;
  bool special;  // infinity or NaN
  uint32_t mantissa;
  int exponent;
  // True when the next float below is nearer than the next one above (a power of two that is not
  // the smallest normal): the lower rounding boundary is then half as far away.
  bool lowerGapHalved;
};

Binary Decompose(float value) {
  const uint32_t bits = BitCast<uint32_t>(value);
  const uint32_t fraction = bits & 0x7FFFFFU;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  Binary b{(bits >> 31) != 0, biased == 0xFF, fraction, -149, false};
  if (biased != 0 && !b.special) {
    b.mantissa = fraction | 0x800000U;
    b.exponent = biased - 150;
    b.lowerGapHalved = fraction == 0 && biased > 1;
  }
  return b;
}

std::string SpecialText(const Binary& b) {
  std::string text = b.negative ? "-" : "";
  text += b.mantissa == 0 ? "inf" : "nan";
  return text;
}

// The shortest digits that round-trip (free-format generation after Steele & White and Burger &
// Dybvig): value = r / s, rounding interval (r - mMinus) / s to (r + mPlus) / s, inclusive when the
// mantissa is even because reading back rounds ties to even. Returns the digits and k with
// value ~ 0.digits * 10^k.
std::string ShortestDigits(const Binary& b, int& k) {
  BigUnsigned r(b.mantissa), s(1), mPlus(1), mMinus(1);
  const int extra = b.lowerGapHalved ? 2 : 1;  // r, s and mPlus gain one more factor of 2
  if (b.exponent >= 0) {
    r.ShiftLeft(b.exponent + extra);
    s.ShiftLeft(extra);
    mPlus.ShiftLeft(b.exponent + extra - 1);
    mMinus.ShiftLeft(b.exponent);
  } else {
    r.ShiftLeft(extra);
    s.ShiftLeft(extra - b.exponent);
    mPlus.ShiftLeft(extra - 1);
  }
  const bool inclusive = (b.mantissa & 1) == 0;
  auto reachesTop = [&](const BigUnsigned& high, const BigUnsigned& scale) {
    int c = Compare(high, scale);
    return inclusive ? c >= 0 : c > 0;
  };

  // Estimate k from the double logarithm, then correct it with exact comparisons so that the top
  // of the interval stays below 10^k but not below 10^(k-1).
  const double magnitude = std::ldexp(static_cast<double>(b.mantissa), b.exponent);
  k = static_cast<int>(std::ceil(std::log10(magnitude)));
  if (k >= 0) {
    s.MultiplyPow10(k);
  } else {
    r.MultiplyPow10(-k);
    mPlus.MultiplyPow10(-k);
    mMinus.MultiplyPow10(-k);
  }
  while (reachesTop(r + mPlus, s)) {
    s.MultiplySmall(10);
    ++k;
  }
  for (;;) {
    BigUnsigned tenTimesHigh = r + mPlus;
    tenTimesHigh.MultiplySmall(10);
    if (reachesTop(tenTimesHigh, s)) break;
    r.MultiplySmall(10);
    mPlus.MultiplySmall(10);
    mMinus.MultiplySmall(10);
    --k;
  }

  std::string digits;
  for (;;) {
    r.MultiplySmall(10);
    mPlus.MultiplySmall(10);
    mMinus.MultiplySmall(10);
    int digit = 0;
    while (Compare(r, s) >= 0) {
      r.Subtract(s);
      ++digit;
    }
    int lowSide = Compare(r, mMinus);
    const bool low = inclusive ? lowSide <= 0 : lowSide < 0;
    const bool high = reachesTop(r + mPlus, s);
    if (!low && !high) {
      digits += static_cast<char>('0' + digit);
      continue;
    }
    if (low && high) {
      BigUnsigned twice = r;
      twice.ShiftLeft(1);
      int c = Compare(twice, s);
      if (c > 0 || (c == 0 && digit % 2 == 1)) ++digit;
    } else if (high) {
      ++digit;
    }
    // A rounded-up 9 carries into the digits before it.
    while (digit == 10 && !digits.empty()) {
      digit = digits.back() - '0' + 1;
      digits.pop_back();
    }
    if (digit == 10) {
      digit = 1;
      ++k;
    }
    digits += static_cast<char>('0' + digit);
    break;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

std::string Scientific(const std::string& digits, int exponent) {
  std::string text(1, digits[0]);
  if (digits.size() > 1) text.append(".").append(digits, 1);
  text += exponent < 0 ? "e-" : "e+";
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

std::string Plain(const std::string& digits, int exponent) {
  const int count = static_cast<int>(digits.size());
  std::string text;
  if (exponent < 0) {
    text.append("0.").append(static_cast<size_t>(-exponent - 1), '0').append(digits);
  } else if (count <= exponent + 1) {
    text.append(digits).append(static_cast<size_t>(exponent + 1 - count), '0');
  } else {
    const size_t point = static_cast<size_t>(exponent + 1);
    text.append(digits, 0, point).append(".").append(digits, point);
  }
  return text;
}

// The decimal digits of n, at least `width` of them (leading zeros).
std::string IntegerDigits(BigUnsigned n, int width) {
  std::string reversed;
  do {
    reversed += static_cast<char>('0' + n.DivideSmall(10));
  } while (!n.IsZero());
  if (static_cast<int>(reversed.size()) < width) reversed.append(static_cast<size_t>(width) - reversed.size(), '0');
  return std::string(reversed.rbegin(), reversed.rend());
}

}  // namespace

std::string Shortest(float value) {
  const Binary b = Decompose(value);
  if (b.special) return SpecialText(b);
  const std::string sign = b.negative ? "-" : "";
  if (b.mantissa == 0) return sign + "0";
  int k = 0;
  const std::string digits = ShortestDigits(b, k);
  std::string plain = Plain(digits, k - 1);
  std::string scientific = Scientific(digits, k - 1);
  if (plain.size() > scientific.size()) return sign + scientific;
  // A plain integer is written with its exact digits, not the shortest ones padded with zeros
  // (2^31 is "2147483648", not "2147483600"), as printf's %.0f would. Only floats from 2^24 up
  // differ: below that every float integer is its own shortest text.
  if (b.exponent > 0 && plain.find('.') == std::string::npos) {
    BigUnsigned exact(b.mantissa);
    exact.ShiftLeft(b.exponent);
    return sign + IntegerDigits(exact, 1);
  }
  return sign + plain;
}

std::string Fixed(float value, int decimals) {
  decimals = std::clamp(decimals, 0, 9);
  const Binary b = Decompose(value);
  if (b.special) return SpecialText(b);
  // n = round(value * 10^decimals), ties to even, as an integer.
  BigUnsigned n(b.mantissa);
  n.MultiplyPow10(decimals);
  if (b.exponent >= 0) {
    n.ShiftLeft(b.exponent);
  } else {
    // mantissa * 10^9 < 2^54: the scaled value and its rounding fit 64 bits.
    uint64_t scaled = static_cast<uint64_t>(b.mantissa);
    for (int i = 0; i < decimals; ++i) scaled *= 10;
    const int shift = -b.exponent;
    uint64_t quotient = shift < 64 ? scaled >> shift : 0;
    uint64_t remainder = shift < 64 ? scaled & ((1ULL << shift) - 1) : scaled;
    // Compare 2 * remainder with 2^shift (both below 2^65 only when shift is 64 or more).
    bool aboveHalf = shift <= 56 ? 2 * remainder > (1ULL << shift) : false;
    bool exactHalf = shift <= 56 ? 2 * remainder == (1ULL << shift) : false;
    if (aboveHalf || (exactHalf && (quotient & 1) == 1)) ++quotient;
    n = BigUnsigned(quotient);
  }
  std::string digits = IntegerDigits(n, decimals + 1);
  std::string text = b.negative ? "-" : "";
  const size_t point = digits.size() - static_cast<size_t>(decimals);
  text.append(digits, 0, point);
  if (decimals > 0) text.append(".").append(digits, point);
  return text;
}

}  // namespace crisp::FloatText
