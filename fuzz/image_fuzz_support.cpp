// Drawing helpers of the image fuzzers, and what they link in place of the rest of the program
// (beside plain_memory.cpp): a file system without files, since the fuzzers hand the readers
// their bytes, and a fatal report that never comes (no image is fetched).
#include "fuzz/image_fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/memory_manager.h"
#include "engine/core/paths.h"
#include "engine/graphics2d/blitters.h"

namespace image_fuzz {

// Any broken rule aborts the process, which the fuzzer records as a crash together with the input
// that caused it.
void Check(bool condition) {
    if (!condition) std::abort();
}

// Stores the pixel sum so the reads that produced it stay in the program.
volatile uint32_t Sink = 0;

// The image must be plain rather than RLE, with a positive size and pixels. Multiplying width by
// height in 64 bits keeps a large image's pixel count from overflowing. Alpha values must stay
// within 0..32.
void CheckPlainImage(Bitmap& image) {
    Check(!image.IsRle() && image.width > 0 && image.height > 0 && image.pixels);
    uint32_t sum = 0;
    for (int64_t i = 0; i < static_cast<int64_t>(image.width) * image.height; ++i) {
        sum += image.pixels[i];
        if (image.alpha) Check(image.alpha[i] <= 32);
    }
    Sink = sum;
    // Only small images are outlined, for example up to 64 by 64 pixels.
    if (static_cast<int64_t>(image.width) * image.height <= 4096) image.AddOutline(0x1234);
}

void DrawEveryWay(Bitmap* image, uint8_t seed) {
    using namespace SpriteFlags;
    // Holds 17 modes, matching the `% 17` that picks one below.
    static const uint32_t kModes[] = {0x0,    0x1,    0x2,    0x3,    0x10,   0x11,   0x12,   0x13,  0x34,
                                      0x1000, 0x1001, 0x1010, 0x2000, 0x2001, 0x2003, 0x2010, 0x4000};
    static const uint32_t kZooms[] = {RZ_NONE, RZ_ZOOMED, RZ_HQZOOMED, RZ_ROTOZOOMED};
    static const uint32_t kGrabs[] = {0, GRAB_CENTER, GRAB_RIGHT | GRAB_BOTTOM, GRAB_HCENTER};
    Sprite sprite;
    sprite.WrapBitmap(image);
    // The seed sets the stripe height to 1..40 and the starting frame to 0..4.
    const int32_t frameHeight = 1 + seed % 40;
    sprite.data->Stripes = frameHeight;
    sprite.height = frameHeight;
    sprite.frame = -1;
    sprite.SetFrame(seed % 5);

    const int32_t w = 48, h = 40;
    std::vector<uint16_t> canvas(static_cast<size_t>(w) * h);
    DrawTarget target;
    target.pixels = canvas.data();
    // The pitch is in bytes, 48 pixels of 2 bytes each.
    target.yPitch = w * 2;
    target.clip = Rect{0, 0, w, h};
    // A linear congruential generator seeded from the byte, so each seed replays the same 24
    // rounds. Seed 0 starts at state 1. Each draw drops the 8 low bits.
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int round = 0; round < 24; ++round) {
        sprite.flags = kModes[next() % 17] | kZooms[next() % 4] | kGrabs[next() % 4];
        sprite.alpha = static_cast<uint8_t>(next() % 33);
        sprite.zoom = static_cast<int32_t>(next() % 3000) - 100;
        sprite.rotation = static_cast<int32_t>(next() % (720 << 16)) - (360 << 16);
        // Positions run from -16, so some sprites start off the canvas.
        sprite.x = static_cast<int32_t>(next() % 80) - 16;
        sprite.y = static_cast<int32_t>(next() % 70) - 16;
        SpriteClip clip;
        clip.offsetX = static_cast<int32_t>(next() % 9) - 4;
        clip.offsetY = static_cast<int32_t>(next() % 9) - 4;
        clip.left = static_cast<int32_t>(next() % w);
        clip.top = static_cast<int32_t>(next() % h);
        // The right edge lies between left and w, and the bottom edge between top and h. The clip
        // stays on the canvas and may be empty: left 40 gives a right edge of 40..48.
        clip.right = clip.left + static_cast<int32_t>(next() % (w - clip.left + 1));
        clip.bottom = clip.top + static_cast<int32_t>(next() % (h - clip.top + 1));
        // The canvas is refilled with a varied pattern each round so that a stray write changes
        // some pixel.
        for (size_t i = 0; i < canvas.size(); ++i) canvas[i] = static_cast<uint16_t>(i * 40503u);
        const std::vector<uint16_t> before = canvas;
        // The zoom bits choose the blitter. RZ_NONE and any other value take the unscaled path.
        switch (sprite.flags & 0xF00) {
            case RZ_ZOOMED:
                BlitSpriteZoomed(target, sprite, clip);
                break;
            case RZ_HQZOOMED:
                BlitSpriteZoomedHQ(target, sprite, clip);
                break;
            case RZ_ROTOZOOMED:
                BlitSpriteRotoZoomed(target, sprite, clip);
                break;
            default:
                BlitSpriteUnscaled(target, sprite, clip);
                break;
        }
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
                    Check(canvas[y * w + x] == before[y * w + x]);
        Rect r;
        sprite.GetRect(r, clip.offsetX, clip.offsetY);
    }
}

}  // namespace image_fuzz

// -------------------------------------------------------------------------------------------------

// The caches' purge registration has no memory manager to talk to here.
void MemoryManager::SetPurgeHook(PurgeSlot, PurgeHook*) {}

FileSystem* TheFileSystem = nullptr;

// No file is ever found: Open returns no handle and Read returns no bytes.
int32_t FileSystem::LoadFile(const char16_t*, uint8_t**, uint32_t*) { return 1; }
FileHandle* FileSystem::Open(const char16_t*) { return nullptr; }
uint32_t FileSystem::Read(FileHandle*, void*, uint32_t) { return 0; }
void FileSystem::Close(FileHandle*) {}

// Aborts, so reaching it counts as a crash.
[[noreturn]] void FatalFileError(const char16_t*) { std::abort(); }
