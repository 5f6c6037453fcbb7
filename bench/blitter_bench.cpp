// Every blit mode on a 64 x 64 sprite and on a whole 240 x 320 background, drawn into a 240 x 320
// frame. The counter ns_per_pixel is the time per drawn pixel.
//
// Each case also draws once between callgrind client requests (no-ops outside valgrind), so that
// `bench/blitter_callgrind.sh` can report exact instructions per drawn pixel; the dump's name
// carries the number of pixels drawn.
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
// The fallback still evaluates the dump name, so the name is built and counted as used even when
// callgrind is absent.
#define CALLGRIND_DUMP_STATS_AT(name) static_cast<void>(name)
#endif

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics2d/bitmap.h"
#include "engine/graphics2d/blitters.h"
#include "engine/graphics2d/sprite.h"
#include "tools/writers/rle_writer.h"

namespace {

using namespace SpriteFlags;

// Every Scene frame, draw target and clip use this size, and CoveredPixels caps its counts at 240
// x 320 = 76,800 pixels.
constexpr int32_t kFrameWidth = 240, kFrameHeight = 320;

// Picks which blit function Scene::Draw calls; each case pairs it with the matching RZ_ flag in
// Register.
enum class Blitter { Unscaled, Zoomed, HighQuality, RotoZoom };

// The tables leave name null; Register's add fills it with a pointer into a static string vector.
// A zoom of 1024 is scale one, as CoveredPixels' shift by 10 shows; rotation is passed to the
// sprite unchanged.
struct BlitCase {
    const char* name;
    Blitter blitter;
    uint32_t flags;
    bool runLength;
    bool background;  // the whole frame, else a 64 x 64 sprite
    int32_t zoom = 1024;
    int32_t rotation = 0;
};

// A multiplicative hash that wraps modulo 2^32; its high bits feed pixel noise, palette colours,
// run lengths and the frame's ground.
uint32_t Hash(uint32_t i) { return i * 2654435761u; }

// A disc of gradients on the key colour (a fifth of the square is key), with alpha rising from
// the rim; the background is a gradient without key.
Bitmap* PlainImage(int32_t w, int32_t h, bool disc) {
    Bitmap* b = Bitmap::Create(w, h, true);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // dx and dy are doubled offsets from the centre, so they stay integers. For a 64 x 64
            // square the test dx²+dy² < 4096 keeps the inscribed disc and leaves about 21% of the
            // corners as key.
            const int32_t dx = 2 * x - w + 1, dy = 2 * y - h + 1;
            const bool inside = !disc || dx * dx + dy * dy < w * h;
            const size_t i = static_cast<size_t>(y) * w + x;
            // Packs an x gradient into the top five bits, a y gradient into the next six and hash
            // noise into the low five. For example, x = 32 and w = 64 give 32*31/64 = 15 in the
            // top field.
            b->pixels[i] = inside ? static_cast<uint16_t>(((x * 31 / w) << 11) | ((y * 63 / h) << 5) | (Hash(i) >> 27))
                                  : kKeyColour;
            // Alpha inside the disc runs from 8 to 32 ((x+y)%25 is 0..24); key pixels get alpha 0.
            b->alpha[i] = static_cast<uint8_t>(inside ? 8 + (x + y) % 25 : 0);
        }
    }
    return b;
}

// Rows of colour runs one to sixteen pixels long (and transparent stretches around a sprite's
// disc), with or without alpha bytes.
Bitmap* RunLengthImage(int32_t w, int32_t h, bool disc, bool alphaBytes) {
    rlewriter::Image im;
    im.width = static_cast<uint16_t>(w);
    // A 256-entry palette; alpha bytes are added only when the caller asks, which Scene ties to
    // ALPHA_PIXEL.
    for (int i = 0; i < 256; ++i) {
        im.palette.push_back(static_cast<uint16_t>(Hash(i) >> 16));
        if (alphaBytes) im.alpha.push_back(static_cast<uint8_t>(4 + i % 29));
    }
    uint32_t seed = 7;
    for (int32_t y = 0; y < h; ++y) {
        std::vector<int> row;
        while (static_cast<int32_t>(row.size()) < w) {
            seed = Hash(seed + 1);
            // Run length is 1 plus the top four hash bits (1..16). The palette index is 1..250 and
            // never 0; -1 marks pixels outside the disc.
            const int length = 1 + static_cast<int>(seed >> 28);
            const int index = 1 + static_cast<int>((seed >> 8) % 250);
            // Runs are cut at the row's end, so each row holds exactly w entries.
            for (int k = 0; k < length && static_cast<int32_t>(row.size()) < w; ++k) {
                const int32_t x = static_cast<int32_t>(row.size());
                const int32_t dx = 2 * x - w + 1, dy = 2 * y - h + 1;
                row.push_back(!disc || dx * dx + dy * dy < w * h ? index : -1);
            }
        }
        im.rows.push_back(rlewriter::EncodeRow(row));
    }
    const std::string file = rlewriter::Write(im);
    return LoadBitmapFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 0);
}

struct Scene {
    // The frame buffer the draw target points into; it lives as long as the Scene.
    std::vector<uint16_t> frame = std::vector<uint16_t>(kFrameWidth * kFrameHeight);
    DrawTarget target;
    SpriteClip clip{0, 0, 0, 0, kFrameWidth, kFrameHeight};
    std::unique_ptr<Sprite> sprite = std::make_unique<Sprite>();

    explicit Scene(const BlitCase& c) {
        target.pixels = frame.data();
        // The pitch is in bytes: 240 pixels of two-byte uint16_t give 480.
        target.yPitch = kFrameWidth * 2;
        target.clip = Rect{0, 0, kFrameWidth, kFrameHeight};
        // Background cases cover the whole frame with no disc; sprite cases are 64 x 64 with a
        // keyed disc.
        const int32_t w = c.background ? kFrameWidth : 64, h = c.background ? kFrameHeight : 64;
        sprite->WrapBitmap(c.runLength ? RunLengthImage(w, h, !c.background, (c.flags & ALPHA_PIXEL) != 0)
                                       : PlainImage(w, h, !c.background));
        sprite->flags = c.flags;
        sprite->zoom = c.zoom;
        sprite->rotation = c.rotation;
        sprite->alpha = 20;
        // Rotozoom cases sit at the centre. Unscaled backgrounds keep the position Sprite starts
        // with.
        if (c.blitter == Blitter::RotoZoom) {
            sprite->x = kFrameWidth / 2;
            sprite->y = kFrameHeight / 2;
        } else if (!c.background) {
            sprite->x = 50;
            sprite->y = 70;
        } else if (c.blitter != Blitter::Unscaled) {
            // Zoomed from the middle of the frame outwards, so the whole frame is drawn.
            sprite->x = kFrameWidth / 2;
            sprite->y = kFrameHeight / 2;
            sprite->flags |= GRAB_CENTER;
        }
        // Starts the frame from hash noise, so blending modes read a varied destination.
        Ground();
    }

    void Ground() {
        // The ground is the same every time, so calling it after each untimed draw puts the frame
        // back to the state the constructor left.
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(Hash(static_cast<uint32_t>(i)) >> 16);
    }

    void Draw(Blitter b) {
        switch (b) {
            case Blitter::Unscaled:
                BlitSpriteUnscaled(target, *sprite, clip);
                break;
            case Blitter::Zoomed:
                BlitSpriteZoomed(target, *sprite, clip);
                break;
            case Blitter::HighQuality:
                BlitSpriteZoomedHQ(target, *sprite, clip);
                break;
            case Blitter::RotoZoom:
                BlitSpriteRotoZoomed(target, *sprite, clip);
                break;
        }
    }

    // Pixels the blitter covers: drawn once in an opaque form over a ground of one colour.
    int64_t CoveredPixels(const BlitCase& c) {
        // Scaled sizes round to the nearest pixel: 64*1536 = 98,304, plus 512, shifted right by 10
        // gives 96. For zoom 700 the result is 44. A 240-wide background at 1536 gives 360 and is
        // capped to 240.
        if (c.blitter != Blitter::RotoZoom) {
            const int64_t w = (static_cast<int64_t>(sprite->width) * sprite->zoom + 512) >> 10;
            const int64_t h = (static_cast<int64_t>(sprite->height) * sprite->zoom + 512) >> 10;
            // Unscaled cases count the whole rectangle, including key pixels.
            if (c.blitter == Blitter::Unscaled) return std::min<int64_t>(sprite->width * sprite->height, kFrameWidth * kFrameHeight);
            return std::min<int64_t>(w, kFrameWidth) * std::min<int64_t>(h, kFrameHeight);
        }
        // Rotation has no simple area. Every source pixel is set to 1 and drawn with key only onto
        // a zeroed frame, and the nonzero pixels are counted. The pixels, flags and ground are
        // then restored before anything is timed.
        Bitmap* image = sprite->GetBitmap();
        std::vector<uint16_t> saved(image->pixels, image->pixels + image->width * image->height);
        for (int32_t i = 0; i < image->width * image->height; ++i) image->pixels[i] = 1;
        const uint32_t flags = sprite->flags;
        sprite->flags = RZ_ROTOZOOMED | TRANS_COLOR;
        std::fill(frame.begin(), frame.end(), 0);
        Draw(c.blitter);
        int64_t count = 0;
        for (uint16_t p : frame) count += p != 0;
        sprite->flags = flags;
        std::copy(saved.begin(), saved.end(), image->pixels);
        Ground();
        return count;
    }
};

void BM_Blit(benchmark::State& state, BlitCase c) {
    Scene scene(c);
    const int64_t pixels = scene.CoveredPixels(c);
    // Static, so the callgrind draw runs only once per name, even when the library calls this
    // function again for the same case. The name carries the pixel count the script divides by.
    static std::vector<std::string> dumped;
    const std::string dumpName = std::string(c.name) + ":" + std::to_string(pixels);
    bool first = true;
    for (const std::string& d : dumped) first = first && d != dumpName;
    if (first) {
        dumped.push_back(dumpName);
        CALLGRIND_ZERO_STATS;
        scene.Draw(c.blitter);
        CALLGRIND_DUMP_STATS_AT(dumpName.c_str());
        // Undoes the untimed draw so the timed loop starts on the usual ground.
        scene.Ground();
    }
    for (auto _ : state) {
        scene.Draw(c.blitter);
        benchmark::DoNotOptimize(scene.frame.data());
        benchmark::ClobberMemory();
    }
    // A rate of pixels per second, inverted, gives the time per pixel.
    state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(pixels) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Mode {
    const char* name;
    uint32_t flags;
};

void Register() {
    // Each blitter's mode flags are ORed with its RZ_ flag when the case is built.
    static const Mode unscaled[] = {
        {"copy", 0x0},          {"key", 0x10},           {"layer_alpha", 0x1},    {"pixel_alpha", 0x2},
        {"both_alpha", 0x3},    {"key_layer", 0x11},     {"key_pixel", 0x12},     {"key_both", 0x13},
        {"semi", 0x34},         {"lighten", 0x1000},     {"lighten_layer", 0x1001}, {"lighten_key", 0x1010},
        {"darken", 0x2000},     {"darken_layer", 0x2001}, {"darken_both", 0x2003}, {"darken_key", 0x2010},
        {"dynamic_key", 0x4010},
    };
    static const Mode zoomed[] = {{"copy", 0x0}, {"key", 0x10}, {"layer_alpha", 0x1}, {"lighten", 0x1000}};
    static const Mode hq[] = {{"key", 0x10}, {"key_pixel", 0x12}};
    static const Mode roto[] = {{"key", 0x10}, {"lighten", 0x1000}};
    static const Mode rle[] = {{"copy", 0x0}, {"layer_alpha", 0x1}, {"pixel_alpha", 0x2}, {"lighten", 0x1000}};
    // Reserved so that push_back never reallocates: BlitCase keeps c_str() pointers into these
    // strings, and short strings store their characters inside the string object. Register adds 32
    // cases per size, 64 in all.
    static std::vector<std::string> names;
    names.reserve(200);
    auto add = [](const std::string& name, const BlitCase& c) {
        names.push_back(name);
        BlitCase k = c;
        k.name = names.back().c_str();
        benchmark::RegisterBenchmark(("Blit/" + name).c_str(), BM_Blit, k);
    };
    for (bool background : {false, true}) {
        const std::string size = background ? "240x320" : "64x64";
        for (const Mode& m : unscaled)
            add("unscaled_" + std::string(m.name) + "_" + size, {nullptr, Blitter::Unscaled, m.flags, false, background});
        for (const Mode& m : zoomed)
            add("zoomed1536_" + std::string(m.name) + "_" + size,
                {nullptr, Blitter::Zoomed, m.flags | RZ_ZOOMED, false, background, 1536});
        // Only modes with flags up to 0x10 (copy, key and layer_alpha) get a shrinking case;
        // lighten is skipped.
        for (const Mode& m : zoomed)
            if (m.flags <= 0x10)
                add("zoomed700_" + std::string(m.name) + "_" + size,
                    {nullptr, Blitter::Zoomed, m.flags | RZ_ZOOMED, false, background, 700});
        for (const Mode& m : hq)
            add("hq1536_" + std::string(m.name) + "_" + size,
                {nullptr, Blitter::HighQuality, m.flags | RZ_HQZOOMED, false, background, 1536});
        for (const Mode& m : roto)
            add("rotozoom30_" + std::string(m.name) + "_" + size,
                {nullptr, Blitter::RotoZoom, m.flags | RZ_ROTOZOOMED, false, background, 1024, 30 << 16});
        for (const Mode& m : rle)
            add("rle_" + std::string(m.name) + "_" + size, {nullptr, Blitter::Unscaled, m.flags, true, background});
    }
}

// Registers every case during static initialisation, before the benchmarks run; the value itself
// is unused.
const int registered = (Register(), 0);

}  // namespace
