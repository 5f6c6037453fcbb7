#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/raster_recip_avx2.h"
#include "engine/render3d/raster_simd.h"
#include "engine/render3d/raster_walk.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct Batch {
    int32_t invZ[8], uOverZ[8], vOverZ[8];
};
struct Results {
    int32_t z[8], u[8], v[8];
};

// The scalar evaluation of the perspective spans.
Results ReferenceResults(const Batch& in) {
    Results out{};
    for (int k = 0; k < 8; ++k) {
        int32_t z = FastFixedReciprocal(in.invZ[k]);
        out.z[k] = z;
        out.u[k] = MulShift16(in.uOverZ[k] >> 5, z);
        out.v[k] = MulShift16(in.vOverZ[k] >> 5, z);
    }
    return out;
}

#if VORN_RASTER_AVX2
VORN_AVX2_BEGIN
__m256i Load8(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

Results EvaluateLanes(const Batch& in) {
    avx2::ExactLanes e = avx2::EvaluateEight(Load8(in.invZ), Load8(in.uOverZ), Load8(in.vOverZ));
    Results out;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.z), e.z);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.u), e.u);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.v), e.v);
    return out;
}
VORN_AVX2_END
#endif

Results Vector(const Batch& in) {
#if VORN_RASTER_AVX2
    return EvaluateLanes(in);
#else
    ADD_FAILURE() << "no AVX2 lanes in this build";
    return ReferenceResults(in);
#endif
}

// Compares one batch lane by lane; reports the first few differing lanes of a test.
int32_t Mismatches(const Batch& in) {
    static int32_t reported = 0;
    Results want = ReferenceResults(in), got = Vector(in);
    int32_t bad = 0;
    for (int k = 0; k < 8; ++k) {
        if (got.z[k] == want.z[k] && got.u[k] == want.u[k] && got.v[k] == want.v[k]) continue;
        ++bad;
        if (reported++ < 8)
            ADD_FAILURE() << "lane " << k << ": invZ " << in.invZ[k] << " uOverZ " << in.uOverZ[k] << " vOverZ " << in.vOverZ[k]
                          << " gives (" << got.z[k] << ", " << got.u[k] << ", " << got.v[k] << "), scalar ("
                          << want.z[k] << ", " << want.u[k] << ", " << want.v[k] << ")";
    }
    return bad;
}

// u/z and v/z for the i-th sample: the extremes and random values in turn, u and v out of step
// so that every pairing of the extremes comes up.
class UvSource {
public:
    void Fill(int64_t i, int32_t& u, int32_t& v) {
        static constexpr int32_t kExtremes[] = {kMin, kMax, 0, -1};
        int32_t ku = static_cast<int32_t>(i % 5), kv = static_cast<int32_t>((i / 5) % 5);
        u = ku < 4 ? kExtremes[ku] : static_cast<int32_t>(random_());
        v = kv < 4 ? kExtremes[kv] : static_cast<int32_t>(random_());
    }

private:
    std::mt19937 random_{20240611u};
};

// Runs the samples eight at a time (a short last batch is padded with 1/z = 1).
int64_t MismatchesOver(const std::vector<int32_t>& invZ) {
    UvSource uv;
    int64_t bad = 0;
    for (size_t i = 0; i < invZ.size(); i += 8) {
        Batch b;
        for (int k = 0; k < 8; ++k) {
            size_t j = i + static_cast<size_t>(k);
            b.invZ[k] = j < invZ.size() ? invZ[j] : 1;
            uv.Fill(static_cast<int64_t>(j), b.uOverZ[k], b.vOverZ[k]);
        }
        bad += Mismatches(b);
    }
    return bad;
}

class RasterAvx2Evaluate : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RasterAvx2Available()) GTEST_SKIP() << "no AVX2 on this processor or in this build";
    }
};

TEST_F(RasterAvx2Evaluate, EveryInverseDepthUpTo2To20) {
    std::vector<int32_t> invZ;
    for (int32_t a = 0; a <= (1 << 20); ++a) invZ.push_back(a);
    EXPECT_EQ(MismatchesOver(invZ), 0);
}

TEST_F(RasterAvx2Evaluate, StrideThroughAllInverseDepths) {
    std::vector<int32_t> invZ;
    for (int64_t a = kMin; a <= kMax; a += 4093) invZ.push_back(static_cast<int32_t>(a));
    EXPECT_EQ(MismatchesOver(invZ), 0);
}

TEST_F(RasterAvx2Evaluate, RandomInverseDepths) {
    std::mt19937 random(7u);
    std::vector<int32_t> invZ;
    for (int i = 0; i < (1 << 20); ++i) invZ.push_back(static_cast<int32_t>(random()));
    EXPECT_EQ(MismatchesOver(invZ), 0);
}

// Powers of two and their neighbours (where the normalising shift changes and where a float
// conversion of all-ones values rounds up), values near 2^32 / 3 shifted down (the first
// product lands on 0x10000), both signs and the ends of the range, each with every pairing of
// extreme u/z and v/z; the order is shuffled so that small and large 1/z share batches.
TEST_F(RasterAvx2Evaluate, EdgeInverseDepthsWithExtremeUv) {
    std::vector<int32_t> edges = {kMin, kMin + 1, kMax - 1, kMax};
    for (int b = 0; b < 31; ++b) {
        for (int32_t delta = -2; delta <= 2; ++delta) {
            int64_t p = (int64_t{1} << b) + delta;
            edges.push_back(static_cast<int32_t>(p));
            edges.push_back(static_cast<int32_t>(-p));
        }
        int64_t third = int64_t{0x55555556} >> b;
        for (int32_t delta = -1; delta <= 1; ++delta) edges.push_back(static_cast<int32_t>(third + delta));
    }
    std::shuffle(edges.begin(), edges.end(), std::mt19937(3u));
    static constexpr int32_t kExtremes[] = {kMin, kMax, 0, -1, 0x12345678, -0x12345678};
    int64_t bad = 0;
    for (int32_t u : kExtremes) {
        for (int32_t v : kExtremes) {
            for (size_t i = 0; i < edges.size(); i += 8) {
                Batch b;
                for (int k = 0; k < 8; ++k) {
                    b.invZ[k] = edges[(i + static_cast<size_t>(k)) % edges.size()];
                    b.uOverZ[k] = u;
                    b.vOverZ[k] = v;
                }
                bad += Mismatches(b);
            }
        }
    }
    EXPECT_EQ(bad, 0);
}

// Every pattern of lanes below 64 among ordinary ones: the small lanes are fixed one by one and
// must leave the others, and u and v follow the fixed z.
TEST_F(RasterAvx2Evaluate, SmallLanesAmongOrdinaryOnes) {
    static constexpr int32_t kSmall[] = {kMin, -65536, -1, 0, 1, 2, 3, 31, 63, -64};
    static constexpr int32_t kLarge[] = {64, 65, 127, 0x10000, 0x123456, 0x55555556, kMax, 1000};
    int64_t bad = 0;
    for (int mask = 0; mask < 256; ++mask) {
        Batch b;
        for (int k = 0; k < 8; ++k) {
            b.invZ[k] = (mask >> k) & 1 ? kSmall[(mask + k) % 10] : kLarge[(mask + k) % 8];
            b.uOverZ[k] = WrapMul(0x7654321, k + 1);
            b.vOverZ[k] = WrapMul(-0x1234567, k + mask);
        }
        bad += Mismatches(b);
    }
    EXPECT_EQ(bad, 0);
}

}  // namespace
