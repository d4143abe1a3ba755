/*
 * Prints fixed-point components as one-decimal float text inside parentheses; the flag holds back
 * the separator before the first component, and an empty list gives "()".
 */
#include "FixedPointPhysics/FixedPointText.h"

#include "FixedPointPhysics/FloatText.h"

namespace crisp::FixedPointText {

std::string F1(FixedPoint64 value) {
  return FloatText::Fixed(value.AsFloat(), 1);
}

std::string Tuple(std::initializer_list<FixedPoint64> components) {
  std::string text = "(";
  bool first = true;
  for (FixedPoint64 component : components) {
    if (!first) text += ", ";
    text += F1(component);
    first = false;
  }
  return text + ")";
}

}  // namespace crisp::FixedPointText
