// A menu-like frame through RenderFrame on the headless display: a background, a full-frame
// picture, 30 sprites of 32 x 32 (opaque, colour-keyed, layer alpha) and 5 texts, with 0, 1, 5
// or 30 sprites moving each frame, and the same frame redrawn whole for comparison.
//
// Counters: dirty_pct (presented cells against the frame), rects (rectangles presented). Each
// case also runs 16 frames between callgrind client requests (no-ops outside valgrind), so that
// `bench/compositor_callgrind.sh` can report instructions per frame.
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
// The fallback still evaluates the dump name, as in the other benches.
#define CALLGRIND_DUMP_STATS_AT(name) static_cast<void>(name)
#endif

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/graphics2d/background_layer.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/screen.h"
#include "host/headless/headless.h"
#include "device/display.h"
#include "tests/support/engine_globals.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/zip_writer.h"

namespace {

using namespace SpriteFlags;

// The sprites are laid out six to a row in five rows (i%6 and i/6 in MenuScene).
constexpr int kSprites = 30;
constexpr int kTexts = 5;
// Frames between the callgrind client requests; the script divides by this.
constexpr int kCountedFrames = 16;

// Copies what the present will copy, after every layer has marked its changes.
class PresentProbe : public Layer {
public:
    // Draws nothing; the probe exists only for Update.
    void Draw(DrawTarget&) override {}
    void Update() override {
        if (owner && owner->frameGrid) presented = *owner->frameGrid;
    }
    // The grid that DirtyShare and Rects read after each frame. It stays empty while the layer has
    // no owner or the owner has no frame grid.
    DirtyGrid presented;
};

// An integer bit mixer, used for the font's glyph widths, its ink pattern and the picture noise.
uint32_t Hash(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    return v ^ (v >> 16);
}

// A 12-pixel font of the printable ASCII characters: each glyph 4 to 7 columns of scattered
// ink with a solid middle row, separated by key-colour columns.
void WriteFont() {
    // The font files are written under the program folder before MenuScene creates the FileSystem
    // and caches that Font::Load reads through. mkdir's result is ignored, so a folder that
    // already exists is fine.
    const std::string base = host::headless::ProgramFolderPath();
    mkdir((base + "fonts").c_str(), 0755);
    std::string chars;
    std::vector<int32_t> widths;
    int32_t width = 0;
    // The 94 characters from 33 to 126, each 4 to 7 columns wide plus a one-column gap, give a
    // strip 470 to 752 pixels wide.
    for (int c = 33; c < 127; ++c) {
        chars += static_cast<char>(c);
        widths.push_back(4 + static_cast<int32_t>(Hash(static_cast<uint32_t>(c)) % 4));
        width += widths.back() + 1;
    }
    bmpwriter::Image im;
    im.width = width;
    im.height = 12;
    // Starts all magenta, which matches Mode = MAGENTA in the .fnt file. Rows 0 and 11 are never
    // inked.
    im.pixels.assign(static_cast<size_t>(width) * 12, 0xFF00FF);
    int32_t x = 0;
    for (size_t g = 0; g < widths.size(); ++g) {
        // Row 6 is always inked and other rows take one hash bit. x moves on by width+1, leaving a
        // magenta gap column between glyphs.
        for (int32_t col = 0; col < widths[g]; ++col)
            for (int32_t y = 1; y < 11; ++y)
                if (y == 6 || (Hash(static_cast<uint32_t>(g * 131 + col * 17 + y)) & 1))
                    im.pixels[static_cast<size_t>(y) * width + x + col] = 0xFFFFFF;
        x += widths[g] + 1;
    }
    zipwriter::WriteFile(base + "fonts/menu.bmp", bmpwriter::Write(im));
    zipwriter::WriteFile(base + "fonts/menu.spr", "bmp = \"fonts/menu.bmp\"\nDefFlags = TRANS_COLOR\n");
    zipwriter::WriteFile(base + "fonts/menu.txt", chars);
    zipwriter::WriteFile(base + "fonts/menu.fnt",
                         "Chars = \"fonts/menu.txt\"\nSprite = \"fonts/menu.spr\"\nMode = MAGENTA\nCharDist = 1\n");
}

Bitmap* Picture(int32_t w, int32_t h, uint32_t seed, bool keyed) {
    // ORing with 0x0821 keeps every pixel nonzero.
    Bitmap* b = Bitmap::Create(w, h, false);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint16_t p = static_cast<uint16_t>(Hash(seed + static_cast<uint32_t>(y * w + x)) | 0x0821);
            // A ring of key colour round a keyed sprite's corners.
            const int32_t dx = 2 * x - w + 1, dy = 2 * y - h + 1;
            // Pixels outside the inscribed circle, at the square's corners, become key.
            if (keyed && dx * dx + dy * dy > w * h) p = kKeyColour;
            b->pixels[static_cast<size_t>(y) * w + x] = p;
        }
    return b;
}

Sprite* Wrap(Bitmap* b, uint32_t flags) {
    auto* s = new Sprite();
    s->WrapBitmap(b);
    s->flags = flags;
    return s;
}

struct MenuScene {
    Display* display = nullptr;
    Screen* screen = nullptr;
    View* view = nullptr;
    PresentProbe* probe = nullptr;
    std::vector<Sprite*> sprites;
    std::vector<int32_t> vx, vy;
    FileSystem* files = nullptr;

    // Order matters: headless reset, font files, file system and caches, display, screen, view,
    // then layers. The probe is added last at the highest depth. The closing RenderFrame draws the
    // first full frame before any case measures.
    MenuScene() {
        host::headless::Reset();
        WriteFont();
        files = TheFileSystem = new FileSystem;
        TheBitmapCache = new BitmapCache(files);
        TheSpriteDataCache = new SpriteDataCache(files, TheBitmapCache);
        display = CreateDisplay();
        screen = new Screen(display, "Menu");
        CurrentScreen = screen;
        view = screen->CreateFullView();
        auto* background = new BackgroundLayer;
        auto* picture = new SpriteLayer;
        auto* items = new SpriteLayer;
        probe = new PresentProbe;
        view->AddLayer(background, 50);
        view->AddLayer(picture, 51);
        view->AddLayer(items, 101);
        view->AddLayer(probe, 0xFFFFFFF0u);
        background->SetColor(0);
        const int32_t w = display->width, h = display->height;
        picture->AddSprite(Wrap(Picture(w, h, 1, false), 0), 0, 0, 0, 0, 0, 0);
        for (int i = 0; i < kSprites; ++i) {
            // The flags cycle through keyed, opaque, and layer alpha with key. Only the opaque
            // third has no key ring, because Picture is keyed when flags are nonzero.
            const uint32_t flags = i % 3 == 0 ? TRANS_COLOR : i % 3 == 1 ? 0 : ALPHA_LAYER | TRANS_COLOR;
            Sprite* s = Wrap(Picture(32, 32, 100 + static_cast<uint32_t>(i), flags != 0), flags);
            s->alpha = 20;
            // On a 240 x 320 display, columns fall at x = 8 + 38*col (8..198) and rows at y = 40 +
            // 48*row (40..232). Depths 10+i stack the sprites in order.
            items->AddSprite(s, 8 + (i % 6) * (w - 48) / 5, 40 + (i / 6) * (h - 80) / 5, 10 + i, 0, 0, 0);
            sprites.push_back(s);
            // Speeds are 1..3 across and 1 or 2 down.
            vx.push_back(1 + i % 3);
            vy.push_back(2 - i % 2);
        }
        Font font;
        font.Load(u"menu", 0);
        const char* texts[kTexts] = {"MAIN MENU", "Free race", "Time trial", "Career: Spring, year 1",
                                     "Tap a ship to choose it, tap it again to race."};
        for (int i = 0; i < kTexts; ++i) {
            Sprite* t = font.RenderTextA(texts[i], 210, 1, 0xFFFFFF, Font::kOutlineBlack, Font::kAlignCentre, -1);
            items->AddSprite(t, (w - t->width) / 2, 6 + i * (h - 30) / kTexts, 200 + i, 0, 0, 0);
        }
        RenderFrame();
    }
    ~MenuScene() {
        // The screen is unhooked before it is deleted, and the display is closed before it is
        // deleted; the engine globals go last.
        CurrentScreen = nullptr;
        delete screen;
        display->Close();
        delete display;
        testing_support::DestroyEngineGlobals();
    }

    // Moves the first `moving` sprites, bouncing off the frame's edges, and renders a frame.
    void Frame(int moving, bool whole) {
        const int32_t w = display->width, h = display->height;
        for (int i = 0; i < moving; ++i) {
            Sprite* s = sprites[static_cast<size_t>(i)];
            // Bounces on the next position, then moves by the flipped speed. For example, x = 207,
            // vx = 2, w = 240 gives nx = 209 > 208, so vx becomes -2 and x becomes 205.
            int32_t nx = s->x + vx[static_cast<size_t>(i)], ny = s->y + vy[static_cast<size_t>(i)];
            if (nx < 0 || nx > w - 32) vx[static_cast<size_t>(i)] = -vx[static_cast<size_t>(i)];
            if (ny < 0 || ny > h - 32) vy[static_cast<size_t>(i)] = -vy[static_cast<size_t>(i)];
            s->SetPosition(s->x + vx[static_cast<size_t>(i)], s->y + vy[static_cast<size_t>(i)], Sprite::kKeep);
        }
        // InvalidateAll makes the view redraw everything, for the whole-frame comparison.
        if (whole) view->InvalidateAll();
        RenderFrame();
    }

    double DirtyShare() const {
        RectList list;
        probe->presented.BuildRects(list, Rect{0, 0, display->width, display->height});
        int64_t area = 0;
        // Sums the rectangle areas and divides by the frame area.
        for (int32_t i = 0; i < list.count; ++i) area += int64_t{list.data[i].Width()} * list.data[i].Height();
        return static_cast<double>(area) / (int64_t{display->width} * display->height);
    }
    int Rects() const {
        RectList list;
        probe->presented.BuildRects(list, Rect{0, 0, display->width, display->height});
        int n = 0;
        // Counts only non-empty rectangles.
        for (int32_t i = 0; i < list.count; ++i) n += !list.data[i].IsEmpty();
        return n;
    }
};

struct FrameCase {
    const char* name;
    int moving;
    bool whole;
};

void BM_MenuFrame(benchmark::State& state, FrameCase c) {
    MenuScene scene;
    // Three untimed frames let the moving sprites settle before anything is counted.
    for (int i = 0; i < 3; ++i) scene.Frame(c.moving, c.whole);

    // Indexed by the case's Arg, which RegisterAll sets to its place in kCases (0..4). Each case
    // is dumped to callgrind once, however often the library calls this function.
    static int dumped[16];
    int& once = dumped[state.range(0)];
    if (!once) {
        once = 1;
        // Clear of the whole redraw of every 200th frame, which the timed loop does include.
        FrameCounter = 1;
        CALLGRIND_ZERO_STATS;
        for (int i = 0; i < kCountedFrames; ++i) scene.Frame(c.moving, c.whole);
        CALLGRIND_DUMP_STATS_AT(c.name);
    }
    double dirty = 0, rects = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        scene.Frame(c.moving, c.whole);
        dirty += scene.DirtyShare();
        rects += scene.Rects();
        ++frames;
    }
    // Averages over the timed frames; zero frames give 0 rather than dividing by zero.
    state.counters["dirty_pct"] = frames ? 100.0 * dirty / static_cast<double>(frames) : 0;
    state.counters["rects"] = frames ? rects / static_cast<double>(frames) : 0;
}

const FrameCase kCases[] = {
    {"moving_0", 0, false},  {"moving_1", 1, false},   {"moving_5", 5, false},
    {"moving_30", 30, false}, {"whole_frame", 0, true},
};

int RegisterAll() {
    int index = 0;
    for (const FrameCase& c : kCases)
        benchmark::RegisterBenchmark((std::string("MenuFrame/") + c.name).c_str(), BM_MenuFrame, c)->Arg(index++);
    return index;
}

const int registered = RegisterAll();

// Text layout and rendering: a 255-character paragraph wrapped at 210, justified, with and
// without the outline.
void BM_RenderParagraph(benchmark::State& state) {
    const int32_t outline = static_cast<int32_t>(state.range(0));
    MenuScene scene;  // for the font files and caches
    Font font;
    font.Load(u"menu", 0);
    std::string text;
    while (text.size() < 255) text += "The quick ship races through the tube, boosting past four rivals. ";
    // The sentence is repeated past 255 characters and cut to exactly 255.
    text.resize(255);
    for (auto _ : state) {
        // Each iteration renders a new sprite and deletes it, so allocation and freeing are timed
        // too.
        Sprite* s = font.RenderTextA(text.c_str(), 210, 1, 0xFFFFFF, outline, Font::kAlignJustify, -1);
        benchmark::DoNotOptimize(s->height);
        delete s;
    }
}
BENCHMARK(BM_RenderParagraph)->Arg(Font::kOutlineNone)->Arg(Font::kOutlineBlack);

}  // namespace
