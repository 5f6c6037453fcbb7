/*
 * Drives the race's results sequence through the HUD fixture and checks what it leaves behind.
 * Start renews a race and builds its HUD, Finish gives ships their times, and repeated ShowResults
 * calls then grow the panel and fill the table step by step, so each case keeps that order. The
 * checks cover the finish order with its tie rule, the row layout, career payouts and their
 * message lines, money that saturates at 32 bits, track records, the record blink, ghost files,
 * the menu page after leaving, the music fade, and the table's sprites surviving later checkpoint
 * passes, fading out and being released.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <fstream>
#include <limits>

#include "game/ghost_file.h"
#include "game/race_money.h"
#include "tests/game/race_hud_fixture.h"

namespace {

using race_hud_test::RaceHudFixture;

// Every test here calls Start before touching race->hud, because the HUD sprites exist only after
// CreateHud.
class RaceResults : public RaceHudFixture {
protected:
    // Results steps until the table is full (rows from the 16th step, filled 9 steps later).
    void Steps(int32_t n) {
        // Each ShowResults call is one results step, so n calls move the panel and table on by n
        // steps.
        for (int32_t i = 0; i < n; ++i) race->ShowResults();
    }
    // Renew comes first because it sets up the race for the mode and ship count, and CreateHud
    // then builds the HUD on that race.
    void Start(int32_t mode, int32_t ships) {
        Renew(mode, ships);
        race->CreateHud();
    }
};

// Worked through case one: ships 2 and 4 have no time and get no row, so the three rows are ship 1
// (480), ship 0 (500) and ship 3 (520). The player, ship 0, sits in row 1 with racePosition 2,
// which shows finishPlace counts from 0 and racePosition from 1.
TEST_F(RaceResults, OrderByTimeWithTheTieRuleAndRows) {
    struct Case {
        std::vector<int32_t> times;  // per ship, 0: not finished
        int32_t player;
        std::vector<int32_t> order;  // ship per row
        int32_t playerWon, playerPlace;
    } cases[] = {
        {{500, 480, 0, 520, 0}, 0, {1, 0, 3}, 0, 2},
        {{470, 480, 490, 500, 510}, 0, {0, 1, 2, 3, 4}, 1, 1},
        {{480, 480, 0, 0, 0}, 0, {0, 1}, 1, 1},
        // The player shares first place listed second: shown and paid first, but no win.
        {{480, 480, 0, 0, 0}, 1, {1, 0}, 0, 1},
        {{480, 470, 470, 0, 0}, 0, {1, 2, 0}, 0, 3},
    };
    for (const Case& c : cases) {
        Start(kRaceFree, 5);
        race->playerIndex = c.player;
        for (int32_t i = 0; i < 5; ++i)
            if (c.times[i]) Finish(i, c.times[i]);
        // Twenty-five steps leave every finisher's row with its time sprite, and the row checks
        // below depend on that.
        Steps(16 + 9);
        const ::RaceHud& h = race->hud;
        for (size_t k = 0; k < c.order.size(); ++k) {
            const Ship& s = ShipAt(c.order[k]);
            EXPECT_EQ(s.finishPlace, static_cast<int32_t>(k));
            ASSERT_NE(h.rowTimes[k], nullptr) << k;
            ASSERT_NE(h.rowNames[k], nullptr) << k;
            EXPECT_EQ(h.rowLogos[k]->frame, s.shipNumber - 1);
            // Rows are spaced by ResultTimeLine from ResultTimeY, so row 2's name sits at
            // ResultTimeY + 2 * ResultTimeLine.
            EXPECT_EQ(h.rowNames[k]->y, race->layout.ResultTimeY + static_cast<int32_t>(k) * race->layout.ResultTimeLine);
        }
        // Index order.size() is the first row past the last finisher, and it must stay empty.
        EXPECT_EQ(h.rowStripes[c.order.size()], nullptr) << "unfinished ships get no row";
        EXPECT_EQ(race->playerWon, c.playerWon);
        EXPECT_EQ(ShipAt(c.player).racePosition, c.playerPlace);
        // The winner's time is always the time of row 0, even when the first place is shared.
        EXPECT_EQ(race->results.winnerTime, ShipAt(c.order[0]).raceTime);
    }
}

TEST_F(RaceResults, PanelZoomsAndRowsGrowFromTheSixteenthStep) {
    Start(kRaceFree, 5);
    Finish(0, 400);
    // The results are set to clear hoodView, so it is set beforehand to see it go back to 0.
    race->hoodView = 1;
    race->ShowResults();
    const ::RaceHud& h = race->hud;
    ASSERT_NE(h.resultPanel, nullptr);
    EXPECT_EQ(h.resultPanel->zoom, 1);
    EXPECT_EQ(h.resultPanel->alpha, race->layout.ResultBackAlpha);
    EXPECT_EQ(race->hoodView, 0);
    EXPECT_EQ(ShipAt(0).ghostTime, 400);
    Steps(4);
    // After five calls in all, the zoom is 512; after fifteen it stops at 1024, whereas a steady
    // 128 a step would have passed that.
    EXPECT_EQ(h.resultPanel->zoom, 4 * 128);
    Steps(10);
    EXPECT_EQ(h.resultPanel->zoom, 1024);
    EXPECT_EQ(h.rowStripes[0], nullptr);
    race->ShowResults();
    // The sixteenth call adds the first row stripe at zoom 1 and, with it, row 5, the record line.
    ASSERT_NE(h.rowStripes[0], nullptr);
    EXPECT_EQ(h.rowStripes[0]->zoom, 1);
    ASSERT_NE(h.rowNames[5], nullptr) << "the record line";
    Steps(8);
    EXPECT_EQ(h.rowTimes[0], nullptr);
    race->ShowResults();
    ASSERT_NE(h.rowTimes[0], nullptr);
    // On the twenty-fifth call the time appears, and its first sprite's z carries the finish time,
    // 400.
    EXPECT_EQ(h.rowTimes[0]->sprites[0]->z, 400);
}

TEST_F(RaceResults, CareerPayoutsBySettledPlace) {
    struct Case {
        int32_t place;  // 0-based
        int32_t paid;
        std::vector<std::string> lines;
        int32_t track, ship;
    } cases[] = {
        {0, 900, {"Congratulations!", "You won", "$_900 !"}, 7, 2},
        {1, 100, {"You came 2nd,", "you get back", "your money."}, 7, 2},
        {2, 49, {"You came 3rd,", "you get back", "$_49 !"}, 7, 2},
        {1, 100, {"", "You came 2nd!", ""}, 3, 1},
        {2, 49, {"", "You came 3rd!", ""}, 3, 1},
        {3, 0, {"", "You lost your money!", ""}, 7, 2},
        {4, 0, {"", "You won nothing!", ""}, 3, 1},
    };
    for (const Case& c : cases) {
        Start(kRaceCareer, 5);
        TheGame->currentTrack = c.track;
        TheGame->currentShip = c.ship;
        // Every case gives the track {75, 900} and the ship {25, 0}, so the payout depends only on
        // the place: 900, 100, 49, or 0 for places below the third.
        TheGame->trackCareer[c.track - 1] = TrackCareer{75, 900};
        TheGame->shipCareer[c.ship - 1] = ShipCareer{25, 0};
        TheGame->profiles[0].money = 1000;
        // The player's time ranks at c.place; the others take the other ranks in ship order.
        Finish(0, 1000 + 10 * c.place);
        // For place 2 the player finishes in 1020, and the other ranks 0 to 3 become 1000, 1010,
        // 1030 and 1040: ranks below the player's keep their time, and the rest skip one slot.
        for (int32_t i = 1, rank = 0; i < 5; ++i, ++rank) Finish(i, 1000 + 10 * (rank < c.place ? rank : rank + 1));
        race->ShowResults();
        EXPECT_EQ(race->results.prizeAmount, c.paid) << c.place;
        EXPECT_EQ(TheGame->profiles[0].money, 1000 + c.paid) << c.place;
        EXPECT_EQ(TheGame->saveNeeded, 1);
        // Passing 0 brings up each non-empty line at alpha 1, spaced by ResultPrizeHeight; an
        // empty line gets no sprite at all.
        race->UpdateRaceMessages(0);
        for (int32_t l = 0; l < 3; ++l) {
            const Sprite* s = race->results.messageSprites[l];
            EXPECT_EQ(s != nullptr, !c.lines[l].empty()) << c.place << " line " << l;
            if (s) {
                EXPECT_EQ(s->alpha, 1);
                EXPECT_EQ(s->y, race->layout.ResultPrizeY + l * race->layout.ResultPrizeHeight);
            }
        }
        // Passing 1 takes the middle line straight to alpha 24.
        race->UpdateRaceMessages(1);
        if (race->results.messageSprites[1]) {
            EXPECT_EQ(race->results.messageSprites[1]->alpha, 24);
        }
        // The results step stops once the message is up.
        const int32_t step = race->results.resultPanelStep;
        race->ShowResults();
        EXPECT_EQ(race->results.resultPanelStep, step);
    }
}

TEST_F(RaceResults, MoneyStaysWithinThirtyTwoBits) {
    // Add saturates instead of wrapping, in both directions; with small values it is plain
    // addition.
    EXPECT_EQ(race_money::Add(std::numeric_limits<int32_t>::max() - 5, 100), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(race_money::Add(std::numeric_limits<int32_t>::min() + 5, -100), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(race_money::Add(-50, 20), -30);
    const int32_t big = std::numeric_limits<int32_t>::max();
    // A payout built from the largest values also stops at INT32_MAX, and negative career values
    // mirror positive ones (49 becomes -49).
    EXPECT_EQ(race_money::Payout(1, TrackCareer{big, 0}, ShipCareer{big, 0}), big);
    EXPECT_EQ(race_money::Payout(2, TrackCareer{75, 0}, ShipCareer{25, 0}), 49);
    EXPECT_EQ(race_money::Payout(2, TrackCareer{-75, 0}, ShipCareer{-25, 0}), -49);
    // Place 0 pays the track's second value, 600 here, and place 3 pays nothing.
    EXPECT_EQ(race_money::Payout(0, TrackCareer{75, 600}, ShipCareer{25, 0}), 600);
    EXPECT_EQ(race_money::Payout(3, TrackCareer{75, 600}, ShipCareer{25, 0}), 0);
}

TEST_F(RaceResults, RecordsGoToEveryFinisherThatEqualsOrBeatsThem) {
    struct Case {
        int32_t old;
        std::vector<int32_t> times;
        int32_t record, row, holderShip;
    } cases[] = {
        {0, {500, 480, 0, 0, 0}, 480, 1, 1},      // none yet: the first finisher takes it
        {470, {500, 480, 0, 0, 0}, 470, 0, -1},   // kept
        {480, {500, 480, 0, 0, 0}, 480, 1, 1},    // equalled by an opponent in first place
        {600, {500, 0, 0, 0, 0}, 500, 1, 0},
    };
    for (const Case& c : cases) {
        Start(kRaceFree, 5);
        TheGame->recordTimes[0] = c.old;
        // Setting the holder to "Old" makes a kept record show up as an unchanged holder name.
        std::snprintf(TheGame->recordHolders[0], 32, "%s", "Old");
        TheGame->saveNeeded = 0;
        for (int32_t i = 0; i < 5; ++i)
            if (c.times[i]) Finish(i, c.times[i]);
        race->ShowResults();
        EXPECT_EQ(TheGame->recordTimes[0], c.record);
        EXPECT_EQ(race->results.recordRow, c.row);
        if (c.holderShip >= 0) {
            EXPECT_STREQ(TheGame->recordHolders[0], ShipAt(c.holderShip).shipName);
            EXPECT_EQ(TheGame->recordLogos[0], ShipAt(c.holderShip).shipNumber);
        } else {
            EXPECT_STREQ(TheGame->recordHolders[0], "Old");
        }
        // saveNeeded was cleared before the race, so it turns 1 only when the record changes
        // hands; that includes a tie with the old time.
        EXPECT_EQ(TheGame->saveNeeded, c.holderShip >= 0 ? 1 : 0);
    }
    // Equal times on a track without a record: the later of the two in the order holds it.
    Start(kRaceFree, 5);
    TheGame->recordTimes[0] = 0;
    Finish(1, 480);
    Finish(2, 480);
    race->ShowResults();
    EXPECT_STREQ(TheGame->recordHolders[0], ShipAt(2).shipName);
}

TEST_F(RaceResults, TheNewRecordBlinksOnlyForThePlayerInFirstPlace) {
    for (int32_t winner : {0, 1}) {
        Start(kRaceFree, 5);
        // The player is ship 0 and wins only on the first pass, so the two passes compare a player
        // record against an opponent's record.
        Finish(0, winner == 0 ? 400 : 450);
        Finish(1, winner == 0 ? 450 : 400);
        Steps(16 + 9);
        ASSERT_NE(race->hud.rowTimes[0], nullptr);
        for (int32_t n = 0; n < 16; ++n) race->UpdateHudStatus();
        const int32_t dim = race->hud.rowTimes[0]->alpha;
        // After sixteen status updates the time row is at alpha 10 on the first pass and 32 on the
        // second.
        EXPECT_EQ(dim, winner == 0 ? 10 : 32) << winner;
    }
}

TEST_F(RaceResults, GhostIsWrittenWhenWonOrWhenNoRecordedGhostWasRaced) {
    struct Case {
        bool opponentIsGhost;
        int32_t playerTime, opponentTime;
        bool written;
    } cases[] = {
        {false, 500, 400, true},   // lost to the stand-in: kept anyway
        {true, 500, 400, false},   // lost to a recorded ghost: the old run stays
        {true, 400, 500, true},    // beat it
    };
    for (const Case& c : cases) {
        Start(kRaceTimeTrial, 2);
        // The track's sound path gives the ghost its file name, kestrel.vrn, under the profile's
        // folder.
        std::snprintf(TheGame->trackSoundPaths[0], 64, "%s", "tracks\\kestrel.wav");
        // A profile named like the stand-in does not change the rule.
        std::snprintf(TheGame->profiles[0].name, 32, "%s", "AI");
        std::snprintf(ShipAt(1).shipName, 32, "%s", "AI");
        ShipAt(1).isGhost = c.opponentIsGhost;
        const std::string file = "timetrial/Login_1/kestrel.vrn";
        // Removing any earlier file means a file that loads afterwards was written by this race;
        // the keep file makes sure the folder exists.
        std::remove((host::headless::ProgramFolderPath() + file).c_str());
        script_test::WriteProgramFile("timetrial/Login_1/keep", "");
        Finish(0, c.playerTime);
        Finish(1, c.opponentTime);
        // The player's ship needs a ghost buffer and at least one sample, or it would have no run
        // to write.
        ShipAt(0).AllocGhost();
        ShipAt(0).RecordGhostSample();
        race->ShowResults();
        race->LeaveRace();
        GhostRun run;
        EXPECT_EQ(LoadGhostFile(u"timetrial\\Login_1\\kestrel.vrn", run), c.written);
        if (c.written) {
            EXPECT_EQ(run.runTime, c.playerTime);
            EXPECT_STREQ(run.name, "AI");
        }
        // Whether or not a ghost is written, leaving a time trial opens menu page 2.
        EXPECT_EQ(TheGame->menuPage, 2);
    }
}

TEST_F(RaceResults, LeavingSetsTheNextPageAndTheCareerTrack) {
    struct Case {
        int32_t mode, track, winnerTime;
        int32_t page;
    } cases[] = {
        {kRaceCareer, 24, 400, 10},
        {kRaceCareer, 24, 500, 2},
        {kRaceCareer, 23, 400, 2},
        {kRaceFree, 24, 400, 2},
    };
    for (const Case& c : cases) {
        Start(c.mode, 5);
        TheGame->currentTrack = c.track;
        TheGame->profiles[0].season = 2;
        Finish(0, c.winnerTime);
        Finish(1, 450);
        race->ShowResults();
        // Started from the ship page, which the options page had opened: the menu's page-opening
        // scripts read that page before, and the race leaves it alone.
        TheGame->menuPage = 3;
        TheGame->previousMenuPage = 8;
        race->LeaveRace();
        // Only a career win on track 24 (the player's 400 against 450) opens page 10; a loss
        // there, track 23 or a free race all open page 2.
        EXPECT_EQ(TheGame->menuPage, c.page) << c.mode << " " << c.track;
        EXPECT_EQ(TheGame->previousMenuPage, 8) << c.mode << " " << c.track;
        if (c.mode == kRaceCareer) {
            // In every career case, careerTrack and currentTrack become 3 when the race is left.
            EXPECT_EQ(TheGame->careerTrack, 3);
            EXPECT_EQ(TheGame->currentTrack, 3);
        }
    }
}

TEST_F(RaceResults, MusicFadesInThirtyThreeStepsOnTheHostClock) {
    script_test::RecordingBackend backend;
    SoundManager sound(backend);
    sound.Init(2, 256, 256);
    TheGame->soundManager = &sound;
    TheGame->soundMode = 2;
    Start(kRaceFree, 5);
    sound.SetMusicVolume(128);
    backend.calls.clear();
    const uint32_t before = host::TickCount();
    race->LeaveRace();
    // At least 330 ms must pass on the host clock, and the music ends back at 128, the volume it
    // had before leaving.
    EXPECT_GE(host::TickCount() - before, 330u);
    EXPECT_EQ(sound.GetMusicVolume(), 128);
    TheGame->soundManager = nullptr;
}

// The list of checkpoint passes shares the row names and logos with the table: ships still
// racing after the player's finish must not take the table's rows away, however often they pass.
TEST_F(RaceResults, CheckpointPassesAfterTheFinishLeaveTheTableWhole) {
    // Ships 0 and 1 fill the first two rows; ships 2 to 4 then pass checkpoints four times each,
    // with the race clock moving on and checkpointSeen catching up after every list update.
    Start(kRaceFree, 5);
    Finish(0, 400);
    Finish(1, 430);
    Steps(16 + 9);
    const ::RaceHud& h = race->hud;
    const Sprite* shown[] = {h.rowNames[0], h.rowNames[1], h.rowLogos[0], h.rowLogos[1], h.rowNames[5]};
    for (const Sprite* s : shown) ASSERT_NE(s, nullptr);
    const int32_t sprites = race->hudLayer->sprites.Count();
    for (int32_t pass = 0; pass < 4; ++pass)
        for (int32_t i = 2; i < 5; ++i) {
            ++TheGame->raceClock;
            ++ShipAt(i).checkpointCount;
            race->UpdateCheckpointList(i);
            ShipAt(i).checkpointSeen = ShipAt(i).checkpointCount;
            race->ShowResults();
        }
    const Sprite* after[] = {h.rowNames[0], h.rowNames[1], h.rowLogos[0], h.rowLogos[1], h.rowNames[5]};
    for (size_t k = 0; k < std::size(shown); ++k) EXPECT_EQ(after[k], shown[k]) << k;
    // The same sprite pointers and the same sprite count show that the checkpoint list took
    // nothing from the table.
    EXPECT_EQ(race->hudLayer->sprites.Count(), sprites);
}

TEST_F(RaceResults, TheTableFadesOutAndItsTimesGo) {
    Start(kRaceCareer, 5);
    race->ShowStartPanel();
    race->RemoveStartPanel();
    // The panel's alpha ends at 16, twice this value, while the table fades.
    race->layout.ResultBackAlpha = 8;  // the panel comes up to 16 while the table goes
    for (int32_t i = 0; i < 5; ++i) Finish(i, 500 + i);
    Steps(16 + 9);
    const ::RaceHud& h = race->hud;
    ASSERT_NE(h.rowTimes[4], nullptr);
    ASSERT_NE(h.trackTitle, nullptr);
    // Thirty-two message updates are enough for the table to fade fully.
    for (int32_t n = 0; n < 32; ++n) race->UpdateRaceMessages(0);
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(h.rowTimes[k], nullptr) << k;
        EXPECT_EQ(h.rowStripes[k]->alpha, 0);
        EXPECT_EQ(h.rowNames[k]->alpha, 0);
    }
    EXPECT_EQ(h.trackTitle->alpha, 24);
    EXPECT_EQ(h.resultPanel->alpha, 16);
    for (const Sprite* line : race->results.messageSprites) {
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->alpha, 24);
    }
}

// Every way the HUD's sprites are made and taken again, ending in DeleteHud: under the address
// sanitizer a sprite deleted twice or used after its layer let it go shows here.
TEST_F(RaceResults, NothingDanglesFromStartToLeave) {
    // Start panel, track markers, seven checkpoint entries (more than the five ships), settings
    // taps in the bottom-right corner before and after RebuildHud, results and messages all run
    // before LeaveRace and DeleteHud.
    Start(kRaceCareer, 5);
    race->ShowStartPanel();
    race->CreateTrackMarkers();
    race->RemoveStartPanel();
    race->waitingForStart = 0;
    race->raceStarted = 1;
    for (int32_t n = 1; n <= 7; ++n) {
        race->checkpointListCount = n;
        race->ShowCheckpointEntry((n - 1) % 5);
        race->UpdateHudStatus();
        race->UpdateHud();
        race->UpdateTurnArrow();
    }
    // The tap is repeated after RebuildHud so that it reaches the rebuilt HUD's sprites and not
    // the freed ones.
    race->OnSettingsPointer(Screen::kPointerDown, display->width - 1, display->height - 1);
    TheGame->smallScreenLayout = 1;
    race->RebuildHud();
    race->OnSettingsPointer(Screen::kPointerDown, display->width - 1, display->height - 1);
    race->checkpointListCount = 2;
    race->ShowCheckpointEntry(1);
    for (int32_t i = 0; i < 5; ++i) Finish(i, 500 + 3 * i);
    for (int32_t n = 0; n < 40; ++n) {
        race->ShowResults();
        race->UpdateHudStatus();
    }
    for (int32_t n = 0; n < 40; ++n) race->UpdateRaceMessages(0);
    race->LeaveRace();
    race->DeleteHud();
    // DeleteHud empties the layer and sets the HUD's pointers to null, but hud.track still points
    // at the fixture's track.
    EXPECT_EQ(race->hudLayer->sprites.Count(), 0);
    EXPECT_EQ(race->hud.lapTimeDisplay, nullptr);
    EXPECT_EQ(race->hud.hudFont, nullptr);
    EXPECT_EQ(race->hud.track, &track);
}

}  // namespace
