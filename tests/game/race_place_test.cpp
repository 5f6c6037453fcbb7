// The place the HUD shows is the order of the distance the ships have covered along the track, at
// every update of a race: on a plain and on a forked track, with the nose held down (Up), with
// Up held and the bends steered, and with the hands off the keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics2d/sprite.h"
#include "game/number_sprite.h"
#include "game/track.h"
#include "support/pilot.h"
#include "tests/game/race_test_support.h"

namespace race_place {

constexpr double kHalfPi = 1.57079632679489661923;

struct V {
    double x, y, z;
};
V Of(const Vec3& v) { return V{v.x / 65536.0, v.y / 65536.0, v.z / 65536.0}; }
V Minus(V a, V b) { return V{a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(V a) { return std::sqrt(Dot(a, a)); }

// A ship's place on one way out of a piece: how far its position lies off that way's axis, and
// the share of the way behind it (along a straight's axis, by the angle turned in a bend).
struct Fit {
    double miss = 1e30;
    double share = 0;
};

Fit FitWay(const TrackNode& n, V p, const Vec3& exitPoint, int32_t exitSide) {
    const V entry = Of(n.pieceModel->position), exit = Of(exitPoint);
    Fit f;
    if (exitSide == n.entryOrientation) {
        const V axis = Minus(exit, entry), a = Minus(p, entry);
        const double length = Length(axis), along = Dot(a, axis) / length;
        if (along < 0 || along > length) return f;
        f.miss = std::sqrt(std::max(0.0, Dot(a, a) - along * along));
        f.share = std::clamp(along / length, 0.0, 1.0);
        return f;
    }
    // A bend turns a quarter round point 0, from the radius to the entry to the radius to the exit.
    const V pivot = Of(n.nodePoints[0]), toEntry = Minus(entry, pivot), toExit = Minus(exit, pivot), a = Minus(p, pivot);
    const double radius = Length(toEntry);
    const double u = Dot(a, toEntry) / radius, v = Dot(a, toExit) / Length(toExit);
    const double turned = std::atan2(v, u);
    if (turned < 0 || turned > kHalfPi) return f;
    const double outOfPlane = std::max(0.0, Dot(a, a) - u * u - v * v);
    f.miss = std::sqrt(std::pow(std::hypot(u, v) - radius, 2) + outOfPlane);
    f.share = std::clamp(turned / kHalfPi, 0.0, 1.0);
    return f;
}

// The distance a ship has covered, in the track's lengths (tube sizes, as the track file's pieces
// add up): the laps it has counted at the lap line, then a piece that holds it (its own record of
// its piece aside) with the share of that piece behind it. Where two ways run side by side (into a
// join, out of a fork) the tube holds the ship on either: the distance lies between the two. Both
// ways of the forked track's forks are equally long, so the file's distances compare ships on
// either way (a fork of unequal ways: track_progress_test.cpp).
struct Span {
    double low = 1e30, high = -1e30;
};

Span Covered(const Track& track, const Ship& s) {
    const TrackNode& first = *track.firstNode;
    const double origin = first.trackDistance - first.halfLength;
    const double lap = first.previous->trackDistance - origin;
    const double laps = (s.lap - 1) * lap;
    // The tube's radius with the room a ship has beyond it after its move.
    const double holds = 3.0;
    const V p = Of(s.position);
    Span span;
    double nearest = 1e30, atNearest = 0;
    for (int32_t i = 0; i < track.trackNodeCount; ++i) {
        const TrackNode& n = *track.trackNodes[i];
        for (int way = 0; way < (n.branch ? 2 : 1); ++way) {
            const Fit f = way == 0 ? FitWay(n, p, n.nodePoints[3], n.exitSide) : FitWay(n, p, n.nodePoints[4], n.branchSide);
            const double d = laps + n.trackDistance - n.halfLength - origin + f.share * n.halfLength;
            if (f.miss < nearest) {
                nearest = f.miss;
                atNearest = d;
            }
            if (f.miss <= holds) {
                span.low = std::min(span.low, d);
                span.high = std::max(span.high, d);
            }
        }
    }
    if (span.low > span.high) span.low = span.high = atNearest;
    return span;
}

enum class Hands { kUpHeld, kUpHeldSteering, kOff };

struct Case {
    const char* name;
    int32_t track;
    Hands hands;
};

// A race on the case's track driven the case's way until the player finishes (or `most`
// updates); `check(updates)` after each update while the player races.
class PlacedRace : public race_test::RaceFixture, public ::testing::WithParamInterface<Case> {
protected:
    template <class Check>
    void Race(int most, Check check) {
        const Case& c = GetParam();
        TheGame->currentTrack = c.track;
        EnterRace();
        ASSERT_TRUE(Racing());
        StartTheRace();
        const Ship& player = *race->ships[race->playerIndex];
        if (c.hands != Hands::kOff) KeyDown(kGameKeyUp);
        pilot::Hand held = pilot::Hand::kNone;
        int updates = 0;
        while (Racing() && !player.Finished() && updates < most) {
            if (c.hands == Hands::kUpHeldSteering)
                pilot::Drive(player, held, [this](int32_t key, bool down) { down ? KeyDown(key) : KeyUp(key); });
            race->Update();
            ++updates;
            if (player.Finished()) break;
            check(updates);
        }
        EXPECT_TRUE(player.Finished()) << "after " << updates << " updates";
    }
};

using RacePlaceTest = PlacedRace;

// Ships closer than this along the track may be shown in either order: the game measures where
// a ship is to 1/4096 of a unit.
constexpr double kTie = 0.001;

TEST_P(RacePlaceTest, TheShownPlaceIsTheOrderOfDistanceCovered) {
    int updates = 0, wrong = 0;
    std::string first;
    Race(4000, [&](int update) {
        updates = update;
        const Ship& player = *race->ships[race->playerIndex];
        const Track& track = *race->track;
        const Span mine = Covered(track, player);
        int32_t ahead = 0, level = 0;
        for (int32_t i = 0; i < race->shipCount; ++i) {
            if (i == race->playerIndex) continue;
            const Span theirs = Covered(track, *race->ships[i]);
            if (theirs.low > mine.high + kTie) ++ahead;
            else if (theirs.high >= mine.low - kTie) ++level;
        }
        const int32_t shown = race->hud.positionDisplay->sprites[0]->frame;
        if (shown < ahead + 1 || shown > ahead + level + 1) {
            if (wrong++ == 0)
                first = "update " + std::to_string(updates) + ": shown " + std::to_string(shown) + ", " +
                        std::to_string(ahead) + " ships ahead, " + std::to_string(level) + " level";
        }
    });
    EXPECT_EQ(wrong, 0) << "of " << updates << " updates; first at " << first;
}

INSTANTIATE_TEST_SUITE_P(Races, RacePlaceTest,
                         ::testing::Values(Case{"PlainUpHeld", 1, Hands::kUpHeld},
                                           Case{"PlainUpHeldSteering", 1, Hands::kUpHeldSteering},
                                           Case{"PlainHandsOff", 1, Hands::kOff},
                                           Case{"ForkedUpHeld", 5, Hands::kUpHeld},
                                           Case{"ForkedUpHeldSteering", 5, Hands::kUpHeldSteering},
                                           Case{"ForkedHandsOff", 5, Hands::kOff}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The progress bar's spots stand in the order of the places at every update of a race on each
// forked track: a ship placed ahead of another never has its spot behind the other's (but where
// the bar's end holds the spots, each by its own width).
using SpotOrderTest = PlacedRace;

TEST_P(SpotOrderTest, TheSpotsStandInTheOrderOfThePlaces) {
    int updates = 0, wrong = 0;
    std::string first;
    Race(12000, [&](int update) {
        updates = update;
        for (int32_t i = 0; i < race->shipCount; ++i)
            for (int32_t j = 0; j < race->shipCount; ++j) {
                const Ship &a = *race->ships[i], &b = *race->ships[j];
                if (a.Finished() || b.Finished() || a.racePosition >= b.racePosition) continue;
                const Sprite &spotA = *race->hud.progressSpots[i], &spotB = *race->hud.progressSpots[j];
                const int32_t ahead = spotA.x, behind = spotB.x;
                // The end of the bar holds each spot by its own width.
                if (ahead >= behind || ahead == display->width - spotA.width) continue;
                if (wrong++ == 0)
                    first = "update " + std::to_string(updates) + ": place " + std::to_string(a.racePosition) + " at x " +
                            std::to_string(ahead) + ", place " + std::to_string(b.racePosition) + " at x " +
                            std::to_string(behind);
            }
    });
    EXPECT_EQ(wrong, 0) << "of " << updates << " updates; first at " << first;
}

std::vector<Case> SpotCases() {
    std::vector<Case> cases;
    for (int32_t track : {5, 6, 8, 18, 21, 23, 24}) {
        cases.push_back(Case{"UpHeld", track, Hands::kUpHeld});
        cases.push_back(Case{"UpHeldSteering", track, Hands::kUpHeldSteering});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ForkedTracks, SpotOrderTest, ::testing::ValuesIn(SpotCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Track" + std::to_string(info.param.track) + info.param.name;
                         });

}  // namespace race_place
