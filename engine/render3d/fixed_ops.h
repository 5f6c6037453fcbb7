// Fixed-point products and 32-bit wrap-around without undefined behaviour. A product of two
// 32-bit fixed-point numbers is formed in 64 bits, shifted arithmetically by the fraction width
// of one factor and cut to its low 32 bits; sums of such terms wrap in 32 bits.
#pragma once

#include <cstdint>

inline int32_t MulShift16(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16); }
inline int32_t MulShift30(int32_t a, int32_t b) { return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 30); }

inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
inline int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// a << n keeping the low 32 bits, for any sign of a.
inline int32_t WrapShl(int32_t a, uint32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(a) << n); }
