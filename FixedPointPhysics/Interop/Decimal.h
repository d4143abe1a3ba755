// Decimal: the exact base-10 number of the fixed-point decimal conversions.
//
// A thin value wrapper over Boost.Multiprecision's cpp_dec_float_50 (50 significant decimal digits),
// so that FixedPoint64.h needs no Boost header. Every FixedPoint64 value is a decimal of at most 42
// significant digits, so FixedPoint64 -> Decimal is exact; decimal literals of up to 50 digits are
// held exactly. Plain value semantics; any thread.
#pragma once

#include <boost/multiprecision/cpp_dec_float.hpp>
#include <string>

namespace crisp {

class Decimal {
 public:
  using Number = boost::multiprecision::cpp_dec_float_50;

  Decimal() = default;
  Decimal(Number value) : value_(std::move(value)) {}
  Decimal(int64_t value) : value_(value) {}
  // Parses a decimal literal such as "0.3183098861837906715377675267"; throws std::runtime_error
  // for text that is not a number.
  explicit Decimal(const std::string& text);

  const Number& Value() const { return value_; }

  friend Decimal operator+(const Decimal& a, const Decimal& b) { return Decimal(Number(a.value_ + b.value_)); }
  friend Decimal operator-(const Decimal& a, const Decimal& b) { return Decimal(Number(a.value_ - b.value_)); }
  friend Decimal operator*(const Decimal& a, const Decimal& b) { return Decimal(Number(a.value_ * b.value_)); }
  friend Decimal operator/(const Decimal& a, const Decimal& b) { return Decimal(Number(a.value_ / b.value_)); }
  friend bool operator==(const Decimal& a, const Decimal& b) { return a.value_ == b.value_; }
  friend bool operator<(const Decimal& a, const Decimal& b) { return a.value_ < b.value_; }

  // Every stored digit in plain notation without trailing zeros: "0.5", "-12", "0.0000000001".
  std::string ToString() const;

 private:
  Number value_;
};

}  // namespace crisp
