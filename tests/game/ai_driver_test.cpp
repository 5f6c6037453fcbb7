/*
 * Races five computer ships from a fixed seed on each fixture loop and checks that every ship
 * finishes within that loop's bound. It also checks that no unfinished ship stays on one track
 * node for 160 updates or more.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/game/ship_fixture.h"

namespace {

using namespace ship_fixture;

// Updates until every ship has finished, or the bound; each ship's finishing update (0: never).
std::vector<int32_t> RunRace(ShipField& race, int32_t bound, int32_t* longestStall = nullptr) {
    std::vector<int32_t> finishedAt(race.ships.size(), 0);
    std::vector<const TrackNode*> lastNode(race.ships.size(), nullptr);
    // since[i] counts consecutive updates spent on the same node and is reset whenever the node
    // changes. The stall is the largest count seen over unfinished ships only.
    std::vector<int32_t> since(race.ships.size(), 0);
    int32_t stall = 0;
    for (int32_t u = 1; u <= bound; ++u) {
        race.Update();
        bool all = true;
        for (size_t i = 0; i < race.ships.size(); ++i) {
            Ship& s = *race.ships[i];
            if (s.Finished() && finishedAt[i] == 0) finishedAt[i] = u;
            if (!s.Finished()) all = false;
            if (s.currentNode != lastNode[i]) {
                lastNode[i] = s.currentNode;
                since[i] = 0;
            } else if (!s.Finished() && ++since[i] > stall) {
                stall = since[i];
            }
        }
        if (all) break;
    }
    if (longestStall) *longestStall = stall;
    return finishedAt;
}

TEST(AiDriverTest, ComputerShipsFinishEveryFixtureLoop) {
    struct Case {
        const char* name;
        void (*build)(TrackPieces&);
        int32_t bound;  // about twice what the slowest ship takes
    } cases[] = {{"small loop", SmallLoop, 1200}, {"winding loop", WindingLoop, 2500}};
    for (const Case& c : cases) {
        // Reseeding before each case makes every run repeat the same race.
        SeedRandom(7);
        ShipField race(5, true);
        c.build(race.track);
        race.Place();
        int32_t stall = 0;
        std::vector<int32_t> at = RunRace(race, c.bound, &stall);
        for (size_t i = 0; i < at.size(); ++i) {
            Ship& s = *race.ships[i];
            EXPECT_GT(at[i], 0) << c.name << " ship " << i << " lap " << s.lap << " node "
                                << (s.currentNode ? s.currentNode->nodeSequence : -1) << " speed " << s.speed;
        }
        EXPECT_LT(stall, 160) << c.name;
    }
}

}  // namespace
