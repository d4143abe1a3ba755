// Decimal conversions of FixedPoint64, kept apart so that the core type needs no Boost header.
#include <boost/multiprecision/cpp_int.hpp>
#include <stdexcept>

#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/Interop/Decimal.h"

namespace crisp {
namespace {

using boost::multiprecision::cpp_int;
// Wide enough that a 50-digit decimal times 2^32 is formed without rounding before truncation.
using WideDecimal = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<120>>;

}  // namespace

const Decimal& FixedPoint64::Precision() {
  static const Decimal precision(std::string("0.00000000023283064365386962890625"));
  return precision;
}

FixedPoint64::FixedPoint64(const Decimal& value) {
  // Not a number (0 / 0 of the decimal operators) is no value in range either.
  if (boost::multiprecision::isnan(value.Value())) {
    throw std::overflow_error("Value was either too large or too small for a FixedPoint64.");
  }
  WideDecimal product = WideDecimal(value.Value()) * WideDecimal(4294967296LL);
  WideDecimal truncated = boost::multiprecision::trunc(product);
  if (truncated >= WideDecimal(cpp_int(1) << 63) || truncated < -WideDecimal(cpp_int(1) << 63)) {
    throw std::overflow_error("Value was either too large or too small for a FixedPoint64.");
  }
  _serializedValue = truncated.convert_to<int64_t>();
}

// raw * 2^-32: at most 19 + 23 significant digits, exact in the 50-digit type.
Decimal FixedPoint64::AsDecimal() const {
  return Decimal(Decimal::Number(Decimal::Number(_serializedValue) * Precision().Value()));
}

FixedPoint64::operator Decimal() const { return AsDecimal(); }

namespace {

// Sign, digits with at most one decimal point (at least one digit), optional exponent. The
// number type's own parser accepts more than that ("nan", "inf") and stops silently at a stray
// character ("1.5x"), so the text is checked first.
bool IsDecimalText(const std::string& text) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

Decimal::Number ParseDecimal(const std::string& text) {
  if (!IsDecimalText(text)) throw std::runtime_error("Not a decimal number: \"" + text + "\"");
  Decimal::Number value(text);
  // An exponent beyond the number type's range reads as infinity, which is no decimal.
  if (!boost::multiprecision::isfinite(value)) throw std::runtime_error("Decimal number out of range: \"" + text + "\"");
  return value;
}

}  // namespace

Decimal::Decimal(const std::string& text) : value_(ParseDecimal(text)) {}

// Scientific text carries every stored digit; it is rewritten in plain notation.
std::string Decimal::ToString() const {
  if (value_.is_zero()) return "0";
  // Arithmetic can still make these (a division by zero); they have no digits to rewrite.
  if (boost::multiprecision::isnan(value_)) return "NaN";
  if (boost::multiprecision::isinf(value_)) return value_ < 0 ? "-Infinity" : "Infinity";
  std::string scientific = value_.str(0, std::ios_base::scientific);
  bool negative = scientific.front() == '-';
  size_t exponentAt = scientific.find('e');
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < exponentAt; ++i) {
    if (scientific[i] != '.') digits += scientific[i];
  }
  long exponent = std::stol(scientific.substr(exponentAt + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The decimal point goes after digit number exponent + 1.
  long pointAt = exponent + 1;
  std::string text;
  if (pointAt <= 0) {
    text = "0." + std::string(static_cast<size_t>(-pointAt), '0') + digits;
  } else if (static_cast<size_t>(pointAt) >= digits.size()) {
    text = digits + std::string(static_cast<size_t>(pointAt) - digits.size(), '0');
  } else {
    text = digits.substr(0, static_cast<size_t>(pointAt)) + "." + digits.substr(static_cast<size_t>(pointAt));
  }
  return negative ? "-" + text : text;
}

}  // namespace crisp
