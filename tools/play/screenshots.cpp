// vorn_screenshots: plays the game headless on this build's generated data, as a player would,
// and saves the device screen as PNGs into a folder: the pilots page, the first pilot being
// named and named, the main menu, the free race's track page, the grid, a race under way, the
// race paused and its settings overlay. With --menu it stops at the main menu (the window's
// smoke run compares its own screen with those frames).
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/graphics2d/sprite.h"
#include "tools/play/headless_play.h"

namespace {

namespace hl = host::headless;

// A step that is done once `ms` of virtual time passed since it was first asked.
std::function<bool()> After(uint32_t ms) {
    return [ms, start = uint32_t{0}]() mutable {
        const uint32_t now = host::TickCount();
        if (!start) start = now;
        return now - start >= ms;
    };
}

}  // namespace

int main(int argc, char** argv) {
    bool menuOnly = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--menu") == 0)
            menuOnly = true;
        else if (folder.empty() && argv[i][0] != '-')
            folder = argv[i];
        else
            folder.clear(), i = argc;
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: vorn_screenshots [--menu] FOLDER\n");
        return 2;
    }
    std::string error;
    if (!play::FreshDevice(&error)) {
        std::fprintf(stderr, "vorn_screenshots: %s\n", error.c_str());
        return 1;
    }
    bool saved = true;
    auto shot = [&](const char* name) {
        const std::string path = folder + "/" + name + ".png";
        if (!hl::SavePng(path)) {
            std::fprintf(stderr, "vorn_screenshots: cannot write %s\n", path.c_str());
            saved = false;
        }
    };
    // Fades and pop-ins end well within the waits before each shot.
    play::Script s;
    s.Then("pilots page", [] { return play::OnPage(kPageProfiles); });
    s.Then("pilots page at rest", After(600));
    s.Do("pilots shot", [&] { shot("pilots"); });
    // The pilot named "A" by keys, each stage at rest on its own frame.
    s.Do("start naming", [] { play::Press(play::kVkReturn); });
    s.Then("naming", [] { return play::Menu() && play::Menu()->renaming == 1; });
    s.Then("naming at rest", After(400));
    s.Do("naming shot", [&] { shot("naming"); });
    // Application key 4 ends the name whichever way the frame lies (arrows turn with it).
    s.Do("type A and end", [] {
        play::Press('A');
        play::Press(play::kVkAppKey4);
    });
    s.Then("named", [] { return play::Menu() && play::Menu()->renaming == 0; });
    s.Then("named at rest", After(400));
    s.Do("named shot", [&] { shot("named"); });
    s.Do("go on", [] { play::Press(play::kVkReturn); });
    s.Then("main menu", [] { return play::OnPage(kPageMainMenu); });
    s.Then("main menu at rest", After(2500));
    s.Do("main menu shot", [&] { shot("main"); });
    if (!menuOnly) {
        s.Do("free race", [] { play::Press(play::kVkReturn); });
        s.Then("track page", [] { return play::OnPage(kPageTrackChoice); });
        s.Then("track page at rest", After(4000));
        s.Do("track page shot", [&] { shot("track"); });
        s.Do("track", [] { play::Press(play::kVkReturn); });
        s.Then("ship page", [] { return play::OnPage(kPageShipChoice); });
        s.Do("ship", [] { play::Press(play::kVkReturn); });
        s.Then("grid", [] { return play::Race() && play::Race()->inputReady; });
        s.Then("grid at rest", After(300));
        s.Do("grid shot", [&] { shot("grid"); });
        s.Do("start the countdown", [] { play::Press(play::kVkReturn); });
        s.Then("racing", [] { return play::Race() && play::Race()->raceStarted; });
        // The computer drives the player's ship too, so the race shows it under way in the pack.
        s.Do("autopilot", [] { play::Race()->ships[play::Race()->playerIndex]->computerDriven = 1; });
        s.Then("under way", After(9000));
        s.Do("race shot", [&] { shot("race"); });
        // The pause controls: the pause button, the settings corner, the overlay closed by it.
        auto pauseButton = [] {
            const Sprite* b = play::Race()->hud.pauseButton;
            play::Tap(b->x + 12, b->y + b->height / 2);
        };
        auto corner = [] { play::Tap(play::Race()->FrameWidth() - 8, play::Race()->FrameHeight() - 8); };
        s.Do("pause", pauseButton);
        s.Then("paused", [] { return play::Race()->paused == 1; });
        s.Do("paused shot", [&] { shot("paused"); });
        s.Do("open the settings", corner);
        s.Then("settings", [] { return play::Race()->settingsShown == 1; });
        s.Do("settings shot", [&] { shot("settings"); });
        s.Do("close the settings", corner);
        s.Then("settings closed", [] { return play::Race()->settingsShown == 0; });
        s.Do("resume", pauseButton);
        s.Then("resumed", [] { return play::Race()->paused == 0; });
    }
    std::string stuck;
    const int code = s.Run(menuOnly ? 60000 : 180000, &stuck);
    if (!stuck.empty()) {
        std::fprintf(stderr, "vorn_screenshots: stuck at: %s\n", stuck.c_str());
        return 1;
    }
    if (code != 0 || !hl::Boxes().empty()) {
        std::fprintf(stderr, "vorn_screenshots: the program ended with %d and %zu message boxes\n", code, hl::Boxes().size());
        return 1;
    }
    return saved ? 0 : 1;
}
