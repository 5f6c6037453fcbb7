// The race on data that claims more than it holds: race\setup.txt with fewer rows than its count,
// a save whose season and year are at the largest number.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render3d/camera.h"
#include "game/vector_measure.h"

#include "tests/game/race_test_support.h"
#include "tests/game/track_test_support.h"

namespace {

using race_test::RaceFixture;

class RaceHostileData : public RaceFixture {};

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A file found by hand or by fuzzing, kept beside this test.
std::string Finding(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "findings" / name;
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The values before the camera rows, then the row count and two rows: nothing after them.
std::string ShortSetup(const std::string& rowCount) {
    return "\"0\" \"0\" \"0\" \"0\"  \"1.0\" \"1.0\" \"0\" \"0\"  \"1\" \"5000\" \"1\" \"0\"  \"1\"\n\"" + rowCount +
           "\"\n\"-7.0\" \"-5.0\" \"0.5\"\n\"-9.0\" \"-6.0\" \"0.25\"\n";
}

TEST_F(RaceHostileData, RowsEndWithTheFileAndLaterValuesKeepTheirs) {
    for (const char* count : {"300000000", "2147483647", "12"}) {
        SCOPED_TRACE(count);
        file_test::WriteProgramFile("race/setup.txt", ShortSetup(count));
        for (auto& row : race->setup.setupRows)
            for (int32_t& v : row) v = 777;
        race->setup.aiSpeedLimitSetting = 888;
        race->setup.tubeRadiusFactor = 999;
        race->LoadRaceSetup();

        EXPECT_EQ(race->setup.speedRowCount, 10);
        EXPECT_EQ(race->setup.setupRows[0][0], -7 * 65536);
        EXPECT_EQ(race->setup.setupRows[0][2], 32768);
        EXPECT_EQ(race->setup.setupRows[1][1], -6 * 65536);
        EXPECT_EQ(race->setup.setupRows[1][2], 16384);
        EXPECT_EQ(race->setup.cameraRow[0], -7 * 65536);
        // The read that found the end gives 0; every later target keeps what it held.
        EXPECT_EQ(race->setup.setupRows[2][0], 0);
        EXPECT_EQ(race->setup.setupRows[2][1], 777);
        for (int r = 3; r < 10; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(race->setup.setupRows[r][c], 777) << r << "," << c;
        EXPECT_EQ(race->setup.aiSpeedLimitSetting, 888);
        EXPECT_EQ(race->setup.tubeRadiusFactor, 999);
        EXPECT_EQ(race->setup.autoThrottle, 1);
    }
}

// Leaving a career race steps the season, and after the last one the year: from any stored
// number, without passing the largest.
TEST_F(RaceHostileData, LeavingACareerRaceStepsTheSeasonFromAnyStoredNumber) {
    struct Case {
        int32_t season, year;
        int32_t nextSeason, nextYear;
    } cases[] = {
        {0, 2031, 1, 2031},
        {3, 2031, 0, 2032},
        {INT_MAX, 2031, 0, 2032},
        {2, INT_MAX, 3, INT_MAX},
        {3, INT_MAX, 0, INT_MAX},
        {-7, 2031, -6, 2031},
    };
    TheGame->raceMode = kRaceCareer;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.season) + " / " + std::to_string(c.year));
        Profile& p = TheGame->profiles[TheGame->currentProfile];
        p.season = c.season;
        p.year = c.year;
        EnterRace();
        ASSERT_TRUE(Racing());
        TheGame->ChangeScreen("Menu", 0);
        EXPECT_EQ(p.season, c.nextSeason);
        EXPECT_EQ(p.year, c.nextYear);
    }
}

// The sample's tube set up to the entry of piece type 'B' (the first piece of track 1).
std::string TubeSetCutBeforeB(const std::string& tubeSet) {
    const size_t b = tubeSet.find("\n\"B\"");
    return b == std::string::npos ? std::string() : tubeSet.substr(0, b + 1);
}

// A track that cannot be raced sends the player back to the menu with a box that names the file
// and the fault; the game goes on.
TEST_F(RaceHostileData, ATrackThatCannotBeRacedIsNamedToThePlayer) {
    std::string manyMaterials = "\"0\" \"4.0\" \"0\" \"21\"";
    for (int m = 0; m < 21; ++m) manyMaterials += " \"panel0.bmp\"";
    std::string sampleTubeSet;
    {
        std::ifstream in(ProgramFile("race/tubeset0.txt"), std::ios::binary);
        sampleTubeSet.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string cutTubeSet = TubeSetCutBeforeB(sampleTubeSet);
    ASSERT_FALSE(cutTubeSet.empty());
    const struct Case {
        const char* name;
        const char* file;      // written over the sample's file
        std::string contents;  // ignored when the file is taken away
        bool removed;
        const char* box;
    } cases[] = {
        {"closing label", "race/race01.txt", track_test::RaceFile({"0913g3h0h1g1h2h3^0"}, 4), false,
         "Damaged file:\nrace\\race01.txt\nclosing label 4 is not defined"},
        {"no race file", "race/race01.txt", "", true, "Damaged file:\nrace\\race01.txt\nthe file cannot be read"},
        {"tube set", "race/tubeset0.txt", manyMaterials, false,
         "Damaged file:\nrace\\tubeset0.txt\nmore than 20 materials"},
        // A tube set that cannot give the track its pieces is named, not the track that asks for them.
        {"no tube set", "race/tubeset0.txt", "", true, "Damaged file:\nrace\\tubeset0.txt\nthe file cannot be read"},
        {"empty tube set", "race/tubeset0.txt", "", false, "Damaged file:\nrace\\tubeset0.txt\nthe file cannot be read"},
        {"tube set cut before its size", "race/tubeset0.txt", "collisions off\n\"0\"\n", false,
         "Damaged file:\nrace\\tubeset0.txt\nthe file ends before the tube size"},
        {"tube set cut short", "race/tubeset0.txt", cutTubeSet, false,
         "Damaged file:\nrace\\tubeset0.txt\npiece 'B' has no model in the tube set"},
        // The tube size is the lap line's gate and the tube the camera is held in.
        {"negative tube size", "race/tubeset0.txt", Finding("tubeset_negative_size.txt"), false,
         "Damaged file:\nrace\\tubeset0.txt\nthe tube size is 0 or less"},
        {"tube size 0", "race/tubeset0.txt", "\"0\" \"0.0\" \"0\" \"0\"", false,
         "Damaged file:\nrace\\tubeset0.txt\nthe tube size is 0 or less"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removed) {
            std::remove(ProgramFile(c.file).c_str());
        } else {
            file_test::WriteProgramFile(c.file, c.contents);
        }
        const int menuEnters = menu->enters;
        EnterRace();
        EXPECT_FALSE(Racing());
        EXPECT_EQ(menu->enters, menuEnters + 1);
        ASSERT_EQ(host::headless::Boxes().size(), 1u);
        EXPECT_EQ(host::headless::Boxes()[0].text, Wide(c.box));
        EXPECT_TRUE(host::headless::Exits().empty());
        // Each case on a fresh program folder.
        TearDown();
        SetUp();
    }
}

// A setup that holds the camera within a fraction of the tube below 0, with camera rows that put
// the camera on the ship (none read, or all 0): the camera is kept on the tube's axis.
TEST_F(RaceHostileData, ASetupHoldingTheCameraWithinANegativeFractionKeepsItOnTheAxis) {
    auto setupWith = [](const std::string& rows, const char* fraction) {
        return "\"0\" \"0\" \"0\" \"0\"  \"1.0\" \"1.0\" \"0\" \"0\"  \"1\" \"5000\" \"1\" \"0\"  \"1\"\n" + rows +
               "\n\"0.9\" \"0.5\" \"0.6\" \"0.6\" \"1\" \"" + fraction + "\"\n";
    };
    const struct Case {
        const char* name;
        std::string setup;
        int32_t cockpitView;
    } cases[] = {
        {"row count below 0", setupWith("\"-1\"", "-0.8"), 0},
        {"rows of 0", setupWith("\"1\" \"0\" \"0\" \"0\"", "-0.8"), 0},
        {"row count below 0, fraction 0", setupWith("\"-1\"", "0"), 0},
        // The hood view lowers the fraction by 0.16; after the finish the chase view holds the camera.
        {"lowered for the hood view", setupWith("\"-1\"", "0.1"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file_test::WriteProgramFile("race/setup.txt", c.setup);
        TheGame->profiles[TheGame->currentProfile].cockpitView = c.cockpitView;
        EnterRace();
        ASSERT_TRUE(Racing());
        EXPECT_TRUE(host::headless::Boxes().empty());
        StartTheRace();
        race->hoodView = 0;
        for (int k = 0; k < 40 && Racing(); ++k) {
            race->Update();
            // On the axis, the camera is no farther from the ship than the ship is from the axis.
            const Vec3Wide eye = race->camera->position;
            const Vec3 ship = race->ships[0]->position;
            const Vec3 apart{static_cast<int32_t>(eye.x - ship.x), static_cast<int32_t>(eye.y - ship.y),
                             static_cast<int32_t>(eye.z - ship.z)};
            EXPECT_LE(VectorLength(apart), race->track->trackHalfTubeSize) << k;
        }
        RenderFrame();
        EXPECT_TRUE(Racing());
        TheGame->ChangeScreen("Menu", 0);
    }
}

TEST_F(RaceHostileData, FoundLayoutsKeepTheCameraInTheFrame) {
    for (const char* name : {"camerabottom_330.ini", "cameratop_intmin.ini"}) {
        SCOPED_TRACE(name);
        const std::string layout = Finding(name);
        ASSERT_FALSE(layout.empty());
        file_test::WriteProgramFile("ui/layout_game.ini", layout);
        EnterRace();
        ASSERT_TRUE(Racing());
        EXPECT_GE(race->camera->viewY0, 0);
        EXPECT_LE(race->camera->viewY1, display->height);
        EXPECT_LT(race->camera->viewY0, race->camera->viewY1);
        StartTheRace();
        Updates(20);
        RenderFrame();
        TheGame->ChangeScreen("Menu", 0);
    }
}

TEST_F(RaceHostileData, AFoundSaveWithTheLargestSeasonStartsTheNextYear) {
    const std::string save = Finding("season_intmax.vrn");
    ASSERT_EQ(save.size(), 1880u);
    file_test::WriteProgramFile("savegame.vrn", save);
    TheGame->ReadSaveGame();
    const Profile& p = TheGame->profiles[TheGame->currentProfile];
    ASSERT_EQ(p.season, INT_MAX);
    const int32_t year = p.year;
    TheGame->raceMode = kRaceCareer;
    EnterRace();
    ASSERT_TRUE(Racing());
    TheGame->ChangeScreen("Menu", 0);
    EXPECT_EQ(p.season, 0);
    EXPECT_EQ(p.year, year + 1);
}

// The player leaves a career race (paused, then the boost key): the next career track comes from
// the season just raced, and from a damaged save's season it is still a track of the game, so
// the save written next stays one the game can read.
TEST_F(RaceHostileData, APlayerLeavingACareerRaceOfAnySeasonIsSentToATrackOfTheGame) {
    const struct Case {
        int32_t season;
        int32_t track;  // the next career track
        int32_t nextSeason;
    } cases[] = {
        {1, 2, 2},
        {INT_MAX, 4, 0},  // held at the last season
        {-7, 1, -6},      // held at the first
    };
    TheGame->raceMode = kRaceCareer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.season);
        Profile& p = TheGame->profiles[TheGame->currentProfile];
        p.season = c.season;
        TheGame->currentTrack = TheGame->careerTrack = 1;
        EnterRace();
        ASSERT_TRUE(Racing());
        StartTheRace();
        KeyUp(11);
        ASSERT_EQ(race->paused, 1);
        KeyDown(8);
        ASSERT_FALSE(Racing());
        EXPECT_EQ(TheGame->careerTrack, c.track);
        EXPECT_EQ(TheGame->currentTrack, c.track);
        EXPECT_EQ(p.season, c.nextSeason);
        TheGame->WriteSaveGame();
        TheGame->careerTrack = 0;
        TheGame->ReadSaveGame();
        EXPECT_EQ(TheGame->profiles[0].careerTrack, c.track);
    }
}

}  // namespace
