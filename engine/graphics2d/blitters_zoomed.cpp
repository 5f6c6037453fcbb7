// The zoomed blitters: nearest-pixel sampling, and the four-sample high-quality variant for the
// colour-key modes. Source columns depend only on the destination column, so they are worked
// out once per call; a drawn pixel samples the same source whatever part of the sprite the clip
// lets through, which keeps redrawn rectangles free of seams. Each row's samples are gathered
// first and then blended eight at a time.
#include <algorithm>

#include "engine/graphics2d/blitters_rows.h"

namespace {

using namespace blit;

constexpr int32_t kChunk = 256;

struct Zoom {
    Frame frame;
    Area area;
    uint32_t step;  // source advance per destination pixel, 1/1024 pixel
    int64_t left0;  // first drawn column and row, counted from the sprite's corner
    int64_t top0;
};

// False when nothing is drawn. The zoomed size places the sprite; zoom 0 or less has no size.
bool SetUp(const Sprite& sprite, const SpriteClip& clip, Zoom& z) {
    if (sprite.zoom <= 0 || !GetFrame(sprite, z.frame)) return false;
    const int64_t zw = (static_cast<int64_t>(sprite.width) * sprite.zoom + 512) >> 10;
    const int64_t zh = (static_cast<int64_t>(sprite.height) * sprite.zoom + 512) >> 10;
    z.area = PlaceSprite(sprite, clip, zw, zh);
    if (z.area.Empty()) return false;
    z.step = 0x100000u / static_cast<uint32_t>(sprite.zoom);
    z.left0 = z.area.x0 - z.area.left;
    z.top0 = z.area.y0 - z.area.top;
    return true;
}

int32_t SourceRow(const Zoom& z, int32_t j) { return static_cast<int32_t>(((z.top0 + j) * z.step) >> 10); }

// Source columns of destination columns first.., plus half a step when asked; how many of them
// lie inside the frame (the rest of the row is never drawn), or with clamp all of them, held at
// the frame's last column.
int32_t FillColumns(const Zoom& z, int32_t first, int32_t count, int64_t offset, bool clamp, int32_t* columns) {
    for (int32_t k = 0; k < count; ++k) {
        int64_t c = ((z.left0 + first + k) * z.step + offset) >> 10;
        if (c >= z.frame.width) {
            if (!clamp) return k;
            c = z.frame.width - 1;
        }
        columns[k] = static_cast<int32_t>(c);
    }
    return count;
}

template <class T>
void Gather(T* out, const T* row, const int32_t* columns, int32_t n) {
    int32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        out[k] = row[columns[k]];
        out[k + 1] = row[columns[k + 1]];
        out[k + 2] = row[columns[k + 2]];
        out[k + 3] = row[columns[k + 3]];
    }
    for (; k < n; ++k) out[k] = row[columns[k]];
}

// A source row's samples; the vector gather's 32-bit reads reach one pixel before each sample
// (below the first row) or after it (the first row, with a row below), never outside the frame.
void GatherSamples(uint16_t* out, const Zoom& z, int32_t row, const int32_t* columns, int32_t n) {
    const uint16_t* src = z.frame.pixels + static_cast<intptr_t>(row) * z.frame.stride;
    if (row > 0 || z.frame.height > 1)
        GatherRow(out, src, columns, n, row > 0);
    else
        Gather(out, src, columns, n);
}

bool ZoomedMode(uint32_t mode) {
    switch (mode) {
        case kCopy: case kLayerAlpha: case kPixelAlpha: case kBothAlpha: case kKey: case kKeyLayerAlpha:
        case kLighten: case kLightenLayer: case kLightenKey: case kDarken: case kDarkenLayer: case kDarkenBoth:
        case kDarkenKey:
            return true;
        default:
            return false;
    }
}

// The average of four samples, channel by channel, as the packed fields would give it.
inline U16x8 Average8(U16x8 a, U16x8 b, U16x8 c, U16x8 d) {
    const U16x8 r = (((a >> 11) + (b >> 11) + (c >> 11) + (d >> 11)) >> 2) << 11;
    const U16x8 g = ((((a >> 5) & 63) + ((b >> 5) & 63) + ((c >> 5) & 63) + ((d >> 5) & 63)) >> 2) << 5;
    const U16x8 bl = ((a & 31) + (b & 31) + (c & 31) + (d & 31) + 2) >> 2;
    return r | g | bl;
}

inline uint16_t Average(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    const uint32_t r = (((a & 0xF800) + (b & 0xF800) + (c & 0xF800) + (d & 0xF800) + 2) >> 2) & 0xF800;
    const uint32_t g = (((a & 0x7E0) + (b & 0x7E0) + (c & 0x7E0) + (d & 0x7E0) + 3) >> 2) & 0x7E0;
    const uint32_t bl = ((a & 0x1F) + (b & 0x1F) + (c & 0x1F) + (d & 0x1F) + 2) >> 2;
    return static_cast<uint16_t>(r | g | bl);
}

// Four samples per destination pixel: p1 and p2 on the sampled row, half a step apart; p3 and p4
// the same columns on the row half a step further down.
struct Samples {
    const uint16_t *p1, *p2, *p3, *p4;
    const uint8_t *a1, *a2, *a3, *a4;
};

template <uint32_t M>
void HighQualityRow(uint16_t* d, const Samples& s, int32_t n, uint32_t layer) {
    constexpr bool kLayer = (M & 1) != 0, kPixel = (M & 2) != 0;
    const U16x8 vl = Splat(static_cast<uint16_t>(layer));
    int32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const U16x8 p1 = Load8(s.p1 + k), p2 = Load8(s.p2 + k), p3 = Load8(s.p3 + k), p4 = Load8(s.p4 + k);
        const U16x8 vd = Load8(d + k);
        const U16x8 colour = Select(KeyMask(p2) | KeyMask(p3) | KeyMask(p4), p1, Average8(p1, p2, p3, p4));
        U16x8 out = colour;
        if constexpr (kLayer || kPixel) {
            U16x8 a = vl;
            if constexpr (kPixel) {
                a = (LoadAlpha8(s.a1 + k) + LoadAlpha8(s.a2 + k) + LoadAlpha8(s.a3 + k) + LoadAlpha8(s.a4 + k) + 2) >> 2;
                if constexpr (kLayer) a = (a * vl) >> 5;
            }
            out = Mix8(colour, vd, a);
        }
        Store8(d + k, Select(KeyMask(p1), vd, out));
    }
    for (; k < n; ++k) {
        const uint32_t p1 = s.p1[k], p2 = s.p2[k], p3 = s.p3[k], p4 = s.p4[k];
        if (p1 == kKeyColour) continue;
        const uint32_t colour =
            (p2 == kKeyColour || p3 == kKeyColour || p4 == kKeyColour) ? p1 : Average(p1, p2, p3, p4);
        uint32_t a = layer;
        if constexpr (kPixel) {
            a = (s.a1[k] + s.a2[k] + s.a3[k] + s.a4[k] + 2) >> 2;
            if constexpr (kLayer) a = BothAlpha(a, layer);
        }
        d[k] = (kLayer || kPixel) ? Mix(colour, d[k], a) : static_cast<uint16_t>(colour);
    }
}

}  // namespace

void BlitSpriteZoomed(const DrawTarget& target, Sprite& sprite, const SpriteClip& clip) {
    const Bitmap* image = sprite.GetBitmap();
    if (!image || image->IsRle()) return;
    const uint32_t mode = BlendMode(sprite, image->alpha != nullptr);
    if (!ZoomedMode(mode)) return;
    Zoom z;
    if (!SetUp(sprite, clip, z)) return;
    const RowFunction blend = BlendRowFor(mode);
    const bool pixelAlpha = (mode & SpriteFlags::ALPHA_PIXEL) != 0;
    const uint32_t layer = std::min<uint32_t>(sprite.alpha, 32);

    int32_t columns[kChunk];
    uint16_t pixels[kChunk];
    uint8_t alpha[kChunk];
    const int32_t width = z.area.x1 - z.area.x0;
    for (int32_t first = 0; first < width; first += kChunk) {
        const int32_t n = FillColumns(z, first, std::min(kChunk, width - first), 0, false, columns);
        if (n <= 0) break;
        int32_t gathered = -1;
        for (int32_t j = 0; j < z.area.y1 - z.area.y0; ++j) {
            const int32_t row = SourceRow(z, j);
            if (row >= z.frame.height) break;
            uint16_t* d = target.PixelAt(z.area.x0 + first, z.area.y0 + j);
            // Sprites shown smaller never sample a row twice: an opaque copy gathers in place.
            if (mode == kCopy && z.step >= 1024) {
                GatherSamples(d, z, row, columns, n);
                continue;
            }
            // Enlarged sprites sample a source row for several rows in a row: gather it once.
            if (row != gathered) {
                GatherSamples(pixels, z, row, columns, n);
                if (pixelAlpha) Gather(alpha, z.frame.alpha + static_cast<intptr_t>(row) * z.frame.stride, columns, n);
                gathered = row;
            }
            blend(d, pixels, alpha, n, layer);
        }
    }
}

void BlitSpriteZoomedHQ(const DrawTarget& target, Sprite& sprite, const SpriteClip& clip) {
    const Bitmap* image = sprite.GetBitmap();
    if (!image || image->IsRle()) return;
    const uint32_t mode = BlendMode(sprite, image->alpha != nullptr);
    void (*rowFn)(uint16_t*, const Samples&, int32_t, uint32_t);
    switch (mode) {
        case kKey: rowFn = HighQualityRow<kKey>; break;
        case kKeyLayerAlpha: rowFn = HighQualityRow<kKeyLayerAlpha>; break;
        case kKeyPixelAlpha: rowFn = HighQualityRow<kKeyPixelAlpha>; break;
        case kKeyBothAlpha: rowFn = HighQualityRow<kKeyBothAlpha>; break;
        default: return;
    }
    Zoom z;
    if (!SetUp(sprite, clip, z)) return;
    const uint32_t layer = std::min<uint32_t>(sprite.alpha, 32);
    const bool pixelAlpha = (mode & SpriteFlags::ALPHA_PIXEL) != 0;
    // The second pair of samples lies half a step further down, within the frame.
    const int32_t rowsDown = static_cast<int32_t>(z.step >> 11);

    int32_t first[kChunk], second[kChunk];
    uint16_t p[4][kChunk];
    uint8_t a[4][kChunk];
    const int32_t width = z.area.x1 - z.area.x0;
    for (int32_t start = 0; start < width; start += kChunk) {
        const int32_t n = FillColumns(z, start, std::min(kChunk, width - start), 0, false, first);
        if (n <= 0) break;
        FillColumns(z, start, n, z.step / 2, true, second);
        for (int32_t j = 0; j < z.area.y1 - z.area.y0; ++j) {
            const int32_t row = SourceRow(z, j);
            if (row >= z.frame.height) break;
            const int32_t row2 = std::min(row + rowsDown, z.frame.height - 1);
            const uint16_t* s1 = z.frame.pixels + static_cast<intptr_t>(row) * z.frame.stride;
            const uint16_t* s2 = z.frame.pixels + static_cast<intptr_t>(row2) * z.frame.stride;
            Gather(p[0], s1, first, n);
            Gather(p[1], s1, second, n);
            if (row2 != row) {
                Gather(p[2], s2, first, n);
                Gather(p[3], s2, second, n);
            }
            Samples s{p[0], p[1], row2 != row ? p[2] : p[0], row2 != row ? p[3] : p[1],
                      a[0], a[1], row2 != row ? a[2] : a[0], row2 != row ? a[3] : a[1]};
            if (pixelAlpha) {
                const uint8_t* b1 = z.frame.alpha + static_cast<intptr_t>(row) * z.frame.stride;
                const uint8_t* b2 = z.frame.alpha + static_cast<intptr_t>(row2) * z.frame.stride;
                Gather(a[0], b1, first, n);
                Gather(a[1], b1, second, n);
                if (row2 != row) {
                    Gather(a[2], b2, first, n);
                    Gather(a[3], b2, second, n);
                }
            }
            rowFn(target.PixelAt(z.area.x0 + start, z.area.y0 + j), s, n, layer);
        }
    }
}
