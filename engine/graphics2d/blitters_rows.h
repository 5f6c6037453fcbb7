// Row kernels of the blend modes, shared by the unscaled and zoomed blitters: eight pixels at a
// time, the rest one by one, each mode its own loop.
#pragma once

#include <cstdint>

#include "engine/graphics2d/blitters_pixel.h"

namespace blit {

// Blends n source pixels (with their alpha, when the mode reads pixel alpha) into d.
using RowFunction = void (*)(uint16_t* d, const uint16_t* s, const uint8_t* alpha, int32_t n, uint32_t layer);

// The kernel of a mode the unscaled blitter knows, or null.
RowFunction BlendRowFor(uint32_t mode);

// Whether BlendRowFor hands out the AVX2 kernels of the copy, alpha and key modes: set at start where
// the processor has them; tests switch it off to hold the other kernels to the same results.
extern bool BlitUseAvx2;
bool BlitAvx2Available();

// FillRow on the AVX2 path where BlitUseAvx2 is set.
void FillSpan(uint16_t* d, uint16_t colour, int32_t n);

// out[k] = row[columns[k]] for k < n. The AVX2 path reads 32 bits a pixel: with readBefore the
// pixel before each sampled one (a row of the same image lies above), else the one after it.
void GatherRow(uint16_t* out, const uint16_t* row, const int32_t* columns, int32_t n, bool readBefore);

// One pixel of mode M, as the kernels do it eight at a time.
template <uint32_t M>
inline uint16_t BlendPixel(uint32_t s, uint32_t d, uint32_t pixelAlpha, uint32_t layer) {
    constexpr bool kKeyed = (M & 0x10) != 0, kLayer = (M & 1) != 0, kPixel = (M & 2) != 0;
    if (kKeyed && s == 0xF81F) return static_cast<uint16_t>(d);
    const uint32_t a = kLayer && kPixel ? BothAlpha(pixelAlpha, layer) : kPixel ? pixelAlpha : layer;
    if constexpr (M == kKeySemi) {
        return Semi(s, d);
    } else if constexpr ((M & 0x3000) != 0) {
        const uint32_t t = (kLayer || kPixel) ? Scale(s, a) : s;
        if (t == 0) return static_cast<uint16_t>(d);
        return (M & 0x1000) ? SatAdd(t, d) : SatSub(t, d);
    } else if constexpr (kLayer || kPixel) {
        return Mix(s, d, a);
    } else {
        return static_cast<uint16_t>(s);
    }
}

template <uint32_t M>
void BlendRow(uint16_t* d, const uint16_t* s, const uint8_t* pa, int32_t n, uint32_t layer) {
    constexpr bool kKeyed = (M & 0x10) != 0, kLayer = (M & 1) != 0, kPixel = (M & 2) != 0;
    if constexpr (M == kCopy) {
        CopyRow(d, s, n);
        return;
    }
    const U16x8 vl = Splat(static_cast<uint16_t>(layer));
    // Eight pixels from i; lanes set in `keep` are written back as they are.
    auto block = [&](int32_t i, U16x8 keep) {
        const U16x8 vs = Load8(s + i), vd = Load8(d + i);
        U16x8 a = vl;
        if constexpr (kPixel) a = kLayer ? (LoadAlpha8(pa + i) * vl) >> 5 : LoadAlpha8(pa + i);
        U16x8 out, leave = keep;
        if constexpr (M == kKeySemi) {
            out = ((vs >> 1) & 0x7BEF) + ((vd & 0xF7DF) >> 1);
        } else if constexpr ((M & 0x3000) != 0) {
            const U16x8 t = (kLayer || kPixel) ? Scale8(vs, a) : vs;
            leave |= reinterpret_cast<U16x8>(t == Splat(0));
            out = (M & 0x1000) ? SatAdd8(t, vd) : SatSub8(t, vd);
        } else if constexpr (kLayer || kPixel) {
            out = Mix8(vs, vd, a);
        } else {
            out = vs;
        }
        if constexpr (kKeyed) leave |= KeyMask(vs);
        Store8(d + i, Select(leave, vd, out));
    };
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) block(i, Splat(0));
    if (i == n) return;
    if (n >= 8) {
        // The rest as one block over the row's last eight pixels, keeping the lanes already drawn.
        const U16x8 lanes{0, 1, 2, 3, 4, 5, 6, 7};
        block(n - 8, reinterpret_cast<U16x8>(lanes < Splat(static_cast<uint16_t>(i - (n - 8)))));
        return;
    }
    for (; i < n; ++i) d[i] = BlendPixel<M>(s[i], d[i], kPixel ? pa[i] : 32u, layer);
}

}  // namespace blit
