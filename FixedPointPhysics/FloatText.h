// Decimal text of single-precision numbers, "." as the separator whatever the locale, with the
// same digits std::to_chars gives, so that results do not depend on the standard library in use
// (some lack floating-point to_chars). Both forms are exact: they work on the float's binary value
// with integers (a double logarithm only guesses the decimal exponent, which is then checked).
#pragma once

#include <string>

namespace crisp::FloatText {

// The shortest text that reads back as the same float; of several such texts the one nearest the
// value (ties to the even digit). Plain or scientific notation ("1e-05", "2.3283064e-10"), whichever
// is shorter, plain on a tie; "inf", "-inf", "nan" for the special values.
std::string Shortest(float value);

// The value rounded to `decimals` digits after the point (0 to 9; values outside are clamped), ties
// to even on the exact binary value: Fixed(0.25f, 1) is "0.2", Fixed(-0.04f, 1) is "-0.0".
std::string Fixed(float value, int decimals);

}  // namespace crisp::FloatText
