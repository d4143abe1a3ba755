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

std::string Decimal::ToString() const {
  std::string text = value_.str(0, std::ios_base::fixed);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

}  // namespace crisp
