// Pixel arithmetic and shared set-up of the blitters (internal to the blitter files).
//
// All of it works on packed RGB565 values. The exact truncations are part of the look: Mix and
// Scale cut each channel's product by >> 5, the saturating add and subtract drop the lowest bit
// of every channel (mask 0xF7DE) and use the freed bits as carry and borrow guards.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/graphics2d/blitters.h"

namespace blit {

constexpr uint32_t kSatMask = 0xF7DE;
constexpr uint32_t kGuards = 0x10820;
constexpr uint32_t kSpread = 0x07E0F81F;

// The blend modes (flags AND 0xFFF0F7) that some blitter draws.
enum Mode : uint32_t {
    kCopy = 0x0,
    kLayerAlpha = 0x1,
    kPixelAlpha = 0x2,
    kBothAlpha = 0x3,
    kKey = 0x10,
    kKeyLayerAlpha = 0x11,
    kKeyPixelAlpha = 0x12,
    kKeyBothAlpha = 0x13,
    kKeySemi = 0x34,
    kLighten = 0x1000,
    kLightenLayer = 0x1001,
    kLightenKey = 0x1010,
    kDarken = 0x2000,
    kDarkenLayer = 0x2001,
    kDarkenBoth = 0x2003,
    kDarkenKey = 0x2010,
};

// Each channel (s * a + d * (32 - a)) >> 5 for a in 0..32: 32 gives s, 0 gives d, which is the
// whole alpha rule. The three channels are spread over one word so the products cannot meet.
inline uint16_t Mix(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t xs = (s | s << 16) & kSpread;
    const uint32_t xd = (d | d << 16) & kSpread;
    const uint32_t x = ((xs * a + xd * (32 - a)) >> 5) & kSpread;
    return static_cast<uint16_t>(x | x >> 16);
}

inline uint16_t Scale(uint32_t s, uint32_t a) {
    const uint32_t xs = (s | s << 16) & kSpread;
    const uint32_t x = ((xs * a) >> 5) & kSpread;
    return static_cast<uint16_t>(x | x >> 16);
}

// Saturating add: a carry out of a channel fills that channel.
inline uint16_t SatAdd(uint32_t s, uint32_t d) {
    const uint32_t t = (d & kSatMask) + (s & kSatMask);
    const uint32_t carries = t & kGuards;
    return static_cast<uint16_t>((t | (carries - (carries >> 5))) & kSatMask);
}

// Saturating subtract d - s: a channel whose guard bit was borrowed becomes 0.
inline uint16_t SatSub(uint32_t s, uint32_t d) {
    const uint32_t t = (d | kGuards) - (s & kSatMask);
    const uint32_t kept = t & kGuards;
    return static_cast<uint16_t>(t & (kept - (kept >> 5)) & kSatMask);
}

// Combined alpha of the modes with both alphas.
inline uint32_t BothAlpha(uint32_t pixel, uint32_t layer) { return (pixel * layer) >> 5; }

inline uint16_t Semi(uint32_t s, uint32_t d) {
    return static_cast<uint16_t>(((s >> 1) & 0x7BEF) + ((d & 0xF7DF) >> 1));
}

// Lighten and darken of a source scaled by alpha a; false when the destination stays.
inline bool ScaledSource(uint32_t& s, uint32_t a) {
    if (a >= 32) return s != 0;
    if (a == 0 || s == 0) return false;
    s = Scale(s, a);
    return s != 0;
}

// -------------------------------------------------------------------------------------------------
// Eight pixels at a time (GCC and Clang vector extensions; SSE2 or NEON underneath).

typedef uint16_t U16x8 __attribute__((vector_size(16)));
typedef uint8_t U8x8 __attribute__((vector_size(8)));

inline U16x8 Load8(const uint16_t* p) {
    U16x8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store8(uint16_t* p, U16x8 v) { std::memcpy(p, &v, sizeof v); }
inline U16x8 LoadAlpha8(const uint8_t* p) {
    U8x8 v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, U16x8);
}
inline U16x8 Splat(uint16_t v) { return U16x8{v, v, v, v, v, v, v, v}; }
// All ones where the source is the key colour.
inline U16x8 KeyMask(U16x8 s) { return reinterpret_cast<U16x8>(s == Splat(0xF81F)); }
inline U16x8 Select(U16x8 mask, U16x8 ifSet, U16x8 ifClear) { return (ifSet & mask) | (ifClear & ~mask); }

// A row copy sixteen pixels at a time (library copies of this size count every byte).
// A row of 8 pixels or more ends with one copy of its last 8.
inline void CopyRow(uint16_t* d, const uint16_t* s, int32_t n) {
    if (n < 8) {
        for (int32_t i = 0; i < n; ++i) d[i] = s[i];
        return;
    }
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const U16x8 a = Load8(s + i), b = Load8(s + i + 8);
        Store8(d + i, a);
        Store8(d + i + 8, b);
    }
    if (i + 8 <= n) Store8(d + i, Load8(s + i));
    Store8(d + n - 8, Load8(s + n - 8));
}

// A row fill sixteen pixels at a time, for the same reason.
// A row of 8 pixels or more ends with one store over its last 8.
inline void FillRow(uint16_t* d, uint16_t colour, int32_t n) {
    if (n < 8) {
        for (int32_t i = 0; i < n; ++i) d[i] = colour;
        return;
    }
    const U16x8 v = Splat(colour);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Store8(d + i, v);
        Store8(d + i + 8, v);
    }
    if (i + 8 <= n) Store8(d + i, v);
    Store8(d + n - 8, v);
}

// Mix per channel in 16-bit lanes by the rule's own products (no product exceeds 63 * 32). Where
// s and a are the same in every call of a loop (a run of one colour), their products are worked
// out once.
inline U16x8 MixProducts8(U16x8 s, U16x8 d, U16x8 a) {
    const U16x8 ia = Splat(32) - a;
    const U16x8 r = ((s >> 11) * a + (d >> 11) * ia) >> 5;
    const U16x8 g = (((s >> 5) & 63) * a + ((d >> 5) & 63) * ia) >> 5;
    const U16x8 b = ((s & 31) * a + (d & 31) * ia) >> 5;
    return (r << 11) | (g << 5) | b;
}

inline U16x8 Mix8(U16x8 s, U16x8 d, U16x8 a) {
#if defined(__SSE2__)
    // Each channel d + ((s - d) * a >> 5), rounded down: for a in 0..32 the same as the rule,
    // added to d in place (no channel leaves its field). Green's product would not fit 16 bits in
    // place, so it is taken as the high half of (s - d) << 5 times a << 6.
    typedef int16_t S16x8 __attribute__((vector_size(16)));
    const S16x8 sa = reinterpret_cast<S16x8>(a);
    const S16x8 r = reinterpret_cast<S16x8>((s >> 11) - (d >> 11)) * sa >> 5;
    const S16x8 b = reinterpret_cast<S16x8>((s & 31) - (d & 31)) * sa >> 5;
    const U16x8 g = reinterpret_cast<U16x8>(
        _mm_mulhi_epi16(reinterpret_cast<__m128i>((s & 0x7E0) - (d & 0x7E0)), reinterpret_cast<__m128i>(a << 6)));
    return d + (reinterpret_cast<U16x8>(r) << 11) + (g << 5) + reinterpret_cast<U16x8>(b);
#else
    return MixProducts8(s, d, a);
#endif
}

inline U16x8 Scale8(U16x8 s, U16x8 a) {
    const U16x8 r = ((s >> 11) * a) >> 5;
    const U16x8 g = (((s >> 5) & 63) * a) >> 5;
    const U16x8 b = ((s & 31) * a) >> 5;
    return (r << 11) | (g << 5) | b;
}

// The packed saturating add and subtract work channel by channel (each channel's carry or borrow
// stays in its guard bit), so in 16-bit lanes every channel saturates on its own.
inline U16x8 SatAdd8(U16x8 s, U16x8 d) {
    const U16x8 ra = d & 0xF000, r = ra + (s & 0xF000);
    const U16x8 red = (r | reinterpret_cast<U16x8>(r < ra)) & 0xF000;
    const U16x8 g = (d & 0x7C0) + (s & 0x7C0);
    const U16x8 gc = g & 0x800;
    const U16x8 b = (d & 0x1E) + (s & 0x1E);
    const U16x8 bc = b & 0x20;
    return red | ((g | (gc - (gc >> 5))) & 0x7C0) | ((b | (bc - (bc >> 5))) & 0x1E);
}

inline U16x8 SatSubChannel8(U16x8 s, U16x8 d, uint16_t mask) {
    const U16x8 a = d & mask, b = s & mask;
    return (a - b) & ~reinterpret_cast<U16x8>(b > a);
}
inline U16x8 SatSub8(U16x8 s, U16x8 d) {
    return SatSubChannel8(s, d, 0xF000) | SatSubChannel8(s, d, 0x7C0) | SatSubChannel8(s, d, 0x1E);
}

// -------------------------------------------------------------------------------------------------
// Set-up shared by the blitters.

// The frame of a plain image as the blitters may read it: never more rows or columns than the
// image holds from the frame's first pixel on.
struct Frame {
    const uint16_t* pixels;
    const uint8_t* alpha;  // null without alpha plane
    int32_t stride;        // image width
    int32_t width;         // readable columns and rows of the frame
    int32_t height;
};

// False when the sprite has nothing to draw.
bool GetFrame(const Sprite& sprite, Frame& frame);

// Top-left corner of a w x h sprite by its grab bits, and its intersection with the clip.
struct Area {
    int64_t left, top;   // placement
    int32_t x0, y0, x1, y1;  // drawn area, right and bottom exclusive
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};
Area PlaceSprite(const Sprite& sprite, const SpriteClip& clip, int64_t w, int64_t h);

// Lighten over dark ground, darken over bright: the mean brightness of the drawn area.
uint32_t DynamicChoice(const DrawTarget& target, const Area& area);

// Mode of the sprite's flags, with ALPHA_PIXEL cleared for good when the image has no alpha.
uint32_t BlendMode(Sprite& sprite, bool imageHasAlpha);

}  // namespace blit
