// Whole-frame presents: straight and turned copies to the display device, and the doubled raw
// path with none or all of the pixels changed.
//
// Each case also runs one present between callgrind client requests (no-ops outside valgrind),
// so that `bench/display_callgrind.sh` can report exact instructions per pixel.
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name) static_cast<void>(name)
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/dirty_grid.h"
#include "host/headless/headless.h"
#include "device/display.h"
#include "device/doubled_present.h"

namespace {

struct PresentCase {
    const char* name;
    int32_t rotation, width, height;
    host::DisplayProperties device;  // GAPI device; width 0 for the raw 480 x 640 screen
    bool changeEveryPixel;           // raw path: every pixel differs from the last present
    bool sse2 = false;               // raw path: the SSE2 kernels even where AVX2 runs
    bool scattered = false;          // with changeEveryPixel: only about half, spread over every block
};

void Fill(Display& display, uint16_t seed) {
    for (int32_t i = 0; i < display.width * display.height; ++i)
        display.backBuffer[i] = static_cast<uint16_t>(i * 2654435761u >> 16) ^ seed;
}

void BM_Present(benchmark::State& state, PresentCase c) {
    host::headless::DeviceProfile profile;
    if (c.device.width) {
        profile.screenWidth = static_cast<int>(c.device.width);
        profile.screenHeight = static_cast<int>(c.device.height);
        c.device.bitsPerPixel = 16;
        c.device.format = host::kFormatDirect565;
        profile.display = c.device;
    } else {
        profile.screenWidth = 480;
        profile.screenHeight = 640;
        profile.rawFrameBuffer = true;
    }
    host::headless::Reset(profile);
    Display display;
    display.Open(c.rotation, c.width, c.height);
    DirtyGrid grid;
    grid.Reset({0, 0, c.width, c.height});
    Fill(display, 0);
    grid.MarkAll();
    display.Present(grid);  // the raw shadow now matches the frame

    // A second frame that differs in every pixel; swapping the two costs the loop nothing.
    std::vector<uint16_t> other(display.backBuffer, display.backBuffer + c.width * c.height);
    for (size_t i = 0; i < other.size(); ++i)
        if (!c.scattered || (static_cast<uint32_t>(i) * 2246822519u) >> 13 & 1u) other[i] ^= 0x0001;
    uint16_t* frames[2] = {display.backBuffer, other.data()};
    int current = 0;
    auto presentOnce = [&] {
        if (c.changeEveryPixel) {
            current ^= 1;
            display.backBuffer = frames[current];
        }
        grid.MarkAll();
        display.Present(grid);
    };

    const bool savedAvx2 = DoubledUseAvx2;
    if (c.sse2) DoubledUseAvx2 = false;

    static int dumped[64];
    int& once = dumped[state.range(0)];
    if (!once) {
        once = 1;
        CALLGRIND_ZERO_STATS;
        presentOnce();
        CALLGRIND_DUMP_STATS_AT(c.name);
    }

    for (auto _ : state) {
        presentOnce();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c.width * c.height);
    display.backBuffer = frames[0];
    display.Close();
    DoubledUseAvx2 = savedAvx2;
}

const PresentCase kCases[] = {
    {"straight_portrait", 1, 240, 320, {240, 320, 2, 480}, false},
    {"turned_landscape", 4, 320, 240, {240, 320, 2, 480}, false},
    {"turned_portrait_pairs", 1, 240, 320, {240, 320, 640, -2}, false},
    {"raw_doubled_portrait_unchanged", 1, 240, 320, {}, false},
    {"raw_doubled_portrait_all_changed", 1, 240, 320, {}, true},
    {"raw_doubled_landscape_unchanged", 4, 320, 240, {}, false},
    {"raw_doubled_landscape_all_changed", 4, 320, 240, {}, true},
    {"raw_doubled_portrait_all_changed_sse2", 1, 240, 320, {}, true, true},
    {"raw_doubled_landscape_all_changed_sse2", 4, 320, 240, {}, true, true},
    // As in a race: most blocks of sixteen pixels hold both changed and unchanged pixels.
    {"raw_doubled_portrait_half_changed", 1, 240, 320, {}, true, false, true},
};

int RegisterAll() {
    int index = 0;
    for (const PresentCase& c : kCases) {
        benchmark::RegisterBenchmark((std::string("Present/") + c.name).c_str(), BM_Present, c)->Arg(index++);
    }
    return index;
}

const int registered = RegisterAll();

// Marking and building rectangles, which every sprite change and every present pay.
void BM_MarkRect(benchmark::State& state) {
    DirtyGrid grid;
    grid.Reset({0, 0, 240, 320});
    int32_t x = 0;
    for (auto _ : state) {
        x = (x + 37) % 220;
        grid.MarkRect({x, x, x + 20, x + 30});
        benchmark::DoNotOptimize(grid.rows);
    }
}
BENCHMARK(BM_MarkRect);

void BM_BuildRects(benchmark::State& state) {
    DirtyGrid grid;
    grid.Reset({0, 0, 240, 320});
    uint32_t s = 0x9E3779B9u;
    for (uint32_t& row : grid.rows) {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        row = s & 0x0F0F0F0Fu;
    }
    for (auto _ : state) {
        RectList list;
        grid.BuildRects(list, {0, 0, 240, 320});
        benchmark::DoNotOptimize(list.count);
    }
}
BENCHMARK(BM_BuildRects);

}  // namespace
