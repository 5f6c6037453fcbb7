/*
 * Checks how GameApp reads its race tables from race/: setup values and the profile reset they
 * drive, career fees and prizes, ship data, pilot names, the per-track tables and the fixed
 * descriptions. Values are quoted strings read in order, with fractions stored in 16.16 fixed
 * point, so 2.0 becomes 2 × 65536. The tests pin one rule across the readers: reading stops at the
 * first missing value, a number whose read fails becomes 0, a name that fails keeps its text, and
 * nothing after it is touched. Renew swaps in a fresh game and program folder when a test needs
 * another file state.
 */
#include "game/game_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/game_test_support.h"

namespace {

using game_test::GameFixture;
using game_test::Quoted;
using game_test::WriteTable;

using GameTablesTest = GameFixture;

// The twenty values of a complete race\setup.txt, with a row table of one row.
const std::string kSetup = "Sound " + Quoted({"2"}) + "Direct " + Quoted({"0", "1", "0", "1.5", "-0.25", "7", "8"}) +
                           "Ship " + Quoted({"3"}) + "Money/Year/Season " + Quoted({"1200", "5", "2"}) + "Throttle " +
                           Quoted({"0", "1", "-7.0", "-5.0", "0", "0.9", "0.5", "0.6", "0.6", "0", "0.8"});

// Direct's first two values give directStartTrack and unlockAll, and its fourth to seventh fill
// pieceModelParams: 1.5 × 65536 = 98304 and -0.25 × 65536 = -16384, then 7 and 8 as whole numbers.
// Every profile is reset to the "<EMPTY" name with the start money, year and season just read,
// overwriting the 5 set on profile 2.
TEST_F(GameTablesTest, SetupGivesTheStartUpValuesAndResetsTheProfiles) {
    WriteTable("setup.txt", kSetup);
    game->profiles[2].money = 5;
    game->LoadSetupAndProfiles();
    EXPECT_EQ(game->soundMode, 2);
    EXPECT_EQ(game->directStartTrack, 0);
    EXPECT_EQ(game->unlockAll, 1);
    EXPECT_EQ(game->pieceModelParams[0], 98304);
    EXPECT_EQ(game->pieceModelParams[1], -16384);
    EXPECT_EQ(game->pieceModelParams[2], 7);
    EXPECT_EQ(game->pieceModelParams[3], 8);
    EXPECT_EQ(game->currentShip, 3);
    EXPECT_EQ(game->startMoney, 1200);
    EXPECT_EQ(game->careerYear, 5);
    EXPECT_EQ(game->careerSeason, 2);
    EXPECT_STREQ(game->shipFileNames[0], "ship1.txt");
    EXPECT_STREQ(game->shipFileNames[5], "ship6.txt");
    for (const Profile& p : game->profiles) {
        EXPECT_STREQ(p.name, "<EMPTY");
        EXPECT_EQ(p.year, 5);
        EXPECT_EQ(p.season, 2);
        EXPECT_EQ(p.money, 1200);
    }
}

TEST_F(GameTablesTest, ShortAndMissingSetupStopAtTheFirstMissingValue) {
    // Nine values reach the ship number, so the next read, the start money, fails and becomes 0,
    // while year and season are never read and keep 99 and the ship file names are not filled.
    WriteTable("setup.txt", Quoted({"1", "0", "0", "0", "1.0", "1.0", "0", "0", "4"}));
    game->startMoney = game->careerYear = game->careerSeason = 99;
    game->ReadSetupFile();
    EXPECT_EQ(game->soundMode, 1);
    EXPECT_EQ(game->currentShip, 4);
    EXPECT_EQ(game->startMoney, 0);  // the failing read
    EXPECT_EQ(game->careerYear, 99);
    EXPECT_EQ(game->careerSeason, 99);
    EXPECT_STREQ(game->shipFileNames[0], "");

    Renew();  // no file at all
    game->soundMode = 2;
    game->directStartTrack = 5;
    game->ReadSetupFile();
    // With no file the very first value, soundMode, fails to 0, and directStartTrack after it
    // keeps 5.
    EXPECT_EQ(game->soundMode, 0);
    EXPECT_EQ(game->directStartTrack, 5);
}

// Value i is i × 10, so value 48 is 480 and value 51 is 510.
std::string CareerValues(int count) {
    std::string out;
    for (int i = 1; i <= count; ++i) out += "\"" + std::to_string(i * 10) + "\" ";
    return out;
}

// Career values run in pairs, entry fee then prize for each of 24 tracks (values 1 to 48), then
// rent and other for each ship from value 49. Sixty values fill ship 2 (51, 52) and ship 3's rent
// (53); 51 values give ship 2's rent while its failing other read becomes 0 and ship 3 keeps -1;
// 48 values touch no ship.
TEST_F(GameTablesTest, CareerPairsForTracksThenShips) {
    const struct {
        int values;
        int32_t ship2Rent, ship2Other, ship3Rent;
    } cases[] = {{60, 510, 520, 530}, {51, 510, 0, -1}, {48, -1, -1, -1}};
    for (const auto& c : cases) {
        Renew();
        // Every ship entry starts at -1 so a value written as 0 can be told from one left alone.
        for (ShipCareer& s : game->shipCareer) s = ShipCareer{-1, -1};
        // The unquoted header line is not taken as a value: the first entry fee still reads 10.
        WriteTable("career.txt", "Fees and prizes\n" + CareerValues(c.values));
        game->ReadCareerFile();
        EXPECT_EQ(game->trackCareer[0].entryFee, 10) << c.values;
        EXPECT_EQ(game->trackCareer[23].prize, 480) << c.values;
        EXPECT_EQ(game->shipCareer[1].rent, c.ship2Rent) << c.values;
        EXPECT_EQ(game->shipCareer[1].other, c.ship2Other) << c.values;
        EXPECT_EQ(game->shipCareer[2].rent, c.ship3Rent) << c.values;
    }
    Renew();
    game->trackCareer[0].prize = 3;
    game->ReadCareerFile();  // missing: the first target becomes 0, the rest stay
    EXPECT_EQ(game->trackCareer[0].entryFee, 0);
    EXPECT_EQ(game->trackCareer[0].prize, 3);
}

// Each ship record has eight values: name, then top speed, acceleration, turn factor and steering
// rate in fixed point, then three whole numbers of which the first is the speed rating and the
// third the control rating. For ship 6, 36.5 gives 36 × 65536 + 32768.
TEST_F(GameTablesTest, ShipDataRecords) {
    std::string text;
    for (int n = 1; n <= 6; ++n)
        text += "Ship " + Quoted({"Ship number " + std::to_string(n), std::to_string(30 + n) + ".5", "0.5", "0.75", "8.0",
                                   std::to_string(n), "2", "3"});
    WriteTable("shipdata.txt", text);
    game->ReadShipDataFile();
    EXPECT_STREQ(game->shipData[0].name, "Ship number 1");
    EXPECT_EQ(game->shipData[5].topSpeed, 36 * 65536 + 32768);
    EXPECT_EQ(game->shipData[5].acceleration, 32768);
    EXPECT_EQ(game->shipData[5].turnFactor, 49152);
    EXPECT_EQ(game->shipData[5].steeringRate, 8 * 65536);
    EXPECT_EQ(game->shipData[5].speedRating, 6);
    EXPECT_EQ(game->shipData[5].controlRating, 3);

    Renew();
    game->shipData[1].acceleration = 77;
    // The second record ends after its top speed, so only "B" and 2.0 reach ship 2.
    WriteTable("shipdata.txt", Quoted({"A", "1.0", "1.0", "1.0", "1.0", "1", "1", "1", "B", "2.0"}));
    game->ReadShipDataFile();
    EXPECT_STREQ(game->shipData[1].name, "B");
    EXPECT_EQ(game->shipData[1].topSpeed, 2 * 65536);
    EXPECT_EQ(game->shipData[1].acceleration, 0);  // the failing read
    EXPECT_EQ(game->shipData[1].turnFactor, 0);    // never read

    Renew();
    std::strcpy(game->shipData[0].name, "kept");
    game->shipData[0].topSpeed = 5;
    game->ReadShipDataFile();  // missing: the first value is a name, which stays
    EXPECT_STREQ(game->shipData[0].name, "kept");
    EXPECT_EQ(game->shipData[0].topSpeed, 5);
}

// The first name has 40 characters and must come back cut to 31, and the values after it fill the
// following slots, with index 29 receiving "Pilot 28".
TEST_F(GameTablesTest, PilotNamesAreCutToTheirField) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "\"Pilot " + std::to_string(i) + "\" ";
    text += "\"spare\"";
    WriteTable("names.txt", "\"" + std::string(40, 'N') + "\" " + text);
    game->ReadNamesFile();
    EXPECT_EQ(std::string(game->pilotNames[0]), std::string(31, 'N'));
    EXPECT_STREQ(game->pilotNames[1], "Pilot 0");
    EXPECT_STREQ(game->pilotNames[29], "Pilot 28");

    Renew();
    std::strcpy(game->pilotNames[2], "kept");
    // Two names fill only the first two slots, so slot 2 keeps its text.
    WriteTable("names.txt", Quoted({"One", "Two"}));
    game->ReadNamesFile();
    EXPECT_STREQ(game->pilotNames[1], "Two");
    EXPECT_STREQ(game->pilotNames[2], "kept");

    Renew();
    std::strcpy(game->pilotNames[0], "kept");
    game->ReadNamesFile();  // missing
    EXPECT_STREQ(game->pilotNames[0], "kept");
}

// Each table holds a name, two values, four season values from 100t to 100t + 3, then "1" and
// "music"; for track 7 the season 1 value is 701.
void WriteTrackTables(int upTo) {
    for (int t = 1; t <= upTo; ++t) {
        char name[16];
        TrackTableName(t, name);
        WriteTable(name, Quoted({"Track " + std::to_string(t), std::to_string(t), "-" + std::to_string(t), std::to_string(100 * t),
                                 std::to_string(100 * t + 1), std::to_string(100 * t + 2), std::to_string(100 * t + 3), "1",
                                 "music"}));
    }
}

TEST_F(GameTablesTest, TrackTablesAreNamedWithTwoDigits) {
    const struct {
        int track;
        const char* name;
    } cases[] = {{1, "race01.txt"}, {7, "race07.txt"}, {10, "race10.txt"}, {24, "race24.txt"}};
    for (const auto& c : cases) {
        char name[16];
        TrackTableName(c.track, name);
        EXPECT_STREQ(name, c.name);
    }
}

// Each case sets the career year and season and rereads all tables; seasonValue and
// trackSeasonValues[track][season] both hold that season's value, or 0 when the year rests the
// track. In year 2 tracks 17 and 18 rest while 19 gives 1901; in year 3 track 17 returns and 19
// and 20 rest.
TEST_F(GameTablesTest, TrackInfoTakesTheSeasonAndRestsTracksByYear) {
    WriteTrackTables(24);
    const struct {
        int32_t year, season, track, value;
    } cases[] = {
        {2, 1, 17, 0},    {2, 1, 18, 0},    {2, 1, 19, 1901}, {2, 1, 16, 1601},
        {3, 1, 17, 1701}, {3, 1, 19, 0},    {3, 1, 20, 0},    {3, 3, 20, 0},    {4, 0, 5, 500},
    };
    for (const auto& c : cases) {
        game->careerYear = c.year;
        game->careerSeason = c.season;
        game->ReadTrackInfoFiles();
        const TrackInfo& info = game->trackInfo[c.track - 1];
        EXPECT_EQ(info.seasonValue, c.value) << c.year << "/" << c.season << " track " << c.track;
        EXPECT_EQ(game->trackSeasonValues[c.track - 1][c.season], c.value);
    }
    const TrackInfo& seven = game->trackInfo[6];
    EXPECT_STREQ(seven.name, "Track 7");
    EXPECT_EQ(seven.values[0], 7);
    EXPECT_EQ(seven.values[1], -7);
    // The track number in fixed point divided by four: 7 × 65536 / 4 = 114688.
    EXPECT_EQ(seven.numberQuarter, 7 * 65536 / 4);
}

// race05 stops after its first season value, so season 0 holds 3 and season 1's failed read is 0;
// the step then ends, race06 is not read and its name stays "old".
TEST_F(GameTablesTest, AMissingOrShortTrackTableEndsTheWholeStep) {
    WriteTrackTables(4);
    WriteTable("race05.txt", Quoted({"Five", "1", "2", "3"}));
    char name[16];
    TrackTableName(6, name);
    WriteTable(name, Quoted({"Six", "1", "2", "3", "4", "5", "6"}));
    std::strcpy(game->trackInfo[5].name, "old");
    game->ReadTrackInfoFiles();
    EXPECT_STREQ(game->trackInfo[3].name, "Track 4");
    EXPECT_STREQ(game->trackInfo[4].name, "Five");
    EXPECT_EQ(game->trackSeasonValues[4][0], 3);
    EXPECT_EQ(game->trackSeasonValues[4][1], 0);  // the failing read
    EXPECT_STREQ(game->trackInfo[5].name, "old");
}

// The 24 track texts come first, then the ship texts at indexes 24 to 29.
TEST_F(GameTablesTest, DescriptionsForTracksThenShips) {
    game->FillDescriptions();
    EXPECT_STREQ(game->descriptions[0], "Simple one-plane track \nfor beginners.");
    EXPECT_STREQ(game->descriptions[23], "Every pilot's dream. \nDo you have what it takes?");
    EXPECT_STREQ(game->descriptions[24], "A light ship for free. \nYou get what you pay for.");
    EXPECT_STREQ(game->descriptions[29], "Absolute winner. \nA real man's ship.");
}

}  // namespace
