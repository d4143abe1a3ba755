// Reference definitions the fast production paths are proven against:
//  - Literal*: step-by-step transcriptions of the contract's algorithms, kept deliberately naive;
//  - Exact*: the mathematical definitions computed on 128-bit integers.
#pragma once

#include <cstdint>

namespace crisp::reference {

int64_t LiteralMultiply(int64_t x, int64_t y);
int64_t LiteralOverflowMultiply(int64_t x, int64_t y);
int64_t LiteralDivide(int64_t x, int64_t y);
int64_t LiteralRemainder(int64_t x, int64_t y);
int64_t LiteralSqrt(int64_t x);  // x >= 0
int64_t LiteralClampSinValue(int64_t angle, bool& flipHorizontal, bool& flipVertical);
int64_t LiteralSin(int64_t x);

// floor(x * y / 2^32) modulo 2^64.
int64_t ExactMultiply(int64_t x, int64_t y);
// Nearest to x * 2^32 / y, ties away from zero; magnitudes of 2^63 and more saturate to
// MaxValue / MinValue by sign; y = 0 gives -1.0.
int64_t ExactDivide(int64_t x, int64_t y);

}  // namespace crisp::reference
