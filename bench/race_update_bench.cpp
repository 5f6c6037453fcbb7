// One race update of five computer-driven ships (control, contacts, motion) on the winding test
// loop, at racing speed: timed by Google Benchmark, and counted in instructions by
// RaceUpdateInstructionCounts under callgrind (bench/race_update_callgrind.sh), which collects
// exactly 100 updates.
#include <benchmark/benchmark.h>

#include "tests/game/ship_fixture.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VORN_COLLECT_START() CALLGRIND_TOGGLE_COLLECT
#define VORN_COLLECT_STOP(label)        \
    do {                                \
        CALLGRIND_TOGGLE_COLLECT;       \
        CALLGRIND_DUMP_STATS_AT(label); \
    } while (0)
#else
#define VORN_COLLECT_START() \
    do {                     \
    } while (0)
#define VORN_COLLECT_STOP(label) \
    do {                         \
        (void)(label);           \
    } while (0)
#endif

namespace {

constexpr int32_t kWarmUpdates = 300;  // every ship up to speed and spread along the loop

struct RacingFive {
    ship_fixture::ShipField race{5, true, 100};
    RacingFive() {
        SeedRandom(5);
        ship_fixture::WindingLoop(race.track);
        race.Place();
        for (int32_t u = 0; u < kWarmUpdates; ++u) race.Update();
    }
};

void RaceUpdateFiveShips(benchmark::State& state) {
    RacingFive five;
    for (auto _ : state) {
        five.race.Update();
        benchmark::DoNotOptimize(five.race.ships[0]->position);
    }
}
BENCHMARK(RaceUpdateFiveShips);

void RaceUpdateInstructionCounts(benchmark::State& state) {
    static bool done = false;
    for (auto _ : state) {
        if (done) continue;
        done = true;
        RacingFive five;
        VORN_COLLECT_START();
        for (int32_t u = 0; u < 100; ++u) five.race.Update();
        VORN_COLLECT_STOP("race updates 100 ships 5");
        benchmark::DoNotOptimize(five.race.ships[0]->position);
    }
}
BENCHMARK(RaceUpdateInstructionCounts)->Iterations(1);

}  // namespace
