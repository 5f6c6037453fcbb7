#include "engine/core/fixed_math.h"

#include <cmath>

int32_t ReciprocalTable[1024];
int32_t SineTable[4096];
int32_t SqrtTable[4096];
int32_t ArcCosTable[1024];

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void InitMathTables() {
    ReciprocalTable[0] = 0;
    for (int32_t i = 1; i < 1024; ++i) ReciprocalTable[i] = 65536 / i;

    // The first quarter turn is computed and the rest mirrored from it, so the entries at the
    // quarter turns come out as exact 0 and +-1.0 whatever rounding the C library's sin has
    // near pi and 3 pi / 2.
    for (int32_t i = 0; i <= 1024; ++i) {
        int32_t s = static_cast<int32_t>(std::sin(2.0 * kPi * i / 4096.0) * 1073741824.0);
        SineTable[i] = s;
        SineTable[2048 - i] = s;
        SineTable[2048 + i] = -s;
        SineTable[(4096 - i) & kAngleMask] = -s;
    }

    for (int32_t i = 0; i < 4096; ++i) SqrtTable[i] = static_cast<int32_t>(std::sqrt(i / 4096.0) * 65536.0);

    for (int32_t i = 0; i < 1024; ++i)
        ArcCosTable[i] = static_cast<int32_t>(std::acos(i / 1024.0) * 4096.0 * 65536.0 / (2.0 * kPi));
}

void FreeMathTables() {}

int32_t FixedSqrt(int32_t x) {
    if (x <= 0) return 0;
    // Pick the shift that leaves at most 12 significant bits as the table index; every two bits
    // of shift are one bit of scale on the root.
    static constexpr struct {
        int32_t atLeast;
        int32_t shift;
        int32_t scale;
    } kSteps[] = {
        {1 << 30, 20, 8}, {1 << 28, 18, 7}, {1 << 26, 16, 6}, {1 << 24, 14, 5},
        {1 << 22, 12, 4}, {1 << 20, 10, 3}, {1 << 18, 8, 2},  {1 << 16, 6, 1},
    };
    for (const auto& step : kSteps)
        if (x >= step.atLeast) return SqrtTable[x >> step.shift] << step.scale;
    return SqrtTable[x >> 4];
}

int32_t ParseFixed(const char* text, size_t length) {
    // Unsigned accumulator: overlong digit runs wrap instead of overflowing.
    uint64_t accumulator = 0;
    bool negative = false;
    bool hasPoint = false;
    bool hasDigit = false;
    size_t pointPos = 0;
    size_t lastDigitPos = 0;
    for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
        char c = text[i];
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            hasPoint = true;
            pointPos = i;
        } else if (c >= '0' && c <= '9') {
            accumulator = accumulator * 10u + static_cast<uint64_t>(c - '0');
            hasDigit = true;
            lastDigitPos = i;
        }
    }
    if (negative) accumulator = 0u - accumulator;
    int32_t value = static_cast<int32_t>(static_cast<uint32_t>(accumulator << 16));
    if (!hasPoint) return value;

    int64_t decimals = (hasDigit && lastDigitPos > pointPos) ? static_cast<int64_t>(lastDigitPos - pointPos) : 0;
    // Past 18 decimals the divisor no longer fits; any 32-bit value divided by it is 0.
    if (decimals > 18) return 0;
    int64_t divisor = 1;
    for (int64_t d = 0; d < decimals; ++d) divisor *= 10;
    return static_cast<int32_t>(value / divisor);
}

int32_t ParseFixed(const char* text) {
    if (!text) return 0;
    return ParseFixed(text, static_cast<size_t>(-1));
}

int32_t PowerOfTwo(int32_t n) {
    if (n < 0 || n > 15) return 0;
    return 1 << n;
}

void Mat3::RotationZ(Mat3& out, int32_t angle) {
    int32_t c = Cosine(angle);
    int32_t s = Sine(angle);
    out = Mat3{{{c, -s, 0}, {s, c, 0}, {0, 0, kUnit30}}};
}

void Mat3::RotationX(Mat3& out, int32_t angle) {
    int32_t c = Cosine(angle);
    int32_t s = Sine(angle);
    out = Mat3{{{kUnit30, 0, 0}, {0, c, s}, {0, -s, c}}};
}

void Mat3::RotationY(Mat3& out, int32_t angle) {
    int32_t c = Cosine(angle);
    int32_t s = Sine(angle);
    out = Mat3{{{c, 0, s}, {0, kUnit30, 0}, {-s, 0, c}}};
}
