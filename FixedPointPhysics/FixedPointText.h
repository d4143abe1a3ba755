// Text of fixed-point components: the float conversion with one digit after the decimal point
// (the "f1" form of the vectors' and quaternion's ToString), "." as separator.
#pragma once

#include <initializer_list>
#include <string>

#include "FixedPointPhysics/FixedPoint64.h"

namespace crisp::FixedPointText {

std::string F1(FixedPoint64 value);
// "(a, b, ...)" of the components in F1 form.
std::string Tuple(std::initializer_list<FixedPoint64> components);

}  // namespace crisp::FixedPointText
