// Canvases, sprites around in-memory bitmaps, and a per-channel model of the blend arithmetic
// for the blitter tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics2d/bitmap.h"
#include "engine/graphics2d/blitters.h"
#include "engine/graphics2d/sprite.h"

namespace blit_test {

struct Canvas {
    Canvas(int32_t w, int32_t h, uint16_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

    DrawTarget Target() {
        DrawTarget t;
        t.pixels = pixels.data();
        t.yPitch = width * 2;
        t.clip = Rect{0, 0, width, height};
        return t;
    }
    SpriteClip Clip() const { return SpriteClip{0, 0, 0, 0, width, height}; }
    uint16_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    std::vector<uint16_t> Row(int32_t y) const {
        return std::vector<uint16_t>(pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
    }

    int32_t width;
    int32_t height;
    std::vector<uint16_t> pixels;
};

inline Bitmap* MakeBitmap(int32_t w, int32_t h, const std::vector<uint16_t>& px, const std::vector<uint8_t>& alpha = {}) {
    Bitmap* b = Bitmap::Create(w, h, !alpha.empty());
    for (size_t i = 0; i < px.size(); ++i) b->pixels[i] = px[i];
    for (size_t i = 0; i < alpha.size(); ++i) b->alpha[i] = alpha[i];
    return b;
}

// A sprite that owns the bitmap through an unnamed description (no caches in these tests).
inline std::unique_ptr<Sprite> MakeSprite(Bitmap* bitmap, uint32_t flags, int32_t x = 0, int32_t y = 0) {
    auto s = std::make_unique<Sprite>();
    s->WrapBitmap(bitmap);
    s->flags = flags;
    s->x = x;
    s->y = y;
    return s;
}

// Cuts the sprite's image into frames of the given height and shows one of them.
inline void UseFrames(Sprite& s, int32_t frameHeight, int32_t frame) {
    s.data->Stripes = frameHeight;
    s.height = frameHeight;
    s.frame = -1;
    s.SetFrame(frame);
}

// ------------------------------------------------------------------------------------------------
// The arithmetic written channel by channel, as a reference for the packed forms.

inline uint32_t R(uint32_t p) { return p >> 11; }
inline uint32_t G(uint32_t p) { return (p >> 5) & 63; }
inline uint32_t B(uint32_t p) { return p & 31; }
inline uint16_t Pack(uint32_t r, uint32_t g, uint32_t b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }

inline uint16_t RefMix(uint32_t s, uint32_t d, uint32_t a) {
    return Pack((R(s) * a + R(d) * (32 - a)) >> 5, (G(s) * a + G(d) * (32 - a)) >> 5, (B(s) * a + B(d) * (32 - a)) >> 5);
}
inline uint16_t RefScale(uint32_t s, uint32_t a) { return Pack((R(s) * a) >> 5, (G(s) * a) >> 5, (B(s) * a) >> 5); }
inline uint16_t RefAlphaRule(uint32_t s, uint32_t d, uint32_t a) {
    if (a & 0x20) return static_cast<uint16_t>(s);
    if (a == 0) return static_cast<uint16_t>(d);
    return RefMix(s, d, a);
}
inline uint16_t RefSatAdd(uint32_t s, uint32_t d) {
    uint32_t t = (d & 0xF7DE) + (s & 0xF7DE);
    if (t & 0x10000) t |= 0xF000;
    if (t & 0x800) t |= 0x7C0;
    if (t & 0x20) t |= 0x1E;
    return static_cast<uint16_t>(t & 0xF7DE);
}
inline uint16_t RefSatSub(uint32_t s, uint32_t d) {
    uint32_t t = (d | 0x10820) - (s & 0xF7DE);
    if (!(t & 0x10000)) t &= ~0xF000u;
    if (!(t & 0x800)) t &= ~0x7C0u;
    if (!(t & 0x20)) t &= ~0x1Eu;
    return static_cast<uint16_t>(t & 0xF7DE);
}
inline uint32_t RefBoth(uint32_t p, uint32_t l) { return (p && l) ? (p * l) >> 5 : 0; }

// New destination for one pixel of mode m (as the blitter dispatches it) with layer alpha l and
// pixel alpha p. Lighten and darken with alpha a scale the source first.
inline uint16_t RefPixel(uint32_t m, uint32_t s, uint32_t d, uint32_t l, uint32_t p) {
    const bool keyed = (m & 0x10) != 0;
    if (keyed && s == 0xF81F) return static_cast<uint16_t>(d);
    auto scaled = [&](uint32_t a, bool& leave) {
        leave = false;
        if (a >= 32) {
            leave = s == 0;
            return s;
        }
        if (a == 0 || s == 0) {
            leave = true;
            return s;
        }
        uint32_t t = RefScale(s, a);
        leave = t == 0;
        return t;
    };
    bool leave = false;
    switch (m) {
        case 0x0:
        case 0x10:
            return static_cast<uint16_t>(s);
        case 0x1:
        case 0x11:
            return RefAlphaRule(s, d, l);
        case 0x2:
        case 0x12:
            return RefAlphaRule(s, d, p);
        case 0x3:
        case 0x13:
            return RefAlphaRule(s, d, RefBoth(p, l));
        case 0x34:
            return static_cast<uint16_t>(((s >> 1) & 0x7BEF) + ((d & 0xF7DF) >> 1));
        case 0x1000:
        case 0x1010:
            return s ? RefSatAdd(s, d) : static_cast<uint16_t>(d);
        case 0x2000:
        case 0x2010:
            return s ? RefSatSub(s, d) : static_cast<uint16_t>(d);
        case 0x1001: {
            uint32_t t = scaled(l, leave);
            return leave ? static_cast<uint16_t>(d) : RefSatAdd(t, d);
        }
        case 0x2001: {
            uint32_t t = scaled(l, leave);
            return leave ? static_cast<uint16_t>(d) : RefSatSub(t, d);
        }
        case 0x2003: {
            uint32_t t = scaled(RefBoth(p, l), leave);
            return leave ? static_cast<uint16_t>(d) : RefSatSub(t, d);
        }
        default:
            return static_cast<uint16_t>(d);
    }
}

// Small deterministic pseudo-random numbers for the cross-checks.
struct Random {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    uint16_t Pixel() {
        // Now and then the key colour, black or white, which have rules of their own.
        switch (Next() % 8) {
            case 0:
                return 0xF81F;
            case 1:
                return 0;
            case 2:
                return 0xFFFF;
            default:
                return static_cast<uint16_t>(Next());
        }
    }
    uint8_t Alpha() {
        uint32_t v = Next() % 40;
        return static_cast<uint8_t>(v > 32 ? (v & 1) * 32 : v);
    }
};

}  // namespace blit_test
