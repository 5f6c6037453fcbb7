// A career race from the grid to the save game: run to the finish by computer drivers in a
// chosen place, left by the return key, then written as the menu writes it. The file's bytes
// show what the race charged and paid, the unlocks, the track's record and the season's step.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/game/race_test_support.h"

namespace {

using race_test::RaceFixture;

class RaceCareerSaveTest : public RaceFixture {};

int32_t SavedInt(const std::vector<uint8_t>& b, size_t offset) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | b[offset + static_cast<size_t>(k)];
    return static_cast<int32_t>(v);
}

std::string TextAt(const std::vector<uint8_t>& b, size_t offset, size_t size) {
    const auto* p = reinterpret_cast<const char*>(b.data() + offset);
    return std::string(p, strnlen(p, size));
}

int32_t Saturated(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

TEST_F(RaceCareerSaveTest, TheSaveGameHoldsTheMoneyThePlaceTheRecordAndTheSeason) {
    struct Case {
        const char* name;
        int32_t track, ship;
        int32_t ahead;       // opponents that finished before the player
        int32_t money;       // at the start
        int32_t season, year;
    } cases[] = {
        {"a win on the first track", 1, 1, 0, 5000, 0, 2031},
        {"second with a rented ship", 2, 3, 1, 5000, 1, 2031},
        {"second on an easy track with the free ship", 3, 1, 1, 5000, 2, 2032},
        {"third: the halves paid", 6, 2, 2, 300, 3, 2032},
        {"fourth pays nothing", 5, 4, 3, 5000, 1, 2033},
        {"fifth on an early track", 4, 2, 4, 5000, 2, 2033},
        {"deep in debt, the charges stop at the lowest amount", 2, 6, 4, INT32_MIN + 10, 0, 2031},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameApp& g = *TheGame;
        Profile& p = g.profiles[0];
        g.raceMode = kRaceCareer;
        g.currentTrack = g.careerTrack = c.track;
        g.currentShip = g.careerShip = c.ship;
        p.money = c.money;
        p.season = c.season;
        p.year = c.year;
        for (int32_t& u : p.tracksUnlocked) u = 0;
        for (int32_t& u : p.shipsUnlocked) u = 0;
        for (int32_t t = 0; t < kTrackCount; ++t) {
            g.recordTimes[t] = 0;
            std::memset(g.recordHolders[t], 0, sizeof g.recordHolders[t]);
            g.recordLogos[t] = 1;
        }
        const int32_t fee = g.trackCareer[c.track - 1].entryFee, rent = g.shipCareer[c.ship - 1].rent;
        const int32_t prize = g.trackCareer[c.track - 1].prize;
        ASSERT_GT(fee, 0);

        EnterRace();
        ASSERT_TRUE(Racing());
        EXPECT_EQ(p.money, Saturated(int64_t{c.money} - fee - rent));
        StartTheRace();
        for (int32_t i = 1; i < race->shipCount; ++i) {
            Ship& s = *race->ships[i];
            if (i <= c.ahead) {
                s.lap = s.laps + 1;
                s.raceTime = i;
            } else {
                s.baseTopSpeed /= 4;
            }
        }
        ASSERT_GT(RunToPlayerFinish(), 0);
        ASSERT_TRUE(race->ships[0]->Finished());
        const int32_t playerTime = race->ships[0]->raceTime;
        const std::string firstName = race->ships[1]->shipName;
        const int32_t firstShip = race->ships[1]->shipNumber;
        EXPECT_EQ(race->ships[0]->racePosition, c.ahead + 1);
        // Past the 150 updates after which the career message shows.
        Updates(200);
        ASSERT_TRUE(Racing());
        ASSERT_NE(race->results.messageSprites[1], nullptr);
        const int32_t paidNow = race->results.prizeAmount;
        KeyDown(6);
        ASSERT_EQ(CurrentScreen, menu);
        EXPECT_EQ(g.menuPage, 2);
        if (g.saveNeeded) g.WriteSaveGame();

        std::ifstream in(ProgramFile("savegame.vrn"), std::ios::binary);
        const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(b.size(), 1880u);

        int64_t paid = 0;
        if (c.ahead == 0) paid = prize;
        if (c.ahead == 1) paid = int64_t{fee} + rent;
        if (c.ahead == 2) paid = fee / 2 + rent / 2;
        EXPECT_EQ(paidNow, paid);
        EXPECT_EQ(SavedInt(b, 38), Saturated(Saturated(int64_t{c.money} - fee - rent) + paid)) << "money";
        EXPECT_EQ(TextAt(b, 0, 30), "ZOE");
        // The season moves on, the year with the fourth season; the next career track is the
        // season of the race just run, plus 1.
        EXPECT_EQ(SavedInt(b, 34), (c.season + 1) % 4) << "season";
        EXPECT_EQ(SavedInt(b, 30), c.year + (c.season == 3 ? 1 : 0)) << "year";
        EXPECT_EQ(SavedInt(b, 186), c.season + 1) << "career track";
        // The track and the ship raced are unlocked, and nothing else.
        for (int32_t t = 1; t <= kTrackCount; ++t) EXPECT_EQ(SavedInt(b, 50 + 4 * (t - 1)), t == c.track ? 1 : 0) << "track " << t;
        for (int32_t n = 0; n <= 6; ++n) EXPECT_EQ(SavedInt(b, 146 + 4 * n), n == c.ship ? 1 : 0) << "ship " << n;
        // The first finisher holds the track's record.
        const size_t t0 = static_cast<size_t>(c.track - 1);
        if (c.ahead == 0) {
            EXPECT_EQ(SavedInt(b, 920 + 4 * t0), playerTime);
            EXPECT_EQ(TextAt(b, 1016 + 32 * t0, 32), "ZOE");
            EXPECT_EQ(SavedInt(b, 1784 + 4 * t0), c.ship);
        } else {
            EXPECT_EQ(SavedInt(b, 920 + 4 * t0), 1);
            EXPECT_EQ(TextAt(b, 1016 + 32 * t0, 32), firstName);
            EXPECT_EQ(SavedInt(b, 1784 + 4 * t0), firstShip);
        }
        for (size_t t = 0; t < static_cast<size_t>(kTrackCount); ++t)
            if (t != t0) { EXPECT_EQ(SavedInt(b, 920 + 4 * t), 0) << "record of track " << t + 1; }
    }
}

}  // namespace
