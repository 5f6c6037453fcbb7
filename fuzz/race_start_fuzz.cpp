// A race start and its first seconds from fuzzed race data: race\setup.txt, the tube set and
// ui\layout_game.ini (race_start_input.h) are dropped into the program folder of the sample data
// set, the game reads its tables, and the race is entered on a track of the set: the grid, the
// countdown and about two seconds of racing, with the throttle held, steering, taps on the HUD
// and frames drawn now and then.
//
// A crash, a sanitizer report, a leak, a time-out or a memory overrun is a finding. A race the
// game refuses (the damaged-file box, back to the menu) or a fatal report is its answer to such
// data: not a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "device/display.h"
#include "device/input.h"
#include "engine/screens/screen.h"
#include "fuzz/game_program_fuzz.h"
#include "fuzz/race_start_input.h"
#include "game/game_app.h"
#include "host/headless/headless.h"
#include "game/race_screen.h"

namespace {

// Updates of 32 ms: the grid, the countdown's 64 and about two seconds of racing.
constexpr int32_t kUpdates = 1 + 64 + 60;

// The menu the race goes back to stands in here: it goes nowhere, and the run ends there.
class StubMenu : public Screen {
public:
    explicit StubMenu(FrameSurface* display) : Screen(display, "Menu") {}
};

struct Run {
    race_start_fuzz::Parts parts;
    uint32_t seed = 0;
    RaceScreen* race = nullptr;
    int32_t updates = 0;

    uint32_t Next() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    }
    bool Here() const { return CurrentScreen == race; }
    void Key(uint32_t vk, int32_t direction) {
        if (!Here()) return;
        const int32_t gameKey = MapKeyToGameKey(vk);
        race->SetKeyState(direction, gameKey, static_cast<int32_t>(vk));
        if (Here()) race->OnKey(direction, gameKey, static_cast<int32_t>(vk));
    }
    void Tap(int32_t x, int32_t y) {
        if (Here()) race->OnPointer(Screen::kPointerDown, x, y);
        if (Here()) race->OnPointer(Screen::kPointerUp, x, y);
    }

    void Body() {
        GameApp& g = *game_fuzz::NewGame();
        const uint8_t flags = parts.flags;
        g.smallScreenLayout = flags & 1;
        g.raceMode = flags & 2 ? kRaceCareer : kRaceFree;
        g.profiles[0].cockpitView = (flags >> 2) & 1;
        g.LoadProfile(0);
        g.currentTrack = g.freeRaceTrack = g.careerTrack = (flags >> 3) % 24 + 1;
        g.currentShip = 1;
        g.menuPage = 3;  // the ship page, which starts races
        g.engineFlames = 1;
        race = new RaceScreen(game_fuzz::TheFuzzDisplay());
        g.AddScreen(new StubMenu(game_fuzz::TheFuzzDisplay()));
        g.AddScreen(race);
        g.ChangeScreen("Race", 0);

        const Display* d = game_fuzz::TheFuzzDisplay();
        for (int32_t i = 0; i < kUpdates && Here(); ++i) {
            if (i == 1) {
                // Off the grid: the countdown starts with a key, the throttle is held from then.
                Key(0x0D, Screen::kKeyDown);
                Key(0x0D, Screen::kKeyUp);
                Key(0x26, Screen::kKeyDown);
            } else if (i > 1 && i % 8 == 0) {
                const uint32_t what = Next() % 8;
                if (what < 4) {
                    // Steer, or let go of the stick.
                    Key(0x25, what == 1 ? Screen::kKeyDown : Screen::kKeyUp);
                    Key(0x27, what == 2 ? Screen::kKeyDown : Screen::kKeyUp);
                } else if (what < 6) {
                    const uint32_t vk = what == 4 ? 0x20u : 0xC1u;  // boost; the camera key
                    Key(vk, Screen::kKeyDown);
                    Key(vk, Screen::kKeyUp);
                } else {
                    Tap(static_cast<int32_t>(Next() % static_cast<uint32_t>(d->width)),
                        static_cast<int32_t>(Next() % static_cast<uint32_t>(d->height)));
                }
            }
            if (!Here()) break;
            host::headless::Advance(32);
            race->Update();
            ++updates;
            if (i % 32 == 0 && Here()) RenderFrame();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game_fuzz::StartDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run run;
    run.parts = race_start_fuzz::Split(data, size);
    run.seed = run.parts.flags;
    game_fuzz::BeginInput(1000);
    game_fuzz::WriteProgramFile("race\\setup.txt", run.parts.setup);
    game_fuzz::WriteProgramFile("ui\\layout_game.ini", run.parts.layout);
    // Whichever set the track names.
    for (int n = 0; n <= 9; ++n) game_fuzz::WriteProgramFile("race\\tubeset" + std::to_string(n) + ".txt", run.parts.tubeSet);
    std::u16string report;
    const bool ranThrough = game_fuzz::RunToExit([](void* r) { static_cast<Run*>(r)->Body(); }, &run, &report);
    if (game_fuzz::Tracing())
        std::fprintf(stderr, "race on track %d: %s after %d updates, %s%s%s\n", (run.parts.flags >> 3) % 24 + 1,
                     ranThrough ? (run.Here() ? "running" : "left") : "ended", run.updates,
                     run.race && run.Here() && run.race->raceStarted ? "started" : "not started",
                     report.empty() ? "" : ", report: ", std::string(report.begin(), report.end()).c_str());
    game_fuzz::DeleteGame();
    game_fuzz::RestoreProgramFile("race\\setup.txt");
    game_fuzz::RestoreProgramFile("ui\\layout_game.ini");
    for (int n = 0; n <= 9; ++n) game_fuzz::RestoreProgramFile("race\\tubeset" + std::to_string(n) + ".txt");
    return 0;
}
