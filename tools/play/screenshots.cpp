// vorn_screenshots: plays the game headless on this build's generated data, as a player would,
// and saves the device screen as PNGs into a folder: the pilots page, the first pilot being
// named and named, the main menu, the free race's track page, the grid, a race under way, the
// race paused and its settings overlay. With --to-grid it stops at the grid, with the ship page
// at rest shot as well (the window's smoke run compares its own screen with those frames). With --tour=NAME it takes the pages a
// player looks at after the first race instead: "start" the loading slides, "icons" the main
// menu's icons as they turn, "pages" the ship, records, help, credits and options pages,
// "results" a free race's result table, "hudsize" the paused race before and after the view's
// size is switched twice in the settings, "career" a won career race from its grid to its message, "win" the
// career's win page.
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

// Moves the focus down to an element by keys, then chooses it with Return.
void Choose(play::Script& s, const char* element) {
    s.Then(std::string("focus ") + element, [element, last = uint32_t{0}]() mutable {
        const MenuScreen* m = play::Menu();
        if (m && m->focusIndex >= 0 && m->focusIndex == m->FindObjectIndex(element)) return true;
        if (host::TickCount() - last >= 300) {
            last = host::TickCount();
            play::Press(play::kVkDown);
        }
        return false;
    });
    s.Do(std::string("choose ") + element, [] { play::Press(play::kVkReturn); });
}

bool PlayerFinished() {
    const RaceScreen* r = play::Race();
    return r && r->ships[r->playerIndex] && r->ships[r->playerIndex]->finished;
}

const char* const kButtons[6] = {"BUTTON1", "BUTTON2", "BUTTON3", "BUTTON4", "BUTTON5", "BUTTON6"};

template <typename Shot>
bool Tour(const std::string& name, play::Script& s, Shot& shot) {
    auto snap = [&s, &shot](const std::string& file, uint32_t wait) {
        s.Then(file + " at rest", After(wait));
        s.Do(file + " shot", [&shot, file] { shot(file.c_str()); });
    };
    auto race = [&s, &snap](const char* what) {
        s.Do("autopilot", [] { play::Race()->ships[play::Race()->playerIndex]->computerDriven = 1; });
        s.Then("finished", PlayerFinished);
        for (int k : {1, 2, 4, 7}) snap(std::string(what) + "_" + std::to_string(k), 1000);
    };
    if (name == "start") {
        for (int k = 0; k < 6; ++k) snap("start_" + std::to_string(k), 400);
        return true;
    }
    s.ToMainMenu();
    if (name == "icons") {
        s.Then("main menu at rest", After(2500));
        for (int b = 1; b <= 7; ++b) {
            if (b > 1) s.Do("down", [] { play::Press(play::kVkDown); });
            for (int k = 0; k < 3; ++k) snap("icon" + std::to_string(b) + "_" + std::to_string(k), k ? 700 : 2000);
        }
    } else if (name == "pages") {
        s.Do("free race", [] { play::Press(play::kVkReturn); });
        s.Then("track page", [] { return play::OnPage(kPageTrackChoice); });
        s.Do("track", [] { play::Press(play::kVkReturn); });
        s.Then("ship page", [] { return play::OnPage(kPageShipChoice); });
        snap("ship", 3000);
        s.Do("back", [] { play::Press(play::kVkLeft); });
        s.Then("track page", [] { return play::OnPage(kPageTrackChoice); });
        s.Do("back", [] { play::Press(play::kVkLeft); });
        s.Then("main menu", [] { return play::OnPage(kPageMainMenu); });
        Choose(s, "BUTTON4");
        s.Then("records", [] { return play::Menu() && TheGame->menuPage == kPageRecords; });
        for (int page = 1; page <= 4; ++page) {
            snap("records_" + std::to_string(page), 1500);
            s.Do("next", [] {
                if (!play::OnPage(kPageMainMenu)) play::Press(play::kVkDown);
            });
        }
        s.Then("main menu", [] { return play::OnPage(kPageMainMenu); });
        Choose(s, "BUTTON5");
        s.Then("help", [] { return play::Menu() && TheGame->menuPage == kPageHelp; });
        snap("help", 1500);
        for (int topic = 1; topic <= 6; ++topic) {
            const std::string t = std::to_string(topic);
            Choose(s, kButtons[topic - 1]);
            snap("help" + t + "_1", 1500);
            s.Do("next", [] { play::Press(play::kVkRight); });
            snap("help" + t + "_2", 1500);
            // Page on to the topic list, a page turn at a time.
            s.Then("list", [last = uint32_t{0}]() mutable {
                if (play::Menu() && play::Menu()->pageNumber == 0 && play::Menu()->helpInputState) return true;
                if (host::TickCount() - last >= 1500) {
                    last = host::TickCount();
                    play::Press(play::kVkRight);
                }
                return false;
            });
        }
    } else if (name == "hudsize") {
        // The paused race before and after each switch of the view's size in the settings.
        s.ToFreeRace();
        s.Then("under way", After(6000));
        s.Do("pause", [] { play::Press(play::kVkAppKey4); });
        s.Then("paused", [] { return play::Race()->paused == 1; });
        snap("hudsize_paused", 300);
        for (int k = 1; k <= 2; ++k) {
            const std::string n = std::to_string(k);
            auto corner = [] { play::Tap(play::Race()->FrameWidth() - 8, play::Race()->FrameHeight() - 8); };
            s.Do("open the settings", corner);
            s.Then("settings", [] { return play::Race()->settingsShown == 1; });
            s.Do("size check", [] { play::Tap(50 + 6, 140 + 15 + 5); });
            snap("hudsize_settings" + n, 300);
            s.Do("close the settings", corner);
            s.Then("settings closed", [] { return play::Race()->settingsShown == 0; });
            snap("hudsize_switched" + n, 300);
        }
    } else if (name == "results") {
        s.ToFreeRace();
        race("results");
    } else if (name == "career") {
        s.Do("down", [] { play::Press(play::kVkDown); });
        s.Do("down", [] { play::Press(play::kVkDown); });
        s.Then("career", After(1500));
        s.Do("career", [] { play::Press(play::kVkReturn); });
        s.Then("track page", [] { return play::OnPage(kPageTrackChoice); });
        snap("careertrack", 3000);
        s.Do("track", [] { play::Press(play::kVkReturn); });
        s.Then("ship page", [] { return play::OnPage(kPageShipChoice); });
        snap("careership", 2500);
        s.Do("ship", [] { play::Press(play::kVkReturn); });
        s.Then("grid", [] { return play::Race() && play::Race()->inputReady; });
        snap("careergrid", 1500);
        s.Do("start the countdown", [] { play::Press(play::kVkReturn); });
        s.Then("racing", [] { return play::Race() && play::Race()->raceStarted; });
        race("career");
        for (int k = 0; k < 4; ++k) snap("career_msg" + std::to_string(k), 1500);
    } else if (name == "win") {
        s.Do("win page", [] {
            TheGame->SetMenuPage(kPageWin);
            play::Menu()->application->ChangeScreen("Menu", 0);
        });
        for (int k = 0; k < 6; ++k) snap("win_" + std::to_string(k), 800);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool toGrid = false;
    std::string folder, tour;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--to-grid") == 0)
            toGrid = true;
        else if (std::strncmp(argv[i], "--tour=", 7) == 0)
            tour = argv[i] + 7;
        else if (folder.empty() && argv[i][0] != '-')
            folder = argv[i];
        else
            folder.clear(), i = argc;
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: vorn_screenshots [--to-grid | --tour=NAME] FOLDER\n");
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
    if (!tour.empty()) {
        if (!Tour(tour, s, shot)) {
            std::fprintf(stderr, "vorn_screenshots: no tour %s\n", tour.c_str());
            return 2;
        }
        std::string stuck;
        const int code = s.Run(600000, &stuck);
        if (!stuck.empty()) {
            std::fprintf(stderr, "vorn_screenshots: stuck at: %s\n", stuck.c_str());
            return 1;
        }
        return saved && code == 0 ? 0 : 1;
    }
    s.Then("pilots page", [] { return play::OnPage(kPageProfiles); });
    s.Then("pilots page at rest", After(600));
    s.Do("pilots shot", [&] { shot("pilots"); });
    // The pilot named "A" by keys, each stage at rest on its own frame.
    s.Do("start naming", [] { play::Press(play::kVkReturn); });
    s.Then("naming", [] { return play::Menu() && play::Menu()->profiles.renaming == 1; });
    s.Then("naming at rest", After(400));
    s.Do("naming shot", [&] { shot("naming"); });
    // Application key 4 ends the name whichever way the frame lies (arrows turn with it).
    s.Do("type A and end", [] {
        play::Press('A');
        play::Press(play::kVkAppKey4);
    });
    s.Then("named", [] { return play::Menu() && play::Menu()->profiles.renaming == 0; });
    s.Then("named at rest", After(400));
    s.Do("named shot", [&] { shot("named"); });
    s.Do("go on", [] { play::Press(play::kVkReturn); });
    s.Then("main menu", [] { return play::OnPage(kPageMainMenu); });
    s.Then("main menu at rest", After(2500));
    s.Do("main menu shot", [&] { shot("main"); });
    s.Do("free race", [] { play::Press(play::kVkReturn); });
    s.Then("track page", [] { return play::OnPage(kPageTrackChoice); });
    s.Then("track page at rest", After(4000));
    s.Do("track page shot", [&] { shot("track"); });
    s.Do("track", [] { play::Press(play::kVkReturn); });
    s.Then("ship page", [] { return play::OnPage(kPageShipChoice); });
    if (toGrid) {
        s.Then("ship page at rest", After(2000));
        s.Do("ship page shot", [&] { shot("ship"); });
    }
    s.Do("ship", [] { play::Press(play::kVkReturn); });
    s.Then("grid", [] { return play::Race() && play::Race()->inputReady; });
    s.Then("grid at rest", After(300));
    s.Do("grid shot", [&] { shot("grid"); });
    if (!toGrid) {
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
    const int code = s.Run(toGrid ? 60000 : 180000, &stuck);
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
