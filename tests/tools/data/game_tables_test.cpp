// The career's numbers: a new pilot can enter the first track, every win pays more than it costs,
// later tracks and better ships cost more, and each ship is better than the last at something.
#include <gtest/gtest.h>

#include "tools/data/game_tables.h"

namespace {

TEST(GameTables, TheCareerCanBeStartedAndWon) {
    EXPECT_GE(data::SampleSetup().startMoney, data::TrackFee(1) + data::SampleShips()[0].rent);
    for (int track = 1; track <= 24; ++track) {
        SCOPED_TRACE(track);
        EXPECT_GT(data::TrackPrize(track), 2 * data::TrackFee(track));
        if (track > 1) {
            EXPECT_GT(data::TrackFee(track), data::TrackFee(track - 1));
        }
        // Odd fees show how halved fees round.
        EXPECT_EQ(data::TrackFee(track) % 2, 1);
    }
    EXPECT_GT(data::TrackPrize(24), data::TrackPrize(23) * 2);  // the cup
}

TEST(GameTables, ShipsDifferAndCostMoreAsTheyGetBetter) {
    const auto& ships = data::SampleShips();
    ASSERT_EQ(ships.size(), 6u);
    EXPECT_EQ(ships[0].rent, 0);  // the free ship
    for (size_t i = 1; i < ships.size(); ++i) {
        SCOPED_TRACE(ships[i].name);
        EXPECT_GT(ships[i].rent, ships[i - 1].rent);
        EXPECT_GT(ships[i].topSpeed, ships[i - 1].topSpeed);
        EXPECT_NE(ships[i].name, ships[i - 1].name);
        const int rating = ships[i].speedRating + ships[i].accelRating + ships[i].controlRating;
        const int before = ships[i - 1].speedRating + ships[i - 1].accelRating + ships[i - 1].controlRating;
        EXPECT_GE(rating, before);
    }
    for (const auto& ship : ships) {
        EXPECT_GT(ship.topSpeed, 9.3);  // computer pilots lose 9.3 at the start
        EXPECT_LE(ship.turnFactor, 1.0);
    }
}

TEST(GameTables, PilotNamesAreDistinctAndFit) {
    const auto& names = data::PilotNames();
    ASSERT_EQ(names.size(), 30u);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_LE(names[i].size(), 31u);
        for (size_t j = 0; j < i; ++j) EXPECT_NE(names[i], names[j]);
    }
}

}  // namespace
