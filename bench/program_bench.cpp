// The whole program on the headless host and the generated data, driven through its menus by
// keys: start-up to the first frame of the pilots page, main-menu frames at rest and drawn whole,
// and race frames on the first track over the player's first lap (the computer drives the
// player's ship), each counted between callgrind client requests (no-ops outside valgrind; bench/program_callgrind.sh
// reads them) and timed. Counters: frames, ms per frame or in all, virtual ms a player waits,
// and the bytes the program holds on the system heap during the race (in use and peak).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/graphics2d/view.h"
#include "engine/screens/screen.h"
#include "tools/play/headless_play.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VORN_COLLECT() CALLGRIND_TOGGLE_COLLECT
#define VORN_DUMP(label) CALLGRIND_DUMP_STATS_AT(label)
#else
#define VORN_COLLECT() \
    do {               \
    } while (0)
#define VORN_DUMP(label) static_cast<void>(label)
#endif

namespace {

namespace hl = host::headless;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// One counted stretch: its frames and wall time; collection runs only inside it.
struct Stretch {
    uint32_t firstFrame = 0, frames = 0;
    Clock::time_point start, end;
    void Begin() {
        firstFrame = FrameCounter;
        start = Clock::now();
        VORN_COLLECT();
    }
    void End(const char* label) {
        VORN_COLLECT();
        VORN_DUMP(label);
        end = Clock::now();
        frames = FrameCounter - firstFrame;
    }
    double MsPerFrame() const { return frames ? Ms(start, end) / frames : 0; }
};

bool Fresh(benchmark::State& state) {
    std::string error;
    if (play::FreshDevice(&error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

void Finish(benchmark::State& state, play::Script& s, uint32_t limit) {
    std::string stuck;
    const int code = s.Run(limit, &stuck);
    if (!stuck.empty()) state.SkipWithError(("stuck at: " + stuck).c_str());
    else if (code != 0 || !hl::Boxes().empty()) state.SkipWithError("the program failed");
}

// From the program's entry to the first presented frame of the pilots page.
void ProgramStartUpToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        if (!Fresh(state)) return;
        Stretch run;
        uint32_t menuFrames = 0, virtualMs = 0;
        bool seen = false;
        play::Script s;
        // Asked every 20 ms of virtual time; a 5 ms step would be closer but costs as much.
        s.Then("first menu frame", [&] {
            if (!play::Menu()) return false;
            if (!seen) {
                seen = true;
                menuFrames = static_cast<uint32_t>(hl::EndDrawCalls());
                return false;
            }
            if (static_cast<uint32_t>(hl::EndDrawCalls()) == menuFrames) return false;
            run.End("program start-up to the first menu frame");
            virtualMs = host::TickCount() - 1000;
            return true;
        });
        state.ResumeTiming();
        run.Begin();
        Finish(state, s, 60000);
        state.counters["ms"] = Ms(run.start, run.end);
        state.counters["virtual_ms"] = virtualMs;
    }
}
BENCHMARK(ProgramStartUpToFirstMenuFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Main-menu frames at rest for two seconds, where the 3D view's turning model is all that moves,
// and one whole redraw of the page.
void ProgramMainMenuFrames(benchmark::State& state) {
    for (auto _ : state) {
        if (!Fresh(state)) return;
        Stretch menu;
        uint32_t until = 0;
        play::Script s;
        s.ToMainMenu();
        s.Then("at rest", [&] {
            if (!until) until = host::TickCount() + 1000;
            return host::TickCount() >= until;
        });
        s.Then("frames", [&] {
            if (!menu.frames && menu.start == Clock::time_point{}) {
                until = host::TickCount() + 2000;
                menu.Begin();
            }
            if (host::TickCount() < until) return false;
            menu.End("main menu frames");
            return true;
        });
        // The same page drawn whole once, to weigh a frame at rest against.
        s.Do("whole redraw", [&] {
            CurrentScreen->dirtyGrid.MarkAll();
            if (View* first = CurrentScreen->FirstView()) first->InvalidateAll();
            VORN_COLLECT();
            RenderFrame();
            VORN_COLLECT();
            VORN_DUMP("main menu whole redraw");
        });
        Finish(state, s, 60000);
        state.counters["frames"] = menu.frames;
        state.counters["ms_per_frame"] = menu.MsPerFrame();
    }
}
BENCHMARK(ProgramMainMenuFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// Race frames on the first track from the start to the player's first lap.
void ProgramRaceFramesTrack1(benchmark::State& state) {
    for (auto _ : state) {
        if (!Fresh(state)) return;
        Stretch lap;
        int64_t heapBefore = 0, heapInRace = 0;
        play::Script s;
        s.ToMainMenu();
        s.Do("heap before the race", [&] {
            heapBefore = hl::HeapBytesInUse();
            hl::ResetHeapPeak();
        });
        s.ToFreeRace();
        s.Do("lap start", [&] {
            RaceScreen& race = *play::Race();
            race.ships[race.playerIndex]->computerDriven = 1;
            lap.Begin();
        });
        s.Then("lap", [&] {
            const RaceScreen* race = play::Race();
            if (!race || race->ships[race->playerIndex]->lap < 2) return false;
            lap.End("race frames track 1 lap 1");
            heapInRace = hl::HeapBytesInUse();
            return true;
        });
        Finish(state, s, 400000);
        state.counters["frames"] = lap.frames;
        state.counters["ms_per_frame"] = lap.MsPerFrame();
        state.counters["heap_menu"] = static_cast<double>(heapBefore);
        state.counters["heap_race"] = static_cast<double>(heapInRace);
        state.counters["heap_peak"] = static_cast<double>(hl::HeapBytesPeak());
    }
}
BENCHMARK(ProgramRaceFramesTrack1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The frame pixels a doubled present changed: the raw screen's top-left pixel of each 2 x 2 block
// against the screen as last looked at, checked every 10 ms of virtual time (a present comes
// every 32 ms at most, so no pixel changes twice between looks). Not counted by callgrind.
struct DoubledChanges {
    std::vector<uint16_t> seen;
    uint64_t changed = 0;
    bool on = false;

    void Look() {
        VORN_COLLECT();
        const std::vector<uint16_t> now = hl::Screen();
        if (!seen.empty())
            for (size_t y = 0; y < 640; y += 2)
                for (size_t x = 0; x < 480; x += 2) changed += now[y * 480 + x] != seen[y * 480 + x];
        seen = now;
        VORN_COLLECT();
    }
    void Every10Ms(uint32_t t) {
        hl::At(t, [this, t] {
            if (!on) return;
            Look();
            Every10Ms(t + 10);
        });
    }
};

// The player's first lap of a free race on track n (the argument, 1 to 24), driven by the
// computer; doubled: on a 480 x 640 screen through the raw frame buffer, where every frame pixel
// is written as 2 x 2 and only where it changed. Collection runs only during the lap;
// bench/race_laps_callgrind.sh has callgrind dump after every frame and so finds each frame's
// cost.
void RaceLap(benchmark::State& state, bool doubled) {
    const auto track = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        if (doubled) {
            AppSuspended = 0;
            hl::DeviceProfile profile;
            profile.screenWidth = 480;
            profile.screenHeight = 640;
            profile.rawFrameBuffer = true;
            hl::Reset(profile);
            std::string error;
            if (!play::InstallDataSet(hl::ProgramFolderPath(), &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
        } else if (!Fresh(state)) {
            return;
        }
        Stretch lap;
        DoubledChanges changes;
        int32_t raced = 0;
        play::Script s;
        s.ToMainMenu();
        s.Do("free race", [] { play::Press(play::kVkReturn); });
        s.Then("track page", [] { return play::OnPage(kPageTrackChoice); });
        s.Do("track", [] { play::Press(play::kVkReturn); });
        s.Then("ship page", [] { return play::OnPage(kPageShipChoice); });
        // Whatever the track list showed, the race is on track n.
        s.Do("ship", [track] {
            TheGame->currentTrack = track;
            play::Press(play::kVkReturn);
        });
        s.Then("grid", [] { return play::Race() && play::Race()->inputReady; });
        s.Do("start the countdown", [] { play::Press(play::kVkReturn); });
        s.Then("racing", [] { return play::Race() && play::Race()->raceStarted; });
        s.Do("lap start", [&] {
            RaceScreen& race = *play::Race();
            race.ships[race.playerIndex]->computerDriven = 1;
            raced = TheGame->currentTrack;
            lap.Begin();
            if (doubled) {
                changes.on = true;
                changes.Look();
                changes.Every10Ms(host::TickCount() + 10);
            }
        });
        s.Then("lap", [&] {
            const RaceScreen* race = play::Race();
            if (!race || race->ships[race->playerIndex]->lap < 2) return false;
            if (doubled) {
                changes.Look();
                changes.on = false;
            }
            lap.End(("race lap track " + std::to_string(track)).c_str());
            return true;
        });
        Finish(state, s, 900000);
        if (raced != track) state.SkipWithError("the race was not on the asked track");
        state.counters["frames"] = lap.frames;
        state.counters["ms_per_frame"] = lap.MsPerFrame();
        if (doubled) state.counters["changed_pixels"] = static_cast<double>(changes.changed);
    }
}

void ProgramRaceLap(benchmark::State& state) { RaceLap(state, false); }
void ProgramRaceLapDoubled(benchmark::State& state) { RaceLap(state, true); }
BENCHMARK(ProgramRaceLapDoubled)->DenseRange(1, 24)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ProgramRaceLap)->DenseRange(1, 24)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
