/*
 * Checks the fixed-point math tables that InitMathTables builds and the functions that read them.
 * The sine table covers a full turn in 4096 entries with 1.0 as 0x40000000, the square-root table
 * gives 16.16 roots of i/4096, and the reciprocal and arccosine tables hold 1024 entries each.
 * Sine, Cosine and the Mat3 rotations wrap any angle to its low 12 bits. FixedSqrt, ParseFixed and
 * PowerOfTwo are checked against hand-worked values and against edge inputs such as negatives,
 * null and overlong text.
 */
#include "engine/core/fixed_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

class FixedMath : public ::testing::Test {
protected:
    // The tables are global and are filled once for the whole suite, before any test reads them.
    static void SetUpTestSuite() { InitMathTables(); }
};

// Exact entries, including those the formula check skips: ArcCosTable[0] is a quarter turn, 1024 *
// 65536 = 67108864, and SqrtTable[4095] is sqrt(4095/4096) * 65536 = 65527.99, truncated.
TEST_F(FixedMath, PinnedTableEntries) {
    EXPECT_EQ(SineTable[0], 0);
    EXPECT_EQ(SineTable[1024], 0x40000000);
    EXPECT_EQ(SineTable[2048], 0);
    EXPECT_EQ(SineTable[3072], -0x40000000);
    EXPECT_EQ(ReciprocalTable[0], 0);
    EXPECT_EQ(ReciprocalTable[1], 65536);
    EXPECT_EQ(ReciprocalTable[3], 21845);
    EXPECT_EQ(ReciprocalTable[1023], 64);
    EXPECT_EQ(SqrtTable[0], 0);
    EXPECT_EQ(SqrtTable[1024], 32768);
    EXPECT_EQ(SqrtTable[4095], 65527);
    EXPECT_EQ(ArcCosTable[0], 67108864);
}

// Every other entry is the formula truncated toward zero; the mirrored build must not move any.
TEST_F(FixedMath, TablesFollowTheirFormulas) {
    for (int i = 0; i < 4096; ++i) {
        if (i % 1024 == 0) continue;
        // The cast truncates toward zero, so negative sines are also cut toward zero rather than
        // rounded down.
        int32_t expected = static_cast<int32_t>(std::sin(2.0 * kPi * i / 4096.0) * 1073741824.0);
        ASSERT_EQ(SineTable[i], expected) << "sine " << i;
        ASSERT_EQ(SqrtTable[i], static_cast<int32_t>(std::sqrt(i / 4096.0) * 65536.0)) << "sqrt " << i;
    }
    for (int i = 1; i < 1024; ++i) {
        ASSERT_EQ(ReciprocalTable[i], 65536 / i);
        // Index i stands for a cosine of i/1024, and the angle is in 4096ths of a turn scaled by
        // 65536. For example, i = 512 gives acos(0.5), a sixth of a turn: 44739242.67, stored as
        // 44739242.
        int32_t expected = static_cast<int32_t>(std::acos(i / 1024.0) * 4096.0 * 65536.0 / (2.0 * kPi));
        ASSERT_EQ(ArcCosTable[i], expected) << "acos " << i;
    }
}

// An angle keeps only its low 12 bits: INT32_MAX keeps 4095, and Cosine reads a quarter turn
// further, at (4095 + 1024) mod 4096 = 1023. -1024 wraps to 3072, which is the -1.0 entry.
TEST_F(FixedMath, SineAndCosineShareTheTable) {
    EXPECT_EQ(Cosine(0), 0x40000000);
    EXPECT_EQ(Cosine(2048), -0x40000000);
    EXPECT_EQ(Cosine(1024), 0);
    EXPECT_EQ(Sine(-1024), -0x40000000);
    EXPECT_EQ(Sine(4096 + 512), SineTable[512]);
    EXPECT_EQ(Sine(INT32_MAX), SineTable[4095]);
    EXPECT_EQ(Cosine(INT32_MAX), SineTable[1023]);
}

// Input and root are both 16.16 fixed point. For example, 16 is 1/4096, which is table index 1,
// and its root 1/64 is 1024.
TEST_F(FixedMath, FixedSqrt) {
    struct Case {
        int32_t x;
        int32_t root;
    } cases[] = {
        {0, 0},
        {-1, 0},
        {INT32_MIN, 0},
        {65536, 65536},           // 1.0
        {4 * 65536, 2 * 65536},   // 4.0
        {0x40000000, 8388608},    // 16384.0 -> 128.0
        {16, SqrtTable[1]},       // below 1.0: straight from the table
    };
    for (const Case& c : cases) EXPECT_EQ(FixedSqrt(c.x), c.root) << c.x;

    // From 1.0 on the table index keeps 11 or 12 significant bits.
    for (int64_t x = 65536; x <= INT32_MAX; x = x * 5 / 4 + 7) {
        // sqrt(x / 65536) * 65536 equals 256 * sqrt(x), the exact 16.16 root. x grows by 5/4 plus
        // 7 in 64 bits, so the last step past INT32_MAX cannot overflow.
        double exact = 256.0 * std::sqrt(static_cast<double>(x));
        int32_t got = FixedSqrt(static_cast<int32_t>(x));
        // The result may fall short of the exact root but never pass it.
        EXPECT_LE(got, exact) << x;
        EXPECT_GE(got, exact * (1.0 - 1.0 / 2048) - 256) << x;
    }
}

TEST_F(FixedMath, Rotations) {
    // Matrix entries use the sine table's scale, so 1.0 is 0x40000000.
    const Mat3 identity{{{0x40000000, 0, 0}, {0, 0x40000000, 0}, {0, 0, 0x40000000}}};
    auto same = [](const Mat3& a, const Mat3& b) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (a.m[r][c] != b.m[r][c]) return false;
        return true;
    };
    Mat3 m, n;
    Mat3::RotationZ(m, 0);
    EXPECT_TRUE(same(m, identity));
    Mat3::RotationZ(n, 4096);
    EXPECT_TRUE(same(m, n));

    const int32_t one = 0x40000000;
    Mat3::RotationZ(m, 1024);
    // A quarter turn about Z maps the X axis onto Y, with cosine 0 on the diagonal and plus or
    // minus 1.0 off it.
    EXPECT_TRUE(same(m, Mat3{{{0, -one, 0}, {one, 0, 0}, {0, 0, one}}}));
    Mat3::RotationX(m, 1024);
    EXPECT_TRUE(same(m, Mat3{{{one, 0, 0}, {0, 0, one}, {0, -one, 0}}}));
    Mat3::RotationY(m, 1024);
    EXPECT_TRUE(same(m, Mat3{{{0, 0, one}, {0, one, 0}, {-one, 0, 0}}}));

    // -1024 and 3072 have the same low 12 bits, so both build the same matrix.
    Mat3::RotationY(m, -1024);
    Mat3::RotationY(n, 3072);
    EXPECT_TRUE(same(m, n));
    Mat3::RotationX(m, INT32_MIN);  // low 12 bits 0
    EXPECT_TRUE(same(m, identity));
}

// ParseFixed yields 16.16 values: every digit joins one number, and the decimals counted after the
// last point scale it. For example, "1.2.3" is 123 with one decimal: 12.3 * 65536 = 806092.8,
// truncated to 806092.
TEST_F(FixedMath, ParseFixed) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"1.5", 98304},
        {"-0.25", -16384},
        {"12", 786432},
        {"0", 0},
        {"", 0},
        {"abc", 0},
        {"1.2.3", 806092},       // the last point counts
        {"5.", 327680},          // a point after the last digit: no decimals
        {".5", 32768},
        {"1-", -65536},          // a '-' anywhere
        {"--2", -131072},
        {"1.x5", 9830},          // skipped characters keep their positions: two decimals
        {"0.000001", 0},
        {"3.1415", 205881},
        {"0.00000000000000000000001", 0},  // far more decimals than the powers of ten
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFixed(c.text), c.value) << c.text;
    EXPECT_EQ(ParseFixed(nullptr), 0);

    // The span stops at its length.
    EXPECT_EQ(ParseFixed("1.5", 2), 65536);
    // Digit runs far beyond 64 bits wrap instead of overflowing.
    std::string digits(200, '9');
    (void)ParseFixed(digits.c_str());
    (void)ParseFixed(("-" + digits + "." + digits).c_str());
}

// Shifts 0 to 15 give 1 << n; any other shift, negative or 16 and up, gives 0.
TEST_F(FixedMath, PowerOfTwo) {
    EXPECT_EQ(PowerOfTwo(0), 1);
    EXPECT_EQ(PowerOfTwo(5), 32);
    EXPECT_EQ(PowerOfTwo(15), 32768);
    EXPECT_EQ(PowerOfTwo(16), 0);
    EXPECT_EQ(PowerOfTwo(-1), 0);
    EXPECT_EQ(PowerOfTwo(INT32_MAX), 0);
}

}  // namespace
