#include "device/display.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/core/cpu_features.h"
#include "engine/screens/screen.h"
#include "device/doubled_present.h"

static_assert(std::endian::native == std::endian::little, "the paired 32-bit stores assume little-endian pixels");

int32_t FrameRotation = 1;
int32_t DisplayScale = 0;
int32_t RawFrameMode = 0;
host::RawFrameBufferInfo RawFrameInfo{};
uint16_t* ShadowFrame = nullptr;
host::DisplayProperties GapiProperties{};
int32_t GapiDeviceKind = 0;
int32_t RawPresentCount = 0;

namespace {

constexpr int32_t kFullFramePixels = 76800;      // 240 x 320 either way round
constexpr int32_t kRawRewritePeriod = 300;       // presents between full raw rewrites
constexpr int32_t kMaxRects = 30;                // more become one full-frame copy
constexpr int32_t kTile = 96;                    // turned copies go in tiles of this side
constexpr uint8_t kShadowOpenFill = 0x03;
constexpr uint8_t kShadowInvalidFill = 0x11;

// The shadow's fill bytes are not reliable markers: a frame pixel may hold the very same value.
// While this is set, the raw path writes every pixel of its rectangles whatever the shadow holds.
bool ShadowStale = false;

void InvalidateShadow() {
    if (!ShadowFrame) return;
    std::memset(ShadowFrame, kShadowInvalidFill, sizeof(uint16_t) * kFullFramePixels);
    ShadowStale = true;
}

inline uint16_t Load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }

inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

inline int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VORN_COPY_AVX2 1
#pragma GCC push_options
#pragma GCC target("avx2")
// n >= 32 bytes, 512 a step in 32-byte moves; the last move ends on the last byte.
void CopyBlocksAvx2(uint8_t* dest, const uint8_t* source, size_t n) {
#define VORN_MOVE(k) \
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + (k)), \
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + (k))))
#define VORN_MOVE128(k) VORN_MOVE(k); VORN_MOVE((k) + 32); VORN_MOVE((k) + 64); VORN_MOVE((k) + 96)
    for (; n >= 512; n -= 512, source += 512, dest += 512) {
        VORN_MOVE128(0);
        VORN_MOVE128(128);
        VORN_MOVE128(256);
        VORN_MOVE128(384);
    }
    for (; n >= 128; n -= 128, source += 128, dest += 128) {
        VORN_MOVE128(0);
    }
#undef VORN_MOVE128
#undef VORN_MOVE
    if (n > 0) {
        for (; n > 32; n -= 32, source += 32, dest += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + n - 32),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + n - 32)));
    }
    _mm256_zeroupper();
}
#pragma GCC pop_options
const bool CopyUseAvx2 = CpuHasAvx2();
#else
#define VORN_COPY_AVX2 0
#endif

// Frame-sized block copies in plain vector moves: the library's copy of such blocks may use
// string instructions, which instruction-count profiles report per byte.
void CopyBytes(uint8_t* dest, const uint8_t* source, size_t n) {
#if VORN_COPY_AVX2
    if (CopyUseAvx2 && n >= 32) {
        CopyBlocksAvx2(dest, source, n);
        return;
    }
#endif
#if defined(__SSE2__)
    for (; n >= 64; n -= 64, source += 64, dest += 64) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 32));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 48));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 16), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 32), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + 48), d);
    }
    // What is left of 16 bytes or more: 16-byte blocks, the last one ending on the last byte.
    if (n >= 16) {
        for (; n > 16; n -= 16, source += 16, dest += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + n - 16),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + n - 16)));
        return;
    }
#endif
    std::memcpy(dest, source, n);
}

// Lowest address of an n-pixel run that starts at p and moves step bytes per pixel.
inline uint8_t* RunLow(uint8_t* p, int32_t step, int32_t n) {
    return step < 0 ? p + static_cast<ptrdiff_t>(n - 1) * step : p;
}

// Walks over the rectangle's own pixels: (0, 0) is the rectangle's top-left corner.
struct LocalWalk {
    uint8_t* p;
    ptrdiff_t xs;
    ptrdiff_t ys;
};

LocalWalk Localise(const SurfaceWalk& w, const Rect& r) {
    return {w.origin + static_cast<ptrdiff_t>(r.left) * w.xStep + static_cast<ptrdiff_t>(r.top) * w.yStep, w.xStep,
            w.yStep};
}

void FlipX(LocalWalk& w, int32_t width) {
    w.p += (width - 1) * w.xs;
    w.xs = -w.xs;
}

void FlipY(LocalWalk& w, int32_t height) {
    w.p += (height - 1) * w.ys;
    w.ys = -w.ys;
}

void CopyPixels(const LocalWalk& s, const LocalWalk& d, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* sp = s.p + y * s.ys + x0 * s.xs;
        uint8_t* dp = d.p + y * d.ys + x0 * d.xs;
        for (int32_t x = x0; x < x1; ++x, sp += s.xs, dp += d.xs) Store16(dp, Load16(sp));
    }
}

// Per-pixel copy in tiles, so that reads that cross source rows stay close together.
void TiledCopy(const LocalWalk& s, const LocalWalk& d, int32_t w, int32_t h) {
    for (int32_t ty = 0; ty < h; ty += kTile) {
        for (int32_t tx = 0; tx < w; tx += kTile) {
            CopyPixels(s, d, tx, ty, std::min(tx + kTile, w), std::min(ty + kTile, h));
        }
    }
}

// Turns 8 runs of 8 pixels (run i at s + i * sOuter) into 8 runs across them (run k at
// d + k * dOuter holds pixel k of every source run).
inline void Transpose8x8(const uint8_t* s, ptrdiff_t sOuter, uint8_t* d, ptrdiff_t dOuter) {
#if defined(__SSE2__)
    auto load = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * sOuter)); };
    __m128i a0 = load(0), a1 = load(1), a2 = load(2), a3 = load(3);
    __m128i a4 = load(4), a5 = load(5), a6 = load(6), a7 = load(7);
    __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
    __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
    __m128i b4 = _mm_unpacklo_epi16(a4, a5), b5 = _mm_unpackhi_epi16(a4, a5);
    __m128i b6 = _mm_unpacklo_epi16(a6, a7), b7 = _mm_unpackhi_epi16(a6, a7);
    __m128i c0 = _mm_unpacklo_epi32(b0, b2), c1 = _mm_unpackhi_epi32(b0, b2);
    __m128i c2 = _mm_unpacklo_epi32(b1, b3), c3 = _mm_unpackhi_epi32(b1, b3);
    __m128i c4 = _mm_unpacklo_epi32(b4, b6), c5 = _mm_unpackhi_epi32(b4, b6);
    __m128i c6 = _mm_unpacklo_epi32(b5, b7), c7 = _mm_unpackhi_epi32(b5, b7);
    auto store = [&](int k, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k * dOuter), v); };
    store(0, _mm_unpacklo_epi64(c0, c4));
    store(1, _mm_unpackhi_epi64(c0, c4));
    store(2, _mm_unpacklo_epi64(c1, c5));
    store(3, _mm_unpackhi_epi64(c1, c5));
    store(4, _mm_unpacklo_epi64(c2, c6));
    store(5, _mm_unpackhi_epi64(c2, c6));
    store(6, _mm_unpacklo_epi64(c3, c7));
    store(7, _mm_unpackhi_epi64(c3, c7));
#else
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 8; ++k) Store16(d + k * dOuter + 2 * i, Load16(s + i * sOuter + 2 * k));
    }
#endif
}

// A quarter-turned copy: the source is contiguous along the destination's y (source y step 2)
// and the destination along its x (destination x step 2), or the other way round.
void TurnedCopy(const LocalWalk& s, const LocalWalk& d, int32_t w, int32_t h, bool sourceRunsAlongY) {
    for (int32_t ty = 0; ty < h; ty += kTile) {
        int32_t th = std::min(kTile, h - ty);
        for (int32_t tx = 0; tx < w; tx += kTile) {
            int32_t tw = std::min(kTile, w - tx);
            int32_t bw = tw & ~7;
            int32_t bh = th & ~7;
            for (int32_t y = ty; y < ty + bh; y += 8) {
                for (int32_t x = tx; x < tx + bw; x += 8) {
                    const uint8_t* sp = s.p + x * s.xs + y * s.ys;
                    uint8_t* dp = d.p + x * d.xs + y * d.ys;
                    if (sourceRunsAlongY) {
                        Transpose8x8(sp, s.xs, dp, d.ys);
                    } else {
                        Transpose8x8(sp, s.ys, dp, d.xs);
                    }
                }
            }
            CopyPixels(s, d, tx + bw, ty, tx + tw, ty + th);
            CopyPixels(s, d, tx, ty + bh, tx + bw, ty + th);
        }
    }
}

}  // namespace

void RotateFrame240x320(const uint16_t* source, uint8_t* dest) {
    // Two source rows at a time: their pixels of one column are neighbours on the screen and go
    // as one 32-bit word, row r in the upper half.
    for (int32_t r = 0; r < 320; r += 2) {
        const uint16_t* upper = source + r * 240;
        const uint16_t* lower = upper + 240;
        uint8_t* d = dest - 2 * r - 2;
#if defined(__SSE2__)
        // Eight columns a step: interleaving the rows builds the eight words at once.
        for (int32_t x = 0; x < 240; x += 8, d += 8 * 640) {
            __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
            __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
            __m128i words[2] = {_mm_unpacklo_epi16(l, u), _mm_unpackhi_epi16(l, u)};
            for (int half = 0; half < 2; ++half) {
                __m128i v = words[half];
                uint8_t* p = d + half * 4 * 640;
                Store32(p, static_cast<uint32_t>(_mm_cvtsi128_si32(v)));
                Store32(p + 640, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 1))));
                Store32(p + 2 * 640, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 2))));
                Store32(p + 3 * 640, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 3))));
            }
        }
#else
        for (int32_t x = 0; x < 240; x += 3) {
            Store32(d + 640 * x, static_cast<uint32_t>(upper[x]) << 16 | lower[x]);
            Store32(d + 640 * (x + 1), static_cast<uint32_t>(upper[x + 1]) << 16 | lower[x + 1]);
            Store32(d + 640 * (x + 2), static_cast<uint32_t>(upper[x + 2]) << 16 | lower[x + 2]);
        }
#endif
    }
}

void CopySurfaceRect(const SurfaceWalk& source, const SurfaceWalk& dest, const Rect& rect, bool wholeFrame) {
    if (rect.IsEmpty()) return;
    const int32_t w = rect.Width();
    const int32_t h = rect.Height();
    const int32_t sx = source.xStep, sy = source.yStep, dx = dest.xStep, dy = dest.yStep;
    LocalWalk s = Localise(source, rect);
    LocalWalk d = Localise(dest, rect);
    const size_t rowBytes = sizeof(uint16_t) * static_cast<size_t>(w);
    const size_t columnBytes = sizeof(uint16_t) * static_cast<size_t>(h);

    if (sx == dx && sy == dy) {
        // One block when the rectangle fills its memory without gaps on both sides.
        bool rowsTouch = Abs(sx) == 2 && Abs(sy) == 2 * w;
        bool columnsTouch = Abs(sy) == 2 && Abs(sx) == 2 * h;
        if (rowsTouch || columnsTouch) {
            uint8_t* low = RunLow(RunLow(d.p, sx, w), sy, h);
            const uint8_t* sourceLow = RunLow(RunLow(s.p, sx, w), sy, h);
            CopyBytes(low, sourceLow, rowBytes * static_cast<size_t>(h));
            return;
        }
    }
    if (sx == dx && Abs(sx) == 2) {
        for (int32_t y = 0; y < h; ++y) {
            CopyBytes(RunLow(d.p + y * d.ys, sx, w), RunLow(s.p + y * s.ys, sx, w), rowBytes);
        }
        return;
    }
    if (sy == dy && Abs(sy) == 2) {
        for (int32_t x = 0; x < w; ++x) {
            CopyBytes(RunLow(d.p + x * d.xs, sy, h), RunLow(s.p + x * s.xs, sy, h), columnBytes);
        }
        return;
    }
    if (sx == 2 && sy == 480 && dx == 640 && dy == -2 && wholeFrame && rect == Rect{0, 0, 240, 320}) {
        RotateFrame240x320(reinterpret_cast<const uint16_t*>(s.p), d.p);
        return;
    }
    if (Abs(sy) == 2 && Abs(dx) == 2) {
        // Mirroring both sides along an axis keeps the pixel pairing, so the runs can be made
        // to go forwards.
        if (dx < 0) {
            FlipX(s, w);
            FlipX(d, w);
        }
        if (s.ys < 0) {
            FlipY(s, h);
            FlipY(d, h);
        }
        TurnedCopy(s, d, w, h, true);
        return;
    }
    if (Abs(sx) == 2 && Abs(dy) == 2) {
        if (sx < 0) {
            FlipX(s, w);
            FlipX(d, w);
        }
        if (d.ys < 0) {
            FlipY(s, h);
            FlipY(d, h);
        }
        TurnedCopy(s, d, w, h, false);
        return;
    }
    TiledCopy(s, d, w, h);
}

// ---------------------------------------------------------------------------------------------

Display::~Display() {
    if (open_) Close();
    MemoryManager::Free(backBuffer);
    backBuffer = nullptr;
}

Display* Display::Open(int32_t rotation, int32_t frameWidth, int32_t frameHeight) {
    FrameRotation = rotation;

    RawFrameInfo = host::RawFrameBufferInfo{};
    if (!host::GetRawFrameBuffer(RawFrameInfo)) RawFrameInfo = host::RawFrameBufferInfo{};
    RawFrameMode = 0;
    RawPresentCount = 0;
    MemoryManager::Free(ShadowFrame);
    ShadowFrame = nullptr;
    ShadowStale = false;
    const int32_t pixels = frameWidth * frameHeight;
    if (RawFrameInfo.width == 480) {
        RawFrameMode = 1;
        if (pixels == kFullFramePixels) {
            ShadowFrame = static_cast<uint16_t*>(MemoryManager::Alloc(pixels * 2));
            std::memset(ShadowFrame, kShadowOpenFill, sizeof(uint16_t) * pixels);
            ShadowStale = true;
        }
    }

    const int32_t screenWidth = host::ScreenWidth();
    const int32_t screenHeight = host::ScreenHeight();
    DisplayScale = (screenWidth == 2 * frameWidth && screenHeight == 2 * frameHeight) ||
                   (screenWidth == 2 * frameHeight && screenHeight == 2 * frameWidth);

    // The devices that needed a fixed frame address or forced properties cannot be reached
    // here; every device takes the ordinary path.
    GapiDeviceKind = 0;
    GapiProperties = host::DisplayProperties{};
    if (!RawFrameMode) {
        GapiProperties = host::GetDisplayProperties();
        host::OpenDisplay(MainWindow);
    }

    width = frameWidth;
    height = frameHeight;
    bitsPerPixel = 16;
    xPitch = 2;
    yPitch = frameWidth * 2;
    MemoryManager::Free(backBuffer);
    backBuffer = static_cast<uint16_t*>(MemoryManager::Alloc(pixels * 2));
    std::memset(backBuffer, 0, sizeof(uint16_t) * pixels);
    host::SetWindowPos(MainWindow, 0, 0, screenWidth, screenHeight);
    open_ = true;
    return this;
}

void Display::Close() {
    if (!open_) return;
    if (!RawFrameMode) host::CloseDisplay();
    MemoryManager::Free(ShadowFrame);
    ShadowFrame = nullptr;
    ShadowStale = false;
    open_ = false;
}

Display* CreateDisplay() {
    Display* display = new Display;
#if VORN_LANDSCAPE
    return display->Open(4, 320, 240);
#else
    return display->Open(1, 240, 320);
#endif
}

void Display::InvalidateAll() {
    if (CurrentScreen) CurrentScreen->dirtyGrid.MarkAll();
    if (RawFrameMode) InvalidateShadow();
}

namespace {

// How the frame lies on the screen for one rotation: the walk over the back buffer in screen
// order, where a frame rectangle lands, and where the doubled raw path starts a rectangle.
struct FrameTurn {
    int32_t rotation;  // 1, 2 or 4
    int32_t width;     // frame size
    int32_t height;

    SurfaceWalk Source(uint8_t* pixels, int32_t xPitch, int32_t yPitch) const {
        switch (rotation) {
        case 2: return {16, yPitch, -xPitch, pixels + static_cast<ptrdiff_t>(width - 1) * xPitch};
        case 4: return {16, -yPitch, xPitch, pixels + static_cast<ptrdiff_t>(height - 1) * yPitch};
        default: return {16, xPitch, yPitch, pixels};
        }
    }

    Rect Turned(const Rect& r) const {
        switch (rotation) {
        case 2: return {r.top, width - r.right, r.bottom, width - r.left};
        case 4: return {height - r.bottom, r.left, height - r.top, r.right};
        default: return r;
        }
    }

    // Screen pixel of the rectangle's first frame pixel, and the steps between the doubled
    // positions of neighbouring frame pixels along a row and between rows.
    void DoubledWalk(const Rect& r, ptrdiff_t xs2, ptrdiff_t ys2, int32_t& sx, int32_t& sy, ptrdiff_t& step,
                     ptrdiff_t& rowStep) const {
        switch (rotation) {
        case 2: sx = r.top, sy = width - 1 - r.left, step = -ys2, rowStep = xs2; break;
        case 4: sx = height - 1 - r.top, sy = r.left, step = ys2, rowStep = -xs2; break;
        default: sx = r.left, sy = r.top, step = xs2, rowStep = ys2; break;
        }
    }
};

// The screen's side of the copy: the raw frame buffer or the display device.
struct ScreenSide {
    SurfaceWalk walk;
    Rect bounds;
};

ScreenSide ScreenSideAt(uint8_t* screen) {
    if (RawFrameMode)
        return {{16, RawFrameInfo.xStride, RawFrameInfo.yStride, screen}, {0, 0, RawFrameInfo.width, RawFrameInfo.height}};
    return {{16, GapiProperties.xPitch, GapiProperties.yPitch, screen},
            {0, 0, static_cast<int32_t>(GapiProperties.width), static_cast<int32_t>(GapiProperties.height)}};
}

// The rectangles of this present: a grid dirty past the limit (a third of the frame unturned,
// two thirds turned), a periodic raw rewrite and too many rectangles all become the whole frame.
void ChooseRects(DirtyGrid& grid, const FrameTurn& turn, const Rect& clip, RectList& list) {
    const int64_t area = static_cast<int64_t>(turn.width) * turn.height;
    const int64_t limit = turn.rotation == 1 ? area / 3 : 2 * area / 3;
    if (grid.DirtyArea() > limit) grid.MarkAll();

    if (RawFrameMode && ShadowFrame) {
        ++RawPresentCount;
        if (RawPresentCount % kRawRewritePeriod == 0) {
            InvalidateShadow();
            grid.MarkAll();
        }
    }

    grid.BuildRects(list, clip);
    if (list.count > kMaxRects) {
        list.Free();
        grid.MarkAll();
        grid.BuildRects(list, clip);
    }
}

// Whether every frame pixel becomes 2 x 2 raw pixels: the raw buffer holds the turned frame
// twice over.
bool Doubling(const FrameTurn& turn, const Rect& device) {
    const int32_t turnedWidth = turn.rotation == 1 ? turn.width : turn.height;
    const int32_t turnedHeight = turn.rotation == 1 ? turn.height : turn.width;
    return RawFrameMode && ((turn.rotation == 1 && turn.width == 240) || (turn.rotation != 1 && turn.width == 320)) &&
           device.right >= 2 * turnedWidth && device.bottom >= 2 * turnedHeight;
}

// True when the shadow within r now holds the frame.
bool PresentDoubled(const Display& display, const FrameTurn& turn, const Rect& r, uint8_t* screen) {
    const ptrdiff_t xs2 = 2 * static_cast<ptrdiff_t>(RawFrameInfo.xStride);
    const ptrdiff_t ys2 = 2 * static_cast<ptrdiff_t>(RawFrameInfo.yStride);
    int32_t sx, sy;
    DoubledTarget to;
    turn.DoubledWalk(r, xs2, ys2, sx, sy, to.step, to.rowStep);
    to.first = screen + sx * xs2 + sy * ys2;
    to.xStride = RawFrameInfo.xStride;
    to.yStride = RawFrameInfo.yStride;
    uint16_t* shadow = ShadowFrame && !ShadowStale ? ShadowFrame : nullptr;
    return WriteDoubledRect(display.backBuffer, shadow, display.width, r, to);
}

}  // namespace

void Display::Present(DirtyGrid& grid) {
    const FrameTurn turn{FrameRotation == 2 || FrameRotation == 4 ? FrameRotation : 1, width, height};
    const Rect clip{0, 0, width, height};

    uint8_t* screen = RawFrameMode ? RawFrameInfo.framePointer : host::BeginDraw();
    if (!screen) {
        // Nothing reached the screen: keep everything dirty for the next present.
        grid.MarkAll();
        return;
    }
    const SurfaceWalk source = turn.Source(reinterpret_cast<uint8_t*>(backBuffer), xPitch, yPitch);
    const ScreenSide dest = ScreenSideAt(screen);

    RectList list;
    ChooseRects(grid, turn, clip, list);
    const bool wholeFrame = list.count == 1 && list.data[0].right == width && list.data[0].bottom == height;
    const bool doubling = Doubling(turn, dest.bounds);
    // A whole frame written over a shadow that the writes kept up needs no copy into it after.
    bool shadowKept = doubling && wholeFrame;
    for (int32_t i = 0; i < list.count; ++i) {
        const Rect& r = list.data[i];
        if (r.IsEmpty()) continue;
        if (doubling)
            shadowKept = PresentDoubled(*this, turn, r, screen) && shadowKept;
        else
            CopySurfaceRect(source, dest.walk, IntersectRect(turn.Turned(r), dest.bounds), wholeFrame);
    }

    grid.Reset(clip);
    if (!RawFrameMode) host::EndDraw();
    if (ShadowFrame && !shadowKept) {
        CopyBytes(reinterpret_cast<uint8_t*>(ShadowFrame), reinterpret_cast<const uint8_t*>(backBuffer),
                  sizeof(uint16_t) * static_cast<size_t>(width) * static_cast<size_t>(height));
        ShadowStale = false;
    }
    list.Free();
}
