/*
 * Tests that ship data is loaded from text files: the tube-set patching of file names, parsing of
 * quoted-field ship files, the conversion of table stats into ship fields, and loading of a ship's
 * body and stats. The fixture writes models, textures and ship files into the program file caches
 * before each test. Tests then load either from a named file with given stats or by ship number
 * through the global game object. Each loaded ship is released with DestroyBody.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/game_app.h"
#include "game/random.h"
#include "game/ship.h"
#include "game/ship_file.h"
#include "tests/engine/render3d/render3d_files.h"

namespace {

// Tube set 0 leaves the name alone, while 1 and 2 both overwrite the seventh character with '1',
// giving ship1_1.txt and ship1.1xt. A name with no seventh character is returned as it is.
TEST(ShipFileTest, FileNameForTheTubeSet) {
    struct Case {
        const char* stored;
        int32_t tubeSet;
        const char* opened;
    } cases[] = {
        {"ship1_0.txt", 0, "ship1_0.txt"}, {"ship1_0.txt", 2, "ship1_1.txt"},
        {"ship1.txt", 0, "ship1.txt"},     {"ship1.txt", 1, "ship1.1xt"},
        {"ship1", 3, "ship1"},  // too short to patch
    };
    for (const Case& c : cases) EXPECT_EQ(ShipFileName(c.stored, c.tubeSet), c.opened) << c.stored;
}

TEST(ShipFileTest, CompleteAndShortFiles) {
    // Three lines of values: seven header fields, then model, texture and depth for each of three
    // levels, then three ratings.
    const std::string complete =
        "\"S1\" \"0\" \"60.0\" \"1.0\" \"0.98\" \"0.01\" \"1\"\n"
        "\"ship1.g3d\" \"ship_1_1.bmp\" \"20.0\" \"ship1b.g3d\" \"ship_1_1.bmp\" \"60.0\" \"ship1c.g3d\" \"far.bmp\" \"300.0\"\n"
        "\"5\" \"4\" \"3\"";
    ShipFile file;
    ASSERT_TRUE(ParseShipFile(complete.c_str(), static_cast<int32_t>(complete.size()), file));
    EXPECT_EQ(file.noseDownAssist, 1);
    EXPECT_STREQ(file.levels[1].model, "ship1b.g3d");
    EXPECT_STREQ(file.levels[2].texture, "far.bmp");
    // Depths are stored as 16.16 fixed point, so 300.0 becomes 300 * 65536.
    EXPECT_EQ(file.levels[2].depth, 300 * 65536);
    EXPECT_EQ(file.ratings[2], 3);
    // Every cut before the last quote is a missing value.
    for (size_t cut : {size_t(0), size_t(10), complete.find("ship1b"), complete.rfind('"') - 1}) {
        ShipFile partial;
        EXPECT_FALSE(ParseShipFile(complete.c_str(), static_cast<int32_t>(cut), partial)) << cut;
    }
}

// The cases show acceleration scaled by 1.5 and steering divided by 16, both truncated toward
// zero. For example, 3 gives 4, and -655 gives -40 rather than -41. The same rate is copied into
// all three base and current turn-rate slots.
TEST(ShipStatsTest, StatsComeFromTheTable) {
    struct Case {
        int32_t acceleration, steering;
        int32_t expectedAcceleration, expectedRate;
    } cases[] = {
        {65536, 655, 98304, 40},         // 1.0 and 0.01
        {3, -655, 4, -40},               // truncated toward zero
        {100000, 9 * 65536, 150000, 36864},  // 9.0 would overflow a 32-bit shift by 12
    };
    for (const Case& c : cases) {
        Ship ship;
        ShipStats stats{};
        std::strcpy(stats.name, "Arrow");
        stats.topSpeed = 60 * 65536;
        stats.acceleration = c.acceleration;
        stats.steeringRate = c.steering;
        stats.ratings[0] = 7;
        ship.ApplyStats(stats);
        EXPECT_EQ(ship.acceleration, c.expectedAcceleration);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(ship.baseTurnRates[k], c.expectedRate);
            EXPECT_EQ(ship.turnRates[k], c.expectedRate);
        }
        EXPECT_EQ(ship.topSpeed, 60 * 65536);
        EXPECT_EQ(ship.baseTopSpeed, 60 * 65536);
        EXPECT_STREQ(ship.shipName, "Arrow");
        EXPECT_EQ(ship.speedRating, 7);
    }
}

// ship4_1.txt is written cut off just before the third level's model, so only tube set 0 finds a
// complete file.
class ShipLoadTest : public render3d_test::CachesFixture {
protected:
    void SetUp() override {
        CachesFixture::SetUp();
        using file_test::WriteProgramFile;
        WriteProgramFile("models/hull.g3d", g3dm::ShipModel("far.bmp", 4, 3, 1.0, 0.5));
        WriteProgramFile("materials/far.bmp", texbmp::CheckerBmp(32, 4, {0, 0, 0}, {255, 255, 255}));
        for (int k = 1; k <= 5; ++k)
            WriteProgramFile("materials/ship_4_" + std::to_string(k) + ".bmp",
                             texbmp::CheckerBmp(64, 8, {0, 0, 0}, {20, 200, 255}));
        WriteProgramFile("race/ship4_0.txt", kComplete);
        WriteProgramFile("race/ship4_1.txt", kComplete.substr(0, kComplete.find("\"hull.g3d\" \"far")));
        stats.topSpeed = 70 * 65536;
        stats.acceleration = 65536;
        stats.steeringRate = 655;
    }
    const std::string kComplete =
        "\"Any\" \"0\" \"1.0\" \"1.0\" \"1.0\" \"1.0\" \"1\" \"hull.g3d\" \"x.bmp\" \"20.0\" \"hull.g3d\" \"x.bmp\" "
        "\"60.0\" \"hull.g3d\" \"far.bmp\" \"300.0\" \"1\" \"2\" \"3\"";
    ShipStats stats{};
};

// Tube set 1 opens the short ship4_1.txt and ship9 has no file. On failure the ship must keep its
// reset values and the flag must stay 0.
TEST_F(ShipLoadTest, CompleteShortAndMissingFiles) {
    struct Case {
        const char* name;
        int32_t tubeSet;
        bool loads;
    } cases[] = {{"ship4_0.txt", 0, true}, {"ship4_0.txt", 1, false}, {"ship9_0.txt", 0, false}};
    for (const Case& c : cases) {
        SeedRandom(3);
        Ship ship;
        ship.Reset();
        int32_t flag = 0;
        EXPECT_EQ(ship.Load(4, c.tubeSet, 0, c.name, stats, flag), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(ship.shipNumber, 4);
            EXPECT_EQ(flag, 1);
            EXPECT_NE(ship.lod[0], -1);
            EXPECT_NE(ship.lod[2], -1);
            EXPECT_EQ(ship.topSpeed, 70 * 65536);
            EXPECT_EQ(ship.noseDownAssist, 1);
            EXPECT_EQ(ship.nearZ, 1280);
            EXPECT_EQ(ship.scaled, 1);
        } else {
            EXPECT_EQ(ship.shipNumber, -1);
            EXPECT_EQ(ship.lod[0], -1);
            EXPECT_EQ(ship.topSpeed, 0);
            EXPECT_EQ(flag, 0);
        }
        ship.DestroyBody();
    }
}

// The race and the menu load by ship number: file name, stats and flag come from the game.
TEST_F(ShipLoadTest, ByNumberFromTheGame) {
    Ship ship;
    ship.Reset();
    // Loading by number needs TheGame; with none set it fails.
    EXPECT_FALSE(ship.Load(4, 0, 1)) << "no game";
    GameApp game;
    TheGame = &game;
    std::strcpy(game.shipFileNames[3], "ship4_0.txt");
    std::strcpy(game.shipData[3].name, "Bulwark");
    game.shipData[3].topSpeed = 38 * 65536;
    game.shipData[3].acceleration = 65536;
    game.shipData[3].steeringRate = 655;
    game.shipData[3].controlRating = 4;
    // 0 and 7 are rejected; ship number 4 reads index 3 of the game's name, stats and flag arrays.
    for (int32_t n : {0, 7}) EXPECT_FALSE(ship.Load(n, 0, 1)) << n;
    ASSERT_TRUE(ship.Load(4, 0, 2));
    EXPECT_STREQ(ship.shipName, "Bulwark");
    EXPECT_EQ(ship.topSpeed, 38 * 65536);
    // 1.0 acceleration scaled by 1.5.
    EXPECT_EQ(ship.acceleration, 98304);
    EXPECT_EQ(ship.controlRating, 4);
    EXPECT_EQ(game.shipLoadedFlags[3], 1);
    EXPECT_EQ(game.shipLoadedFlags[2], 0);
    // The tube set's name for the other tube sets: ship4_1.txt is short, so nothing loads.
    Ship other;
    other.Reset();
    // Tube set 2 patches the name to ship4_1.txt, the short file.
    EXPECT_FALSE(other.Load(4, 2, 1));
    ship.DestroyBody();
    other.DestroyBody();
    // The global is cleared so that later tests see no game.
    TheGame = nullptr;
}

}  // namespace
