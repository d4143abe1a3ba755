#include "FixedPointPhysics/FixedPointText.h"

#include <charconv>

namespace crisp::FixedPointText {

std::string F1(FixedPoint64 value) {
  char text[64];
  auto result = std::to_chars(text, text + sizeof text, value.AsFloat(), std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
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
