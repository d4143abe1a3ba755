// Decimal number texts: the exact decimals of the fixed-point conversions, and the platform's
// float and double texts. Refused texts fail with the documented error; accepted ones keep their
// value through their own text, and the double reader agrees with the C library's.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "FixedPointPhysics/FixedPoint64.h"
#include "FixedPointPhysics/Interop/Decimal.h"
#include "fuzz/support/Fuzz.h"
#include "platform/app/TextForm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Decimal literals in our sources are short; long texts only slow the multiprecision parser.
  if (size > 256) return 0;
  const std::string text(crisp::fuzz::AsText(data, size));

  double ours = 0;
  if (crisp::platform::ParseDouble(text, ours)) {
    const std::string terminated(text.c_str());  // strtod stops at a zero byte; so must the text
    if (terminated.size() == text.size()) {
      const double theirs = std::strtod(text.c_str(), nullptr);
      FUZZ_CHECK((std::isnan(ours) && std::isnan(theirs)) || std::memcmp(&ours, &theirs, sizeof ours) == 0,
                 "double differs from strtod for " + text);
    }
  }
  float single = 0;
  (void)crisp::platform::ParseFloat(text, single);

  std::optional<crisp::Decimal> decimal;
  try {
    decimal.emplace(text);
  } catch (const std::runtime_error&) {
    return 0;
  }
  const std::string written = decimal->ToString();
  FUZZ_CHECK(crisp::Decimal(written) == *decimal, "decimal changed through its text " + written);
  try {
    const crisp::FixedPoint64 value(*decimal);
    FUZZ_CHECK(crisp::FixedPoint64(value.AsDecimal()).RawValue() == value.RawValue(),
               "fixed-point value changed through its decimal");
  } catch (const std::overflow_error&) {
  }
  return 0;
}
