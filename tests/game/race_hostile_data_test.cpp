// The race's reading of race\setup.txt when the file holds fewer rows than it claims.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/game/race_test_support.h"

namespace {

using race_test::RaceFixture;

class RaceHostileData : public RaceFixture {};

// The values before the camera rows, then the row count and two rows: nothing after them.
std::string ShortSetup(const std::string& rowCount) {
    return "\"0\" \"0\" \"0\" \"0\"  \"1.0\" \"1.0\" \"0\" \"0\"  \"1\" \"5000\" \"1\" \"0\"  \"1\"\n\"" + rowCount +
           "\"\n\"-7.0\" \"-5.0\" \"0.5\"\n\"-9.0\" \"-6.0\" \"0.25\"\n";
}

TEST_F(RaceHostileData, RowsEndWithTheFileAndLaterValuesKeepTheirs) {
    for (const char* count : {"300000000", "2147483647", "12"}) {
        SCOPED_TRACE(count);
        file_test::WriteProgramFile("race/setup.txt", ShortSetup(count));
        for (auto& row : race->setupRows)
            for (int32_t& v : row) v = 777;
        race->aiSpeedLimitSetting = 888;
        race->tubeRadiusFactor = 999;
        race->LoadRaceSetup();

        EXPECT_EQ(race->speedRowCount, 10);
        EXPECT_EQ(race->setupRows[0][0], -7 * 65536);
        EXPECT_EQ(race->setupRows[0][2], 32768);
        EXPECT_EQ(race->setupRows[1][1], -6 * 65536);
        EXPECT_EQ(race->setupRows[1][2], 16384);
        EXPECT_EQ(race->cameraRow[0], -7 * 65536);
        // The read that found the end gives 0; every later target keeps what it held.
        EXPECT_EQ(race->setupRows[2][0], 0);
        EXPECT_EQ(race->setupRows[2][1], 777);
        for (int r = 3; r < 10; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(race->setupRows[r][c], 777) << r << "," << c;
        EXPECT_EQ(race->aiSpeedLimitSetting, 888);
        EXPECT_EQ(race->tubeRadiusFactor, 999);
        EXPECT_EQ(race->autoThrottle, 1);
    }
}

}  // namespace
