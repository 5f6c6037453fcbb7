// Lookup tables in place of trigonometry, square roots and small divisions, plus the fixed-point
// helpers built on them. Angles are 1/4096 of a turn; values 16.16; sines and matrices 2.30.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/mat3.h"

constexpr int32_t kFixedOne = 0x10000;      // 1.0 in 16.16
constexpr int32_t kUnit30 = 0x40000000;     // 1.0 in 2.30
constexpr int32_t kAngleSteps = 4096;       // one turn
constexpr int32_t kAngleMask = kAngleSteps - 1;

// v held to low..high; low wins when the range is empty.
constexpr int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

extern int32_t ReciprocalTable[1024];  // 65536 / i, entry 0 is 0
extern int32_t SineTable[4096];        // sine of angle i in 2.30
extern int32_t SqrtTable[4096];        // sqrt(i / 4096) in 16.16
extern int32_t ArcCosTable[1024];      // acos(i / 1024) in 16.16 angles of 4096 per turn

// Fills the tables; the game start-up calls it once before anything reads them.
void InitMathTables();
// The tables are static: nothing to release.
void FreeMathTables();

inline int32_t Sine(int32_t angle) { return SineTable[static_cast<uint32_t>(angle) & kAngleMask]; }
inline int32_t Cosine(int32_t angle) { return SineTable[(static_cast<uint32_t>(angle) + 1024u) & kAngleMask]; }

// 16.16 square root of a 16.16 value; 0 for zero and negative values.
int32_t FixedSqrt(int32_t x);

// Decimal text to 16.16: digits anywhere form the number, a '-' anywhere makes it negative and the
// digits after the last '.' are the decimals. The span version stops at its length or a zero byte.
int32_t ParseFixed(const char* text);
int32_t ParseFixed(const char* text, size_t length);

// 1 << n for n = 0 to 15, otherwise 0.
int32_t PowerOfTwo(int32_t n);
