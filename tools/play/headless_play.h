// The real program body on the headless host, driven through its menus by keys as a player
// presses them: the screenshot tool and the program benchmarks share it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/screens/screen.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/race_screen.h"
#include "host/headless/headless.h"
#include "host/virtual_keys.h"
#include "device/globals.h"
#include "device/main_window.h"
#include "program/program.h"
#include "tools/data/content.h"
#include "tools/data/data_set.h"
#include "tools/play/build_variant.h"

namespace play {

namespace hl = host::headless;

using host::kVkApp1;
using host::kVkApp2;
using host::kVkApp4;
using host::kVkBack;
using host::kVkDown;
using host::kVkEscape;
using host::kVkLeft;
using host::kVkReturn;
using host::kVkRight;
using host::kVkUp;
constexpr uint32_t kVkAppKey4 = kVkApp4;  // the name the play scripts knew it by

// This build's generated data set, made once per process, for a test that changes it.
inline const data::DataFiles& GeneratedSet() {
    static const data::DataFiles files = data::MakeDataSet(BuildVariant());
    return files;
}

// Puts this build's data set into a program folder. A build that wrote the set beside the program
// has it copied, since making it again takes seconds; false with a message.
inline bool InstallDataSet(const std::string& folder, std::string* error) {
    if (const char* built = BuiltDataDir()) return data::CopyDataSet(built, folder, error);
    return data::WriteDataSet(GeneratedSet(), folder, error);
}

// A fresh device with this build's generated data in its program folder; false with a message.
inline bool FreshDevice(std::string* error) {
    AppSuspended = 0;
    hl::Reset();
    return InstallDataSet(hl::ProgramFolderPath(), error);
}

inline MenuScreen* Menu() {
    return CurrentScreen && std::string(CurrentScreen->name) == "Menu" ? static_cast<MenuScreen*>(CurrentScreen) : nullptr;
}
inline RaceScreen* Race() {
    return CurrentScreen && std::string(CurrentScreen->name) == "Race" ? static_cast<RaceScreen*>(CurrentScreen) : nullptr;
}

// A menu page that has started and takes input.
inline bool OnPage(int32_t page) {
    const MenuScreen* m = Menu();
    return m && TheGame->menuPage == page && m->menuInputEnabled && m->focusIndex >= 0;
}

// The arrow the device sends so that the frame sees `vk` (a landscape frame lies turned).
inline uint32_t DeviceArrow(uint32_t vk) {
    static constexpr uint32_t kRing[4] = {kVkLeft, kVkUp, kVkRight, kVkDown};
    const int steps = FrameRotation == 2 ? 1 : FrameRotation == 3 ? 2 : FrameRotation == 4 ? 3 : 0;
    for (int i = 0; i < 4; ++i)
        if (kRing[i] == vk) return kRing[(i - steps + 4) % 4];
    return vk;
}

inline void Press(uint32_t vk) {
    hl::InjectKey(DeviceArrow(vk), true);
    hl::InjectKey(DeviceArrow(vk), false);
}

// A tap at a frame point, sent as the screen point the stylus would touch.
inline void Tap(int32_t x, int32_t y) {
    int32_t sx = x, sy = y;
    if (FrameRotation == 2) {
        sx = y;
        sy = 319 - x;
    } else if (FrameRotation == 4) {
        sx = 239 - y;
        sy = x;
    }
    if (DisplayScale == 1) sx *= 2, sy *= 2;
    hl::InjectStylus(host::kMsgLButtonDown, sx, sy);
    hl::InjectStylus(host::kMsgLButtonUp, sx, sy);
}

// Steps run one after another on the UI thread; each is asked every 20 ms of virtual time until
// it says done, and the next waits 120 ms more so the screen has taken what the last one sent.
class Script {
public:
    void Then(std::string what, std::function<bool()> done) { steps_.push_back({std::move(what), std::move(done)}); }
    void Do(std::string what, std::function<void()> act) {
        Then(std::move(what), [act] {
            act();
            return true;
        });
    }

    // The player's way from a fresh start to the main menu: name the first pilot "A" and go on.
    void ToMainMenu() {
        Then("pilots page", [] { return OnPage(kPageProfiles); });
        Do("start naming", [] { Press(kVkReturn); });
        Then("naming", [] { return Menu() && Menu()->profiles.renaming == 1; });
        Do("type A and end", [] {
            Press('A');
            Press(kVkAppKey4);
        });
        Then("named", [] { return Menu() && Menu()->profiles.renaming == 0; });
        Do("go on", [] { Press(kVkReturn); });
        Then("main menu", [] { return OnPage(kPageMainMenu); });
    }
    // From the main menu: free race, the focused track and ship, the countdown started.
    void ToFreeRace() {
        Do("free race", [] { Press(kVkReturn); });
        Then("track page", [] { return OnPage(kPageTrackChoice); });
        Do("track", [] { Press(kVkReturn); });
        Then("ship page", [] { return OnPage(kPageShipChoice); });
        Do("ship", [] { Press(kVkReturn); });
        Then("grid", [] { return Race() && Race()->inputReady; });
        Do("start the countdown", [] { Press(kVkReturn); });
        Then("racing", [] { return Race() && Race()->raceStarted; });
    }

    // Runs the program body until every step is done and the window closed, or until the
    // virtual time limit. Returns the program's exit code; `stuck` names an unfinished step.
    int Run(uint32_t timeLimit, std::string* stuck) {
        size_t next = 0;
        uint32_t notBefore = 0;
        std::function<void(uint32_t)> poll = [&](uint32_t t) {
            if (next < steps_.size() && t >= notBefore && steps_[next].done()) {
                ++next;
                notBefore = t + 120;
            }
            if (next == steps_.size()) {
                hl::CloseAt(t + 40);
                return;
            }
            hl::At(t + 20, [&poll, t] { poll(t + 20); });
        };
        hl::At(1000, [&poll] { poll(1000); });
        hl::CloseAt(timeLimit);
        int code = 0;
        try {
            code = RunProgram();
        } catch (const hl::ProcessExit& e) {
            code = e.code;
        }
        CurrentScreen = nullptr;
        if (stuck) *stuck = next < steps_.size() ? steps_[next].what : "";
        return code;
    }

private:
    struct Step {
        std::string what;
        std::function<bool()> done;
    };
    std::vector<Step> steps_;
};

}  // namespace play
