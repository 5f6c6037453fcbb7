/*
 * Checks Profile's reset, its byte record and the game's profile loading. Reset fills a fresh
 * slot. Write followed by Read into a second Profile round-trips a record of kRecordSize bytes, so
 * both must agree on the layout. Read of a shorter buffer leaves the fields past its end
 * untouched. LoadProfile copies one stored profile into the game's current fields.
 */
#include "game/profile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/game/game_test_support.h"

namespace {

using game_test::GameFixture;

TEST(ProfileTest, ResetMakesAFreeSlotWithTheStartingCareer) {
    Profile p;
    // Filling the name with non-zero bytes shows that Reset clears the whole buffer, not just the
    // bytes of the new text.
    std::memset(p.name, 0x5A, sizeof p.name);
    p.trackListStart = 12;
    p.cockpitView = 1;
    p.shipsUnlocked[0] = 1;
    p.Reset(3, 2, 1500);
    EXPECT_STREQ(p.name, "<EMPTY");
    EXPECT_EQ(p.name[31], 0);  // no old bytes after the name
    EXPECT_EQ(p.year, 3);
    EXPECT_EQ(p.season, 2);
    EXPECT_EQ(p.money, 1500);
    EXPECT_EQ(p.extra, 1);
    EXPECT_EQ(p.skill, 1);
    // After Reset only tracks 0 to 3 are unlocked, and only ship 1.
    for (int t = 0; t < 24; ++t) EXPECT_EQ(p.tracksUnlocked[t], t < 4 ? 1 : 0) << t;
    for (int n = 0; n < 7; ++n) EXPECT_EQ(p.shipsUnlocked[n], n == 1 ? 1 : 0) << n;
    for (int32_t v : {p.freeRaceShip, p.careerShip, p.freeRaceTrack, p.careerTrack, p.freeTrackSlot, p.careerTrackSlot,
                      p.freeShipSlot, p.careerShipSlot})
        EXPECT_EQ(v, 1);
    EXPECT_EQ(p.trackListStart, 0);
    EXPECT_EQ(p.cockpitView, 0);
    EXPECT_EQ(p.opponentStrength, 65536);
}

TEST(ProfileTest, ReadBringsTheListStartToAMultipleOfSixTowardZero) {
    const struct {
        int32_t written, read;
    } cases[] = {{13, 12}, {-7, -6}, {18, 18}, {5, 0}, {-5, 0}};
    for (const auto& c : cases) {
        Profile p;
        p.Reset(1, 0, 0);
        p.trackListStart = c.written;
        uint8_t record[Profile::kRecordSize];
        p.Write(record);
        Profile q;
        q.Read(record, sizeof record);
        EXPECT_EQ(q.trackListStart, c.read) << c.written;
    }
}

TEST(ProfileTest, NamesRoundTripAndAThirtyCharacterNameIsTerminated) {
    Profile p;
    p.Reset(1, 0, 0);
    std::strcpy(p.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZabc");  // 29 characters
    uint8_t record[Profile::kRecordSize];
    p.Write(record);
    Profile q;
    // The 'x' filler makes a missing terminator visible to EXPECT_STREQ.
    std::memset(q.name, 'x', sizeof q.name);
    q.Read(record, sizeof record);
    EXPECT_STREQ(q.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZabc");

    std::memcpy(record, "123456789012345678901234567890", 30);  // no terminator on disk
    q.Read(record, sizeof record);
    // A length of 30 means Read writes the terminator at name[30] itself.
    EXPECT_EQ(std::strlen(q.name), 30u);
}

TEST(ProfileTest, ARecordCutShortKeepsTheFieldsPastItsEnd) {
    Profile p;
    p.Reset(7, 1, 900);
    uint8_t record[Profile::kRecordSize];
    p.Write(record);
    Profile q;
    q.Reset(1, 0, 5);
    q.money = 42;
    q.Read(record, 40);  // the name, the year, the season and half of the money
    EXPECT_EQ(q.year, 7);
    EXPECT_EQ(q.season, 1);
    // Money stays 42, so a field only partly inside the buffer is not read.
    EXPECT_EQ(q.money, 42);
}

using LoadProfileTest = GameFixture;

TEST_F(LoadProfileTest, CopiesTheProfileIntoTheCurrentPlayerAndLeavesTheIndex) {
    Profile& p = game->profiles[2];
    p.Reset(4, 3, 777);
    std::strcpy(p.name, "Vega");
    p.skill = 2;
    p.freeRaceShip = 5;
    p.careerShip = 3;
    p.freeRaceTrack = 9;
    p.careerTrack = 11;
    p.trackListStart = 6;
    // The current index 1 differs from the loaded slot 2, which shows that LoadProfile leaves
    // currentProfile alone.
    game->currentProfile = 1;
    game->raceMode = kRaceFree;
    game->LoadProfile(2);
    EXPECT_EQ(game->currentProfile, 1);
    EXPECT_STREQ(game->playerName, "Vega");
    EXPECT_EQ(game->careerYear, 4);
    EXPECT_EQ(game->careerSeason, 3);
    EXPECT_EQ(game->startMoney, 777);
    EXPECT_EQ(game->skill, 2);
    EXPECT_EQ(game->freeRaceShip, 5);
    EXPECT_EQ(game->careerShip, 3);
    EXPECT_EQ(game->currentShip, 3);  // the career ship whatever the race mode
    EXPECT_EQ(game->freeRaceTrack, 9);
    EXPECT_EQ(game->careerTrack, 11);
    EXPECT_EQ(game->currentTrack, 11);
    EXPECT_EQ(game->trackListStart, 6);
}

TEST_F(LoadProfileTest, MenuPageKeepsThePreviousOne) {
    game->SetMenuPage(3);
    game->SetMenuPage(5);
    EXPECT_EQ(game->menuPage, 5);
    // Each SetMenuPage call moves the old page into previousMenuPage.
    EXPECT_EQ(game->previousMenuPage, 3);
}

}  // namespace
