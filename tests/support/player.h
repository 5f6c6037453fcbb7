// A player at the device: runs the real program body on the headless host on the generated data
// set of the build variant and plays it with keys and pen taps, step by step, while reading back
// what a player would see and hear (the screen and page, element texts, the save game, the sound).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics2d/bitmap.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/screens/screen.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/profile.h"
#include "game/race_screen.h"
#include "host/headless/audio_headless.h"
#include "host/headless/headless.h"
#include "device/globals.h"
#include "support/program.h"
#include "tools/data/content.h"
#include "tools/data/data_set.h"
#include "tools/play/headless_play.h"

namespace play {

inline std::string ScreenName() { return CurrentScreen ? CurrentScreen->name : ""; }

inline void Hold(uint32_t vk, bool down) { hl::InjectKey(DeviceArrow(vk), down); }
// An arrow key by its game key (left, right, up, down), as the race reads it.
inline void HoldArrow(int32_t gameKey, bool down) {
    constexpr uint32_t kArrows[4] = {kVkLeft, kVkRight, kVkUp, kVkDown};
    Hold(kArrows[gameKey], down);
}

inline const ScriptActor* Element(const char* name) { return Menu() ? Menu()->FindObject(name) : nullptr; }

// A tap on an element, at (dx, dy) inside it; by default at its middle.
inline void TapElement(const char* name, int32_t dx = -1, int32_t dy = -1) {
    const ScriptActor* a = Element(name);
    ASSERT_NE(a, nullptr) << name;
    ASSERT_NE(a->sprite, nullptr) << name;
    Tap(a->sprite->x + (dx < 0 ? a->sprite->width / 2 : dx), a->sprite->y + (dy < 0 ? a->sprite->height / 2 : dy));
}

inline std::string Focused() {
    const MenuScreen* m = Menu();
    return m && m->focusIndex >= 0 ? m->actors[m->focusIndex]->objectName : "";
}

// The text an element of the page shows ("" when it shows none), in plain ASCII.
inline std::string ElementText(const char* name) {
    const ScriptActor* a = Element(name);
    if (!a || !a->textSprite) return "";
    std::string out;
    for (char16_t c : a->shownText) out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

// The sprite an element's text is drawn into.
inline const Sprite* TextSprite(const char* name) {
    const ScriptActor* a = Element(name);
    return a ? a->textSprite : nullptr;
}

// Whether a text sprite holds exactly what the font makes of the text.
inline testing::AssertionResult ShowsText(const Sprite* shown, Font* font, const std::string& text, int32_t wrap = 1000,
                                          int32_t spacing = -1, int32_t alignment = Font::kAlignLeft) {
    if (!shown || !shown->GetBitmap()) return testing::AssertionFailure() << "no text where \"" << text << "\" belongs";
    const std::u16string wide(text.begin(), text.end());
    std::unique_ptr<Sprite> expected(font->RenderText(wide.c_str(), wrap, 0, 0, Font::kOutlineNone, alignment, spacing));
    const Bitmap* a = shown->GetBitmap();
    const Bitmap* b = expected ? expected->GetBitmap() : nullptr;
    if (!b) return testing::AssertionFailure() << "\"" << text << "\" renders nothing";
    if (a->width != b->width || a->height != b->height)
        return testing::AssertionFailure() << "shown " << a->width << "x" << a->height << ", \"" << text << "\" is " << b->width
                                           << "x" << b->height;
    const size_t n = static_cast<size_t>(a->width) * a->height;
    if (!a->pixels || !b->pixels || std::memcmp(a->pixels, b->pixels, n * sizeof(uint16_t)) != 0)
        return testing::AssertionFailure() << "the pixels differ from \"" << text << "\"";
    return testing::AssertionSuccess();
}

inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// The save game as it lies on disk.
struct SaveGame {
    static constexpr size_t kRecordTimes = 920, kRecordHolders = 1016;

    SaveGame() : bytes(FileBytes(hl::ProgramFolderPath() + "savegame.vrn")) {}
    Profile ProfileAt(int32_t slot) const {
        Profile p;
        const size_t at = static_cast<size_t>(slot) * Profile::kRecordSize;
        if (bytes.size() >= at + Profile::kRecordSize) p.Read(&bytes[at], Profile::kRecordSize);
        return p;
    }
    int32_t RecordTime(int32_t track) const {
        const size_t at = kRecordTimes + 4 * static_cast<size_t>(track - 1);
        return bytes.size() >= at + 4 ? save_bytes::GetInt(&bytes[at]) : -1;
    }
    std::string RecordHolder(int32_t track) const {
        const size_t at = kRecordHolders + 32 * static_cast<size_t>(track - 1);
        if (bytes.size() < at + 32) return "";
        return std::string(reinterpret_cast<const char*>(&bytes[at]), strnlen(reinterpret_cast<const char*>(&bytes[at]), 32));
    }
    std::vector<uint8_t> bytes;
};

// What the device would play over the next `ms` of sound: the root mean square of the mix.
inline double SoundLevel(int32_t ms = 200) {
    if (!hl::AudioOpen()) return 0;
    const std::vector<int16_t> mix = hl::RenderAudio(hl::AudioRate() * ms / 1000);
    if (mix.empty()) return 0;
    double sum = 0;
    for (int16_t v : mix) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(mix.size()));
}

// The files of a folder below the program's folder.
inline std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(hl::ProgramFolderPath() + folder, error))
        names.push_back(e.path().filename().string());
    return names;
}

// With VORN_PLAY_SHOTS (or the variable given) set to a folder, the screen is kept there as a PNG
// to look at.
inline void Shot(const std::string& name, const char* folderVariable = "VORN_PLAY_SHOTS") {
    const char* folder = std::getenv(folderVariable);
    if (!folder || !*folder) return;
    const std::string variant = BuildVariant().landscape ? "landscape" : "portrait";
    EXPECT_TRUE(hl::SavePng(std::string(folder) + "/" + variant + "_" + name + ".png")) << name;
}

// The menus' frames, kept where VORN_MENU_SHOTS says.
inline void MenuShot(const std::string& name) { Shot(name, "VORN_MENU_SHOTS"); }

inline const Ship& PlayerShip() { return *Race()->ships[Race()->playerIndex]; }

// Steps run one after another on the UI thread; each is asked every 20 ms of virtual time until
// it says done, and the next waits a few updates more so the program has taken what it sent.
class Player : public ::testing::Test {
protected:
    struct Step {
        std::string what;
        std::function<bool()> done;
    };

    void SetUp() override {
        AppSuspended = 0;
        hl::Reset();
        std::string error;
        ASSERT_TRUE(InstallDataSet(hl::ProgramFolderPath(), &error)) << error;
    }
    void TearDown() override { CurrentScreen = nullptr; }

    void Then(const std::string& what, std::function<bool()> done) { steps_.push_back({what, std::move(done)}); }
    void Do(const std::string& what, std::function<void()> act) {
        Then(what, [act] {
            act();
            return true;
        });
    }
    void WaitFor(const std::string& what, std::function<bool()> condition) { Then(what, std::move(condition)); }
    void WaitForPage(const std::string& what, int32_t page) {
        WaitFor(what, [page] { return OnPage(page); });
    }
    // Lets `ms` of virtual time pass.
    void Wait(uint32_t ms) {
        Then("wait", [ms, start = uint32_t{0}]() mutable {
            const uint32_t now = host::TickCount();
            if (!start) start = now;
            return now - start >= ms;
        });
    }

    // Runs the program until every step is done (then closes its window) or the virtual clock
    // reaches `timeLimit`; returns the program's exit code.
    int Run(uint32_t timeLimit) {
        poll_ = [this](uint32_t t) {
            if (next_ < steps_.size() && t >= notBefore_ && !HasFatalFailure()) {
                if (steps_[next_].done()) {
                    ++next_;
                    notBefore_ = t + 120;
                }
            }
            if (HasFatalFailure() || (next_ == steps_.size() && closeWhenDone_)) {
                hl::CloseAt(t + 40);
                return;
            }
            if (next_ == steps_.size()) return;
            hl::At(t + 20, [this, t] { poll_(t + 20); });
        };
        hl::At(1000, [this] { poll_(1000); });
        hl::CloseAt(timeLimit);
        const int code = testing_support::RunProgram();
        EXPECT_TRUE(hl::Boxes().empty()) << (hl::Boxes().empty() ? "" : std::string(hl::Boxes()[0].text.begin(), hl::Boxes()[0].text.end()));
        EXPECT_EQ(next_, steps_.size()) << "stuck at: " << (next_ < steps_.size() ? steps_[next_].what : "");
        return code;
    }

    // The pilots page, and the first pilot named by keys.
    void NameFirstPilot(const std::string& name) {
        WaitFor("pilots page", [] { return OnPage(kPageProfiles) && Menu()->IsScriptFile("menu\\login.cut"); });
        Do("name the first pilot", [] { Press(kVkReturn); });
        WaitFor("renaming", [] { return Menu() && Menu()->profiles.renaming == 1; });
        Do("type the name and end it", [name] {
            for (char c : name) Press(static_cast<uint32_t>(c));
            Press(kVkReturn);
        });
        WaitFor("named", [] { return Menu() && Menu()->profiles.renaming == 0; });
    }
    // The pilots page, the first pilot named by keys, and on to the main menu.
    void NewPilotToMainMenu(const std::string& name) {
        NameFirstPilot(name);
        Do("go on", [name] {
            EXPECT_EQ(TheGame->profiles[0].name, name);
            EXPECT_EQ(SaveGame().ProfileAt(0).name, name);
            Press(kVkReturn);
        });
        WaitForPage("main menu", kPageMainMenu);
    }

    // Moves the main menu's focus to BUTTON<button> by keys and takes it.
    void TakeMainMenuButton(int32_t button) {
        Do("main menu button", [button] {
            const std::string focused = Focused();
            const int32_t from = focused.size() == 7 ? focused[6] - '0' : button;
            for (int32_t i = from; i < button; ++i) Press(kVkDown);
            for (int32_t i = from; i > button; --i) Press(kVkUp);
        });
        Do("take it", [button] {
            EXPECT_EQ(Focused(), "BUTTON" + std::to_string(button));
            Press(kVkReturn);
        });
    }

    // From the main menu through the track and ship pages into a race on what is focused there.
    void ChooseModeTrackAndShip(int32_t button) {
        TakeMainMenuButton(button);
        WaitForPage("track page", kPageTrackChoice);
        Do("take the focused track", [] { Press(kVkReturn); });
        WaitForPage("ship page", kPageShipChoice);
        Do("take the focused ship", [] { Press(kVkReturn); });
        WaitFor("race built", [] { return Race() && Race()->inputReady; });
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    uint32_t notBefore_ = 0;
    bool closeWhenDone_ = true;
    std::function<void(uint32_t)> poll_;
};

}  // namespace play
