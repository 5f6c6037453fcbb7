// Run-length sprites drawn straight from their coded rows: transparent runs are passed over,
// colour runs filled with one colour (or one blend set-up), single codes looked up in the
// palette. Transparency lives in the codes, so the colour key plays no part. The reader has
// checked every row, so a walk that stops at the drawn area's right edge never leaves its row.
#include <algorithm>

#include "engine/graphics2d/blitters_pixel.h"

namespace {

using namespace blit;

// Runs are filled with stores that may overlap inside the run, so no run ends pixel by pixel.
inline __attribute__((always_inline)) void Fill(uint16_t* d, int32_t n, uint16_t colour) {
    if (n >= 8) {
        const U16x8 v = Splat(colour);
        Store8(d, v);
        for (int32_t i = 8; i + 8 < n; i += 8) Store8(d + i, v);
        Store8(d + n - 8, v);
    } else if (n >= 4) {
        const uint64_t q = colour * 0x0001000100010001ull;
        std::memcpy(d, &q, 8);
        std::memcpy(d + n - 4, &q, 8);
    } else if (n >= 2) {
        const uint32_t q = colour * 0x00010001u;
        std::memcpy(d, &q, 4);
        std::memcpy(d + n - 2, &q, 4);
    } else if (n == 1) {
        *d = colour;
    }
}

// Painters hold what a run needs by value, so the walk keeps it in registers.
struct CopyPainter {
    const uint16_t* palette;
    void Run(uint16_t* d, int32_t n, uint32_t entry) const { Fill(d, n, palette[entry]); }
    void Pixel(uint16_t* d, uint32_t entry) const { *d = palette[entry]; }
};

// Mix with one alpha per entry: the layer alpha, the entry's alpha byte, or both.
template <bool kLayer, bool kPixel>
struct MixPainter {
    const uint16_t* palette;
    const uint8_t* alphaBytes;
    uint32_t layer;
    uint32_t Alpha(uint32_t entry) const {
        if (kLayer && kPixel) return BothAlpha(alphaBytes[entry], layer);
        return kPixel ? alphaBytes[entry] : layer;
    }
    void Run(uint16_t* d, int32_t n, uint32_t entry) const {
        const uint32_t a = Alpha(entry), s = palette[entry];
        if (a >= 32) {
            Fill(d, n, static_cast<uint16_t>(s));
        } else if (a > 0) {
            int32_t i = 0;
            const U16x8 vs = Splat(static_cast<uint16_t>(s)), va = Splat(static_cast<uint16_t>(a));
            for (; i + 8 <= n; i += 8) Store8(d + i, MixProducts8(vs, Load8(d + i), va));
            const uint32_t xs = ((s | s << 16) & kSpread) * a, ia = 32 - a;
            for (; i < n; ++i) {
                const uint32_t xd = (d[i] | static_cast<uint32_t>(d[i]) << 16) & kSpread;
                const uint32_t x = ((xs + xd * ia) >> 5) & kSpread;
                d[i] = static_cast<uint16_t>(x | x >> 16);
            }
        }
    }
    void Pixel(uint16_t* d, uint32_t entry) const { *d = Mix(palette[entry], *d, Alpha(entry)); }
};

template <bool kLighten>
struct SaturatePainter {
    const uint16_t* palette;
    void Run(uint16_t* d, int32_t n, uint32_t entry) const {
        const uint32_t s = palette[entry];
        if (s == 0) return;
        int32_t i = 0;
        const U16x8 vs = Splat(static_cast<uint16_t>(s));
        for (; i + 8 <= n; i += 8) Store8(d + i, kLighten ? SatAdd8(vs, Load8(d + i)) : SatSub8(vs, Load8(d + i)));
        for (; i < n; ++i) d[i] = kLighten ? SatAdd(s, d[i]) : SatSub(s, d[i]);
    }
    void Pixel(uint16_t* d, uint32_t entry) const {
        const uint32_t s = palette[entry];
        if (s) *d = kLighten ? SatAdd(s, *d) : SatSub(s, *d);
    }
};

struct RowWalk {
    const DrawTarget& target;
    const Bitmap& image;
    int32_t x0, x1;        // drawn columns
    int32_t need;          // pixels of the row left of the drawn area
    int32_t firstRow;      // the frame's first row, in recorded rows
    int64_t top;
};

// One coded row. S is the pixel size of a stored pixel (2 for a doubled image).
template <int32_t S, class Painter>
void WalkRow(const RowWalk& w, int32_t y, const Painter paint) {
    const int32_t frameRow = static_cast<int32_t>(y - w.top);
    const uint8_t* c = w.image.RowCodes((w.firstRow + frameRow) / S);
    uint16_t* d = w.target.PixelAt(w.x0, y);
    const int32_t end = w.x1 - w.x0;

    // Codes left of the drawn area; the one that reaches into it is drawn from its edge on.
    int32_t p = -w.need;
    while (p < 0) {
        const uint32_t code = *c++;
        uint32_t entry = code;
        int32_t count = S;
        bool colour = code != 0;
        if (code == 254) {
            entry = c[0];
            count = c[1] * S;
            c += 2;
        } else if (code == 255) {
            count = c[0] * S;
            c += 1;
            colour = false;
        }
        p += count;
        if (p > 0 && colour) paint.Run(d, std::min(p, end), entry);
    }
    while (p < end) {
        const uint32_t code = *c;
        if (code == 254) {
            const int32_t count = c[2] * S;
            paint.Run(d + p, std::min(count, end - p), c[1]);
            c += 3;
            p += count;
        } else if (code - 1 < 253) {
            if (S == 1)
                paint.Pixel(d + p, code);
            else
                paint.Run(d + p, std::min(S, end - p), code);
            c += 1;
            p += S;
        } else if (code == 0) {
            c += 1;
            p += S;
        } else {
            p += c[1] * S;
            c += 2;
        }
    }
}

template <class Painter>
void WalkRows(const RowWalk& w, int32_t y0, int32_t y1, const Painter paint) {
    for (int32_t y = y0; y < y1; ++y) {
        if (w.image.Scale() == 2)
            WalkRow<2>(w, y, paint);
        else
            WalkRow<1>(w, y, paint);
    }
}

}  // namespace

void BlitRleSprite(const DrawTarget& target, Sprite& sprite, const SpriteClip& clip) {
    using namespace SpriteFlags;
    const Bitmap* image = sprite.GetBitmap();
    if (!image || !image->IsRle() || !image->rowOffsets || image->width <= 0) return;
    if (image->HasRleAlpha()) sprite.flags |= ALPHA_PIXEL;
    uint32_t mode = sprite.flags & kBlendMask & ~TRANS_COLOR;
    if (!image->HasRleAlpha()) mode &= ~ALPHA_PIXEL;

    Area area = PlaceSprite(sprite, clip, sprite.width, sprite.height);
    const int64_t firstRow = sprite.frameOffset / image->width;
    if (sprite.frameOffset < 0 || firstRow >= image->height) return;
    // Only the rows and columns the image holds are read.
    area.x1 = static_cast<int32_t>(std::min<int64_t>(area.x1, area.left + image->width));
    area.y1 = static_cast<int32_t>(std::min<int64_t>(area.y1, area.top + (image->height - firstRow)));
    if (area.Empty()) return;
    if (mode & BLT_DYNAMIC) mode = (mode & ~BLT_DYNAMIC) | DynamicChoice(target, area);

    const RowWalk walk{target, *image, area.x0, area.x1, static_cast<int32_t>(area.x0 - area.left),
                       static_cast<int32_t>(firstRow), area.top};
    const uint32_t layer = std::min<uint32_t>(sprite.alpha, 32);
    const uint16_t* palette = image->palette;
    const uint8_t* alphaBytes = image->body + 2 * image->paletteCount;
    switch (mode) {
        case kCopy:
            WalkRows(walk, area.y0, area.y1, CopyPainter{palette});
            break;
        case kLayerAlpha:
            if (layer == 0) break;
            if (layer == 32)
                WalkRows(walk, area.y0, area.y1, CopyPainter{palette});
            else
                WalkRows(walk, area.y0, area.y1, MixPainter<true, false>{palette, alphaBytes, layer});
            break;
        case kPixelAlpha:
            WalkRows(walk, area.y0, area.y1, MixPainter<false, true>{palette, alphaBytes, layer});
            break;
        case kBothAlpha:
            WalkRows(walk, area.y0, area.y1, MixPainter<true, true>{palette, alphaBytes, layer});
            break;
        case kLighten:
            WalkRows(walk, area.y0, area.y1, SaturatePainter<true>{palette});
            break;
        case kDarken:
            WalkRows(walk, area.y0, area.y1, SaturatePainter<false>{palette});
            break;
        default:
            break;
    }
}
