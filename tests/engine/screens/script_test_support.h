// A script screen on the headless host with a small data set written in the test: widget
// sprites, two script fonts of different heights, and scripts given as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/sound_manager.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/script_screen.h"
#include "device/display.h"
#include "host/audio.h"
#include "device/globals.h"
#include "tests/engine/core/file_test_support.h"
#include "tests/support/engine_globals.h"
#include "tools/writers/bmp_writer.h"

namespace script_test {

using file_test::WriteProgramFile;

// A plain image: one colour, frames stacked by the description's Stripes.
inline void WriteSprite(const std::string& name, int32_t width, int32_t height, int32_t stripes = 0,
                        const std::string& extra = "") {
    // Every pixel gets the same value, and the .spr description names the image by its
    // program-relative path, so the sprite loads through the same file system as the description.
    const std::string image = name + ".bmp";
    // The width is cast to size_t before the multiply, so the pixel count is computed in size_t
    // rather than int32_t.
    WriteProgramFile(image, bmpwriter::Rgb24(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0x00FF00)));
    std::string spr = "bmp = \"" + image + "\"\n";
    // Stripes is written only when it is nonzero. The default 0 leaves it out, so the whole image
    // is one frame. ScriptFixture's data shows that Stripes is the frame height: the 110x88 slider
    // with Stripes 8 has 88 / 8 = 11 frames.
    if (stripes) spr += "Stripes = " + std::to_string(stripes) + "\n";
    // `extra` is appended verbatim after the generated keys, which is how callers add lines such
    // as DefFlags or Animation.
    WriteProgramFile(name + ".spr", spr + extra);
}

// A font whose glyphs are all `glyphWidth` wide and `height` - 1 rows of ink under a key row;
// the listed characters get the glyphs in order.
inline void WriteFont(const std::string& name, const std::string& chars, int32_t height, int32_t glyphWidth = 2) {
    const int32_t n = static_cast<int32_t>(chars.size());
    // Each glyph takes glyphWidth columns plus one separator column. For example, "ABe" with the
    // default width 2 gives an image 3 * 3 = 9 columns wide.
    const int32_t width = n * (glyphWidth + 1);
    // The whole image starts as the background value that the .spr marks transparent with
    // TRANS_COLOR.
    std::vector<uint32_t> px(static_cast<size_t>(width) * height, 0xFF00FF);
    // Only rows 1 to height-1 of each glyph's own columns are inked. Row 0 and every separator
    // column keep the background, so a font of height 6 has 5 rows of ink.
    for (int32_t g = 0; g < n; ++g)
        for (int32_t c = 0; c < glyphWidth; ++c)
            for (int32_t y = 1; y < height; ++y) px[static_cast<size_t>(y) * width + g * (glyphWidth + 1) + c] = 0xFFFFFF;
    // Four files go under fonts/: the bitmap, its sprite description, the character list and the
    // .fnt that ties Chars and Sprite together. ScriptFixture writes "large" and "small" and then
    // loads them by those names.
    WriteProgramFile("fonts/" + name + ".bmp", bmpwriter::Rgb24(width, height, px));
    WriteProgramFile("fonts/" + name + ".spr", "bmp = \"fonts/" + name + ".bmp\"\nDefFlags = TRANS_COLOR\n");
    WriteProgramFile("fonts/" + name + ".txt", chars);
    WriteProgramFile("fonts/" + name + ".fnt",
                     "Chars = \"fonts/" + name + ".txt\"\nSprite = \"fonts/" + name + ".spr\"\nMode = MAGENTA\n");
}

// A sound output that plays nothing and writes down what it was asked to play: sample and song
// images are the files' bytes.
class RecordingBackend final : public host::audio::Backend {
public:
    // One object derives from both Sample and Song, so a single allocation can be handed out as
    // either. Every method casts the base pointer back to Named to reach the name or to delete it.
    struct Named : host::audio::Sample, host::audio::Song {
        std::string name;
    };
    // A log of requests in arrival order, each entry a string such as "PlaySound name", "Volume 2
    // 128" or "FreeSong name". Tests compare against it.
    std::vector<std::string> calls;

    bool Open(int32_t, host::audio::MixerKind, int32_t, int32_t) override { return true; }
    void Close() override {}
    host::audio::Sample* LoadSample(const uint8_t* image, size_t size) override { return Make(image, size); }
    void FreeSample(host::audio::Sample* s) override { delete static_cast<Named*>(s); }
    int32_t PlaySound(int32_t channel, host::audio::Sample* s, bool) override {
        // A null sample is refused with -1 and is not logged. A negative channel is reported back
        // as channel 0; any other channel is echoed unchanged.
        if (!s) return -1;
        calls.push_back("PlaySound " + static_cast<Named*>(s)->name);
        return channel < 0 ? 0 : channel;
    }
    void SetLoop(int32_t, bool) override {}
    void SetVolume(int32_t channel, int32_t volume) override {
        calls.push_back("Volume " + std::to_string(channel) + " " + std::to_string(volume));
    }
    void SetPaused(int32_t, bool) override {}
    void SetFrequency(int32_t, int32_t) override {}
    host::audio::Song* LoadSong(const uint8_t* image, size_t size, bool) override { return Make(image, size); }
    void PlaySong(host::audio::Song* s) override { calls.push_back("PlaySong " + static_cast<Named*>(s)->name); }
    void StopAllSongs() override {}
    void FreeSong(host::audio::Song* s) override {
        calls.push_back("FreeSong " + static_cast<Named*>(s)->name);
        delete static_cast<Named*>(s);
    }
    void SetSongVolume(host::audio::Song* s, int32_t volume) override {
        calls.push_back("SongVolume " + static_cast<Named*>(s)->name + " " + std::to_string(volume));
    }
    void SetSongSpeed(host::audio::Song*, int32_t) override {}
    host::audio::SongType GetSongType(host::audio::Song*) override { return host::audio::SongType::Xm; }
    void SetSongOrder(host::audio::Song*, int32_t) override {}
    void SetEffectsActive(bool) override {}
    void SetMusicActive(bool) override {}

private:
    // The name is the loaded image's bytes taken as text, so a sample whose image holds "beep" is
    // logged as "PlaySound beep".
    static Named* Make(const uint8_t* image, size_t size) {
        Named* n = new Named;
        n->name.assign(reinterpret_cast<const char*>(image), size);
        return n;
    }
};

// Engine services the screens need: files, the two caches and the display.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The headless host is reset before the virtual WriteFixtures runs, so subclasses write
        // their data into a fresh program folder before anything reads it.
        host::headless::Reset();
        WriteFixtures();
        // These must be built in this order: the bitmap cache takes the file system, and the
        // sprite data cache takes both.
        TheFileSystem = new FileSystem;
        TheBitmapCache = new BitmapCache(TheFileSystem);
        TheSpriteDataCache = new SpriteDataCache(TheFileSystem, TheBitmapCache);
        display = CreateDisplay();
    }
    void TearDown() override {
        // Screens and fonts are deleted first, while the caches they loaded from still exist. Only
        // then are the engine globals destroyed and the display closed.
        DeleteScreens();
        testing_support::DestroyEngineGlobals();
        display->Close();
        delete display;
        // CurrentScreen and AppSuspended are globals, so they are cleared here for the next test.
        CurrentScreen = nullptr;
        AppSuspended = 0;
    }
    virtual void WriteFixtures() {}
    virtual void DeleteScreens() {}

    // Close messages posted to the window since the last call.
    static int TakeCloses() {
        int closes = 0;
        host::Message m;
        while (host::PeekMessage(m)) {
            // Each peeked message is removed with GetMessage so the loop ends. Only kMsgClose
            // messages are counted; every other message is dropped.
            host::GetMessage(m);
            if (m.msg == host::kMsgClose) ++closes;
        }
        return closes;
    }

    Display* display = nullptr;
};

// A ScriptScreen named "script" with one full view, a single sprite layer at depth 100 as its
// script layer, and the large and small fonts written in WriteFixtures.
class ScriptFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        screen = new ScriptScreen(display, "script");
        View* view = screen->CreateFullView();
        layer = new SpriteLayer();
        view->AddLayer(layer, 100);
        screen->scriptLayer = layer;
        // The fonts are loaded after EngineFixture::SetUp, because their files exist only once
        // WriteFixtures has run.
        large = new Font();
        large->Load(u"large", 0);
        small = new Font();
        small->Load(u"small", 0);
        screen->fontLarge = large;
        screen->fontSmall = small;
    }
    void DeleteScreens() override {
        // The screen is deleted before the fonts it points at.
        delete screen;
        delete large;
        delete small;
    }
    void WriteFixtures() override {
        // The button and check have Stripes 16, giving two 16-row frames; the slider has Stripes
        // 8, giving 11 frames.
        WriteSprite("test/button", 40, 32, 16);
        WriteSprite("test/check", 16, 32, 16);
        WriteSprite("test/slider", 110, 88, 8);
        WriteSprite("test/box", 10, 10);
        WriteSprite("test/center", 20, 10, 0, "DefFlags = GRAB_CENTER\n");
        // Four frames of 4 rows, with a "blink" animation over frames ABCD.
        WriteSprite("test/anim", 4, 16, 4, "Animation = \"blink\", 1, \"\", \"ABCD\", \"\"\n");
        WriteSprite("test/focus", 12, 12);
        // The same three characters at heights 6 and 4 give 5 and 3 rows of ink, so the fonts can
        // be told apart.
        WriteFont("large", "ABe", 6);
        WriteFont("small", "ABe", 4);
    }

    // Writes the script and loads it.
    int32_t Load(const std::string& text, const std::string& path = "test/t.cut") {
        WriteProgramFile(path, text);
        // LoadScript's result is passed straight back; the tests expect 1 when a script loads.
        return screen->LoadScript(path.c_str());
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) screen->Update();
    }
    // The pending events, oldest first; they are taken.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        // The events are copied and then cleared, so a second call returns only events raised
        // after the first.
        for (int32_t i = 0; i < screen->events.Count(); ++i) out.push_back(screen->events[i]);
        screen->ClearEvents();
        return out;
    }
    // The five focus sprites, as the derived screens make them after each load.
    void GiveFocusSprites() {
        // Each of the five slots gets its own 12x12 test/focus.spr sprite.
        for (Sprite** s : {&screen->focusSpriteButton, &screen->focusSpriteButton2, &screen->focusSpriteCheck,
                           &screen->focusSpriteSlider, &screen->focusSpriteSlider2}) {
            *s = new Sprite();
            (*s)->Load("test/focus.spr", true);
        }
    }
    ScriptActor* Actor(const char* name) { return screen->FindObject(name); }

    ScriptScreen* screen = nullptr;
    SpriteLayer* layer = nullptr;
    Font* large = nullptr;
    Font* small = nullptr;
};

}  // namespace script_test
