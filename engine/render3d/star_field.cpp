/*
 * Plots a star field. Prepare fills a table of directions from a seeded generator, and Draw
 * rotates each one by the camera's view matrix and plots those near the view axis as one- or
 * four-pixel dots. Both generators restart from fixed seeds, so the same stars and shades appear
 * every frame. BeginSceneFrame clears the camera's buffers and draws the stars first when they are
 * on.
 */
#include "engine/render3d/star_field.h"

#include "engine/core/fixed_math.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/fixed_ops.h"

namespace {

struct StarRandom {
    uint32_t x;
    // Linear congruential step modulo 2^32; the callers use only bits 16-30 of the result.
    uint32_t Next() { return x = x * 214013u + 2531011u; }
};

// The angle wraps through kAngleMask before the table lookup, and the entry is shifted down 14
// bits.
int32_t Sine16(int32_t angle) { return SineTable[static_cast<uint32_t>(angle) & kAngleMask] >> 14; }

// Stars farther than this from the view axis (about 0.397) are not plotted.
constexpr int32_t kStarReach = 26040;
constexpr int32_t kStarScale = 302;

}  // namespace

void StarField::DirectionFromAngles(Vec3& out, int32_t a, int32_t b, int32_t scale) {
    int32_t sinB = Sine16(b);
    out.x = MulShift16(Sine16(WrapAdd(a, 1024)), sinB);
    out.y = Sine16(WrapSub(b, 1024));
    out.z = WrapMul(MulShift16(Sine16(a), sinB), scale);
}

void StarField::Prepare() {
    if (!(flags & kStarsOn)) return;
    MemoryManager::Free(directions);
    directions = nullptr;
    // A count that is not positive, or whose table size in bytes would overflow int32, leaves no
    // table and a count of 0.
    if (starCount <= 0 || starCount > INT32_MAX / static_cast<int32_t>(sizeof(Vec3))) {
        starCount = 0;
        return;
    }
    directions = static_cast<Vec3*>(MemoryManager::Alloc(starCount * static_cast<int32_t>(sizeof(Vec3))));
    StarRandom random{1234};
    for (int32_t i = 0; i < starCount; ++i) {
        // 15 random bits shifted down by 4 give an angle in 0 .. 2047.
        int32_t a = static_cast<int32_t>((random.Next() >> 16) & 0x7FFF) >> 4;
        int32_t b = static_cast<int32_t>((random.Next() >> 16) & 0x7FFF) >> 4;
        directions[i] = Vec3{};
        DirectionFromAngles(directions[i], a, b, 1);
    }
}

void StarField::Clear() {
    MemoryManager::Free(directions);
    directions = nullptr;
    starCount = 0;
}

void RotateVectorCoarse(Vec3& v, const Mat3& m) {
    // Vector components lose their low 8 bits and matrix entries their low 22 before multiplying;
    // the sums wrap.
    int32_t c[3] = {v.x >> 8, v.y >> 8, v.z >> 8};
    int32_t out[3];
    for (int r = 0; r < 3; ++r)
        out[r] = WrapAdd(WrapAdd(WrapMul(m.m[r][0] >> 22, c[0]), WrapMul(m.m[r][1] >> 22, c[1])),
                         WrapMul(m.m[r][2] >> 22, c[2]));
    v.x = out[0];
    v.y = out[1];
    v.z = out[2];
}

void StarField::Draw(ControllerList* /*list*/, Camera* camera) {
    // Only Prepare makes directions; a count without them has nothing to plot.
    if (!camera || !directions || !camera->target.colour) return;
    const RasterTarget& t = camera->target;
    int32_t x0 = camera->viewX0, y0 = camera->viewY0, x1 = camera->viewX1, y1 = camera->viewY1;
    // Clamping the right edge to the pitch keeps every plot inside its row.
    if (x1 > t.pitch) x1 = t.pitch;
    int32_t cx = WrapAdd(camera->viewX0, camera->viewX1) / 2;
    int32_t cy = WrapAdd(camera->viewY0, camera->viewY1) / 2;
    StarRandom random{4567};
    auto plot = [&](int32_t x, int32_t y, uint16_t colour) {
        if (x >= x0 && x < x1 && y >= y0 && y < y1) t.colour[static_cast<intptr_t>(y) * t.pitch + x] = colour;
    };
    for (int32_t i = 0; i < starCount; ++i) {
        int32_t grey = static_cast<int32_t>((random.Next() >> 16) & 0x7FFF);
        // grey >> 11 is 0 .. 15, so the factor runs from 15 to 30 before it is multiplied by 2113.
        auto colour = static_cast<uint16_t>(((grey >> 11) + 15) * 2113);
        Vec3 d = directions[i];
        RotateVectorCoarse(d, camera->view);
        if (d.x < -kStarReach || d.x > kStarReach || d.y < -kStarReach || d.y > kStarReach) continue;
        // A star with negative z still plots, mirrored through the centre by the negative scale.
        int32_t k = d.z >= 0 ? kStarScale : -kStarScale;
        int32_t sx = WrapAdd(cx, MulShift16(d.x, k));
        int32_t sy = WrapAdd(cy, MulShift16(d.y, k));
        plot(sx, sy, colour);
        // Stars whose index has bit 1 clear get a 2x2 dot.
        if ((i & 2) == 0) {
            plot(sx + 1, sy, colour);
            plot(sx, sy + 1, colour);
            plot(sx + 1, sy + 1, colour);
        }
    }
}

void BeginSceneFrame(StarField* stars, Layer* /*layer*/, uint16_t* pixels, ControllerList* scene, Camera* camera) {
    if (!camera) return;
    camera->target.colour = pixels;
    camera->ClearBuffers();
    if (stars && (stars->flags & kStarsOn)) stars->Draw(scene, camera);
}
