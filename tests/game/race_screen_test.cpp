// The race screen end to end on the headless host: the sample data set's tracks, the grid, the
// countdown and the start, a race run to the finish by computer drivers, time trials with and
// without a ghost, and leaving from input at every stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics2d/filter_layer.h"
#include "engine/graphics2d/scene_layer.h"
#include "engine/graphics2d/sprite.h"
#include "engine/core/paths.h"
#include "engine/core/rect.h"
#include "engine/core/strings.h"
#include "game/game_scene.h"
#include "game/game_scene_object.h"
#include "game/track.h"
#include "game/vector_ops.h"
#include "tests/game/race_test_support.h"

namespace {

using race_test::RaceFixture;

class RaceScreenTest : public RaceFixture {};

TEST_F(RaceScreenTest, CountdownAndStartFollowTheRaceClock) {
    EnterRace();
    ASSERT_TRUE(Racing());
    ASSERT_EQ(race->shipCount, 5);
    EXPECT_EQ(race->waitingForStart, 1);

    // Nothing counts before the first update.
    KeyUp(4);
    Tap(120, 100);
    EXPECT_EQ(race->countdownStartClock, 0);
    Updates(1);
    EXPECT_EQ(race->inputReady, 1);
    EXPECT_EQ(TheGame->raceClock, 1);

    // A press does not start the countdown, the release does.
    KeyDown(4);
    EXPECT_EQ(race->countdownStartClock, 0);
    KeyUp(4);
    EXPECT_EQ(race->countdownStartClock, 1);
    ASSERT_NE(race->countdownSprite, nullptr);
    EXPECT_EQ(race->countdownSprite->frame, 0);

    Updates(31);
    EXPECT_EQ(race->countdownSprite->frame, 0);
    Updates(1);
    EXPECT_EQ(race->countdownSprite->frame, 1);
    Updates(31);
    EXPECT_EQ(race->waitingForStart, 1);
    EXPECT_EQ(race->raceStarted, 0);
    Updates(1);
    EXPECT_EQ(race->waitingForStart, 0);
    EXPECT_EQ(race->raceStarted, 1);
    EXPECT_EQ(race->countdownSprite, nullptr);
    EXPECT_EQ(TheGame->raceClock, 0);
    EXPECT_EQ(race->ships[0]->computerDriven, 0);
    EXPECT_NE(race->ships[0]->ghostSamples, nullptr);

    Updates(10);
    EXPECT_EQ(TheGame->raceClock, 10);
    EXPECT_EQ(race->ships[0]->raceTime, 10);

    // The pause key stops the clock; the second release resumes.
    KeyUp(11);
    EXPECT_EQ(race->paused, 1);
    Updates(20);
    EXPECT_EQ(TheGame->raceClock, 10);
    KeyUp(11);
    EXPECT_EQ(race->paused, 0);
    Updates(5);
    EXPECT_EQ(TheGame->raceClock, 15);
}

TEST_F(RaceScreenTest, TheGridFollowsTheTrackAndTheShip) {
    struct Case {
        int32_t track, ship, mode;
        uint32_t seed;
    } cases[] = {
        {1, 1, kRaceFree, 1}, {1, 6, kRaceFree, 2},  {5, 3, kRaceCareer, 3}, {9, 2, kRaceFree, 4},
        {13, 6, kRaceFree, 5}, {17, 4, kRaceCareer, 6}, {24, 1, kRaceFree, 7}, {21, 5, kRaceFree, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " ship " << c.ship << " mode " << c.mode);
        GameApp& g = *TheGame;
        g.currentTrack = c.track;
        g.currentShip = c.ship;
        g.raceMode = c.mode;
        const int32_t money = g.profiles[0].money;
        SeedRandom(c.seed);
        for (int32_t& loaded : g.shipLoadedFlags) loaded = 1;
        EnterRace();
        ASSERT_TRUE(Racing());
        ASSERT_EQ(race->shipCount, 5);
        // The entry cleared the load marks: only the grid's ships were loaded since.
        std::set<int32_t> onGrid;
        for (int32_t i = 0; i < 5; ++i) onGrid.insert(race->ships[i]->shipNumber);
        for (int32_t n = 1; n <= 6; ++n) EXPECT_EQ(g.shipLoadedFlags[n - 1], onGrid.count(n) ? 1 : 0) << n;
        const int32_t b = std::clamp(race->track->opponentClass, 1, 6);
        const std::set<int32_t> allowed = {b, b - 1, c.ship, c.ship - 1};
        bool playerShipAmongThem = false;
        for (int32_t i = 0; i < 5; ++i) {
            const Ship& s = *race->ships[i];
            EXPECT_EQ(s.racePosition, 5 - i);
            EXPECT_EQ(s.lap, 1);
            EXPECT_EQ(s.laps, race->raceLaps);
            if (i == 0) {
                EXPECT_EQ(s.shipNumber, c.ship);
                EXPECT_STREQ(s.shipName, "ZOE");
                continue;
            }
            EXPECT_TRUE(allowed.count(s.shipNumber)) << s.shipNumber;
            EXPECT_GE(s.shipNumber, 1);
            EXPECT_LE(s.shipNumber, 6);
            playerShipAmongThem |= s.shipNumber == c.ship;
            // Pilot names come from the track's group of five and the groups beside it.
            const int32_t group = (c.track - 1) / 4;
            int32_t found = -1;
            for (int32_t n = 0; n < kPilotNameCount; ++n)
                if (std::string(g.pilotNames[n]) == s.shipName) found = n;
            ASSERT_GE(found, 0) << s.shipName;
            EXPECT_GE(found / 5, group - 1);
            EXPECT_LE(found / 5, group + 1);
        }
        if (c.mode == kRaceFree) {
            EXPECT_TRUE(playerShipAmongThem);
        }
        if (c.mode == kRaceCareer) {
            EXPECT_EQ(g.profiles[0].money, money - g.trackCareer[c.track - 1].entryFee - g.shipCareer[c.ship - 1].rent);
            EXPECT_EQ(g.profiles[0].shipsUnlocked[c.ship], 1);
            EXPECT_EQ(g.profiles[0].tracksUnlocked[c.track - 1], 1);
            EXPECT_EQ(g.saveNeeded, 1);
        } else {
            EXPECT_EQ(g.profiles[0].money, money);
        }
        g.ChangeScreen("Menu", 0);
        EXPECT_EQ(race->shipCount, 0);
        EXPECT_EQ(race->raceView, nullptr);
    }
}

// Left and right of the player, above and below: no two ships share a place on the grid.
TEST_F(RaceScreenTest, TheFiveShipsStartOnFiveGridPlaces) {
    EnterRace();
    ASSERT_EQ(race->shipCount, 5);
    for (int32_t i = 0; i < 5; ++i) {
        const Vec3& a = race->ships[i]->position;
        EXPECT_EQ(race->startPositions[i].x, a.x);
        EXPECT_EQ(race->startPositions[i].y, a.y);
        EXPECT_EQ(race->startPositions[i].z, a.z);
        for (int32_t j = 0; j < i; ++j) {
            const Vec3& b = race->ships[j]->position;
            EXPECT_GE(VectorLength(Vec3{a.x - b.x, a.y - b.y, a.z - b.z}), 65536) << "ships " << j << " and " << i;
        }
    }
}

// The setup file's four piece values reach every piece the race shows.
TEST_F(RaceScreenTest, ShownPiecesCarryTheSetupPieceValues) {
    const int32_t values[4] = {98304, -16384, 7, 8};
    std::copy(std::begin(values), std::end(values), TheGame->pieceModelParams);
    EnterRace();
    StartTheRace();
    int32_t shown = 0;
    for (SceneNode* p = race->scene->firstTrackPiece; p; p = p->next, ++shown) {
        const GameSceneObject& piece = *static_cast<GameSceneObject*>(p);
        EXPECT_TRUE(std::equal(std::begin(values), std::end(values), piece.pieceParams)) << "piece " << shown;
    }
    EXPECT_GT(shown, 0);
}

TEST_F(RaceScreenTest, TheSameSeedRunsTheSameRace) {
    auto run = [this](uint32_t seed) {
        SeedRandom(seed);
        EnterRace();
        StartTheRace();
        race->ships[0]->computerDriven = 1;
        Updates(400);
        std::string state;
        for (int32_t i = 0; i < race->shipCount; ++i) {
            const Ship& s = *race->ships[i];
            state += std::to_string(s.position.x) + "," + std::to_string(s.position.z) + "," +
                     std::to_string(s.speed) + "," + std::to_string(s.racePosition) + ";";
        }
        TheGame->ChangeScreen("Menu", 0);
        return state;
    };
    EXPECT_EQ(run(11), run(11));
}

TEST_F(RaceScreenTest, AFreeRaceRunsToTheFinishAndTheRankingFreezes) {
    EnterRace();
    StartTheRace();
    const int updates = RunToPlayerFinish();
    ASSERT_TRUE(race->ships[0]->Finished()) << "after " << updates << " updates";
    const Ship& player = *race->ships[0];
    EXPECT_EQ(player.finished, 1);
    EXPECT_GT(player.raceTime, 0);
    EXPECT_LE(player.raceTime, updates);
    SaveFrame("race_finish.png");

    // Places at the player's finish stay.
    int32_t places[RaceScreen::kMaxShips];
    for (int32_t i = 0; i < race->shipCount; ++i) places[i] = race->ships[i]->racePosition;
    std::set<int32_t> distinct(places, places + race->shipCount);
    EXPECT_EQ(distinct.size(), 5u);
    const int32_t playerTime = player.raceTime;
    Updates(3000);
    ASSERT_TRUE(Racing());
    EXPECT_EQ(race->ships[0]->raceTime, playerTime);
    for (int32_t i = 0; i < race->shipCount; ++i) EXPECT_EQ(race->ships[i]->racePosition, places[i]);
    // Finished ships ahead of the player finished before it.
    for (int32_t i = 1; i < race->shipCount; ++i) {
        const Ship& s = *race->ships[i];
        if (s.racePosition < player.racePosition) {
            EXPECT_TRUE(s.Finished());
            EXPECT_LE(s.raceTime, playerTime);
        }
    }

    // Return after the finish leaves to the menu and frees the race.
    KeyDown(6);
    EXPECT_EQ(CurrentScreen, menu);
    EXPECT_EQ(menu->enters, 1);
    EXPECT_EQ(race->shipCount, 0);
    EXPECT_EQ(race->track, nullptr);
}

TEST_F(RaceScreenTest, ATimeTrialWithoutAGhostRacesTheComputerAndWithOneRacesTheGhost) {
    GameApp& g = *TheGame;
    g.raceMode = kRaceTimeTrial;
    g.currentShip = 3;
    EnterRace();
    ASSERT_EQ(race->shipCount, 2);
    EXPECT_EQ(race->ghostWasMissing, 1);
    EXPECT_STREQ(race->ships[1]->shipName, "AI");
    EXPECT_EQ(race->ships[1]->shipNumber, 3);
    EXPECT_EQ(race->ships[1]->computerDriven, 1);
    EXPECT_EQ(race->ships[1]->nearZ, 8192);
    StartTheRace();
    // The player's own run down the first straight is recorded every 8 updates.
    Updates(200);
    EXPECT_EQ(race->ships[0]->ghostSampleCount, 200 / 8 + 1);

    // The run recorded is written as the ghost (the results' job; done here by hand).
    char path[260];
    race->GetGhostPath(path);
    EXPECT_STREQ(path, "timetrial\\Login_1\\track01.vrn");
    char16_t wide[260];
    NarrowToWide(wide, path);
    file_test::WriteProgramFile("timetrial/Login_1/folder", "");
    race->ships[0]->ghostTime = 5000;
    ASSERT_TRUE(race->ships[0]->WriteGhostFile(MakePath(wide), "ZOE"));
    const int32_t recorded = race->ships[0]->ghostSampleCount;
    EXPECT_GT(recorded, 10);
    TheGame->ChangeScreen("Menu", 0);

    EnterRace();
    ASSERT_EQ(race->shipCount, 2);
    Ship& ghost = *race->ships[1];
    EXPECT_EQ(race->ghostWasMissing, 0);
    EXPECT_EQ(ghost.isGhost, 1);
    EXPECT_EQ(ghost.computerDriven, 0);
    EXPECT_EQ(ghost.shipNumber, 3);
    EXPECT_STREQ(ghost.shipName, "ZOE");
    EXPECT_EQ(ghost.ghostSampleCount, recorded);
    EXPECT_EQ(race->flameGroups[1], nullptr);
    StartTheRace();
    const Vec3 start = ghost.position;
    Updates(150);
    EXPECT_GT(ghost.position.z - start.z, 65536);
}

TEST_F(RaceScreenTest, AGhostOfNoShipIsRacedByTheComputerInstead) {
    TheGame->raceMode = kRaceTimeTrial;
    EnterRace();
    char path[260];
    race->GetGhostPath(path);
    char16_t wide[260];
    NarrowToWide(wide, path);
    file_test::WriteProgramFile("timetrial/Login_1/folder", "");
    Ship fake;
    fake.Reset();
    fake.AllocGhost();
    fake.shipNumber = 9;
    ASSERT_TRUE(fake.WriteGhostFile(MakePath(wide), "ZOE"));
    TheGame->ChangeScreen("Menu", 0);
    EnterRace();
    ASSERT_EQ(race->shipCount, 2);
    EXPECT_EQ(race->ghostWasMissing, 1);
    EXPECT_STREQ(race->ships[1]->shipName, "AI");
}

TEST_F(RaceScreenTest, EnteringFromTheProfilesPageBuildsNothingButTheCareerYearMoves) {
    GameApp& g = *TheGame;
    g.menuPage = 0;
    g.raceMode = kRaceCareer;
    g.profiles[0].season = 3;
    const int32_t year = g.profiles[0].year;
    EnterRace();
    EXPECT_EQ(CurrentScreen, menu);
    EXPECT_EQ(race->raceView, nullptr);
    EXPECT_EQ(race->shipCount, 0);
    EXPECT_EQ(g.profiles[0].season, 0);
    EXPECT_EQ(g.profiles[0].year, year + 1);
}

TEST_F(RaceScreenTest, TouchSteeringByQuadrantOfTheView) {
    EnterRace();
    StartTheRace();
    const int32_t w = display->width, top = race->layout.CameraTop, bottom = race->layout.CameraBottom;
    const int32_t mx = w / 2, my = (top + bottom) / 2;
    struct Case {
        int32_t dx, dy, upDownMode, code;
    } cases[] = {
        {30, 5, 0, 2},  {-30, 5, 0, 1},  {5, 30, 0, 8},  {5, 30, 1, 4},
        {5, -30, 0, 4}, {5, -30, 1, 8},  {20, 20, 0, 0},  {-20, -20, 0, 0},
        {0, 0, 0, 0},   {w / 2, 0, 0, 0},  // the frame's edge lies outside the view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " mode " << c.upDownMode);
        TheGame->upDownKeyMode = c.upDownMode;
        race->input.steerHeldTicks = 9;
        race->OnPointer(Screen::kPointerDown, mx + c.dx, my + c.dy);
        EXPECT_EQ(race->input.pointerSteer, c.code);
        EXPECT_EQ(race->input.steerHeldTicks, 0);
        race->OnPointer(Screen::kPointerUp, mx + c.dx, my + c.dy);
        EXPECT_EQ(race->input.pointerSteer, 0);
    }
    // A move steers while the pen is down, and only then.
    race->OnPointer(Screen::kPointerMove, mx + 30, my);
    EXPECT_EQ(race->input.pointerSteer, 0);
    race->OnPointer(Screen::kPointerDown, mx - 30, my);
    race->OnPointer(Screen::kPointerMove, mx + 30, my + 2);
    EXPECT_EQ(race->input.pointerSteer, 2);
    race->OnPointer(Screen::kPointerUp, mx + 30, my + 2);
}

// Switching the HUD size in the settings overlay moves the 3D view's bottom; touch steering
// follows the view the player now sees.
TEST_F(RaceScreenTest, TouchSteeringFollowsTheViewAfterTheSizeSwitch) {
    const int32_t w = display->width, h = display->height;
    for (const int32_t startSmall : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "starting with the small HUD " << startSmall);
        TheGame->smallScreenLayout = startSmall;
        TheGame->upDownKeyMode = 0;
        EnterRace();
        StartTheRace();
        Tap(w - 45, h - 10);  // pause
        ASSERT_EQ(race->paused, 1);
        Tap(w - 5, h - 5);  // the overlay
        ASSERT_EQ(race->settingsShown, 1);
        Tap(56, 161);  // the size check
        Tap(w - 5, h - 5);
        ASSERT_EQ(race->settingsShown, 0);
        ASSERT_EQ(race->smallHud, 1 - startSmall);
        Tap(w - 45, h - 10);  // resume
        ASSERT_EQ(race->paused, 0);

        const int32_t bottom = race->sceneLayer->y + race->sceneLayer->height;
        struct Case {
            int32_t y, code;
        } cases[] = {{bottom - 5, 8}, {bottom + 5, 0}};
        for (const Case& c : cases) {
            race->OnPointer(Screen::kPointerDown, w / 2 + 2, c.y);
            EXPECT_EQ(race->input.pointerSteer, c.code) << "y " << c.y;
            race->OnPointer(Screen::kPointerUp, w / 2 + 2, c.y);
        }
        TheGame->ChangeScreen("Menu", 0);
    }
}

// Paused, the corner that opens the settings shows its own button; the race going on takes it
// away again.
TEST_F(RaceScreenTest, PausedTheSettingsOpenerShowsInItsCorner) {
    const int32_t w = display->width, h = display->height;
    for (const int32_t small : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "small HUD " << small);
        TheGame->smallScreenLayout = small;
        EnterRace();
        StartTheRace();
        EXPECT_EQ(race->overlay.settingsOpener, nullptr);
        KeyUp(11);
        ASSERT_EQ(race->paused, 1);
        const Sprite* opener = race->overlay.settingsOpener;
        ASSERT_NE(opener, nullptr);
        EXPECT_TRUE(race->InSettingsCorner(opener->x, opener->y));
        EXPECT_LE(opener->x + opener->width, w);
        EXPECT_LE(opener->y + opener->height, h);
        Tap(opener->x + opener->width / 2, opener->y + opener->height / 2);
        ASSERT_EQ(race->settingsShown, 1);
        Tap(w - 5, h - 5);
        ASSERT_EQ(race->settingsShown, 0);
        EXPECT_EQ(race->paused, 1);
        KeyUp(11);
        EXPECT_EQ(race->paused, 0);
        EXPECT_EQ(race->overlay.settingsOpener, nullptr);
        TheGame->ChangeScreen("Menu", 0);
    }
}

// The size switched in the paused race leaves the paused faces on the rebuilt buttons, in both
// sizes, and each face does what it says: RESUME resumes, EXIT leaves.
TEST_F(RaceScreenTest, APausedRaceKeepsResumeAndExitThroughTheSizeSwitch) {
    const int32_t w = display->width, h = display->height;
    for (const int32_t startSmall : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "starting with the small HUD " << startSmall);
        TheGame->smallScreenLayout = startSmall;
        menu->enters = 0;
        EnterRace();
        StartTheRace();
        for (int32_t k = 0; k < 2; ++k) {
            KeyUp(11);
            ASSERT_EQ(race->paused, 1);
            Tap(w - 5, h - 5);
            ASSERT_EQ(race->settingsShown, 1);
            Tap(56, 161);  // the size check
            Tap(w - 5, h - 5);
            ASSERT_EQ(race->settingsShown, 0);
            ASSERT_EQ(race->smallHud, k == 0 ? 1 - startSmall : startSmall);
            const Sprite* pause = race->hud.pauseButton;
            EXPECT_EQ(pause->frame, 1) << "RESUME";
            EXPECT_EQ(race->hud.boostButton->frame, 2) << "EXIT";
            Tap(pause->x + 8, pause->y + pause->height / 2);
            EXPECT_EQ(race->paused, 0);
            EXPECT_EQ(race->hud.pauseButton->frame, 0);
            EXPECT_EQ(race->hud.boostButton->frame, 0);
        }
        KeyUp(11);
        const Sprite* boost = race->hud.boostButton;
        EXPECT_EQ(boost->frame, 2);
        Tap(boost->x + 8, boost->y + boost->height / 2);
        EXPECT_EQ(menu->enters, 1);
        EXPECT_FALSE(Racing());
        if (Racing()) TheGame->ChangeScreen("Menu", 0);
    }
}

// The boost button is lit while a boost runs and only then, in both sizes: dark again once the
// boost has run out, whether boosts are left or not; the small size fades it out with the boost.
TEST_F(RaceScreenTest, TheBoostButtonIsLitWhileABoostRuns) {
    for (const int32_t small : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "small HUD " << small);
        TheGame->smallScreenLayout = small;
        EnterRace();
        StartTheRace();
        Ship& player = *race->ships[0];
        const Sprite& button = *race->hud.boostButton;
        player.boosts = 2;
        Updates(1);
        EXPECT_EQ(button.frame, 0) << "boosts held, none running";
        for (int32_t boost = 0; boost < 2; ++boost) {
            SCOPED_TRACE(testing::Message() << "boost " << boost + 1);
            KeyDown(8);
            KeyUp(8);
            ASSERT_EQ(player.boostTime, 96);
            EXPECT_EQ(button.frame, 1);
            for (int32_t u = 1; u <= 96; ++u) {
                Updates(1);
                ASSERT_EQ(button.frame, 1) << "update " << u << " of the boost";
            }
            ASSERT_EQ(player.boostTime, 0);
            for (int32_t u = 1; u <= 40; ++u) {
                Updates(1);
                ASSERT_EQ(button.frame, 0) << "update " << u << " after the boost";
            }
            EXPECT_EQ(button.alpha, 32);
        }
        TheGame->ChangeScreen("Menu", 0);
    }
}

// Paused in the middle of a boost, EXIT is drawn as in a pause without one, whatever the boost's
// fade left of the button; resumed, the fade goes on from where the boost stood.
TEST_F(RaceScreenTest, PausedMidBoostTheExitButtonShowsSolid) {
    TheGame->smallScreenLayout = 1;
    EnterRace();
    StartTheRace();
    auto buttonPixels = [this] {
        RenderFrame();
        Rect r;
        race->hud.boostButton->GetRect(r, 0, 0);
        r = IntersectRect(r, Rect{0, 0, display->width, display->height});
        std::vector<uint16_t> px;
        for (int32_t y = r.top; y < r.bottom; ++y)
            px.insert(px.end(), display->backBuffer + y * display->width + r.left,
                      display->backBuffer + y * display->width + r.right);
        return px;
    };
    KeyUp(11);
    ASSERT_EQ(race->paused, 1);
    const std::vector<uint16_t> solid = buttonPixels();
    ASSERT_FALSE(solid.empty());
    KeyUp(11);

    Ship& player = *race->ships[0];
    for (const int32_t into : {40, 95}) {  // partly faded; faded out, not drawn at all
        SCOPED_TRACE(testing::Message() << into << " updates into the boost");
        player.boosts = 1;
        KeyDown(8);
        ASSERT_EQ(player.boostTime, 96);
        Updates(into);
        ASSERT_TRUE(Racing());
        KeyUp(11);
        ASSERT_EQ(race->paused, 1);
        EXPECT_EQ(race->hud.boostButton->frame, 2) << "EXIT";
        EXPECT_EQ(race->hud.boostButton->alpha, 32);
        EXPECT_TRUE(buttonPixels() == solid) << "EXIT drawn differently";
        const int32_t left = player.boostTime;
        KeyUp(11);
        ASSERT_EQ(race->paused, 0);
        Updates(1);
        EXPECT_EQ(player.boostTime, left - 1);
        // The fade is set from the boost time before the update takes it down.
        EXPECT_EQ(race->hud.boostButton->alpha, left / 3);
    }
}

// While the settings are shown no key changes the race under them; the back keys close them as
// their way back does, and the race stays paused.
TEST_F(RaceScreenTest, WhileTheSettingsAreShownNoKeyReachesTheRace) {
    const int32_t w = display->width, h = display->height;
    EnterRace();
    StartTheRace();
    KeyUp(11);
    ASSERT_EQ(race->paused, 1);
    Tap(w - 5, h - 5);
    ASSERT_EQ(race->settingsShown, 1);
    for (const int32_t key : {11, 8, 6, 4, 0, 1, 2, 3, 7, 9, 10}) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        KeyDown(key);
        KeyUp(key);
        race->OnKey(-1, -1, -1);
        ASSERT_TRUE(Racing());
        EXPECT_EQ(race->paused, 1);
        EXPECT_EQ(race->settingsShown, 1);
        EXPECT_NE(race->overlay.settingsBackground, nullptr);
    }
    for (const int32_t key : {5, 15}) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        KeyDown(key);
        KeyUp(key);
        EXPECT_EQ(race->settingsShown, 0);
        EXPECT_EQ(race->overlay.settingsBackground, nullptr);
        EXPECT_EQ(race->paused, 1);
        Tap(w - 5, h - 5);
        ASSERT_EQ(race->settingsShown, 1);
    }
    TheGame->ChangeScreen("Menu", 0);
}

#if !VORN_LANDSCAPE
TEST_F(RaceScreenTest, TheSteeringPadFollowsThePenFromItsBox) {
    EnterRace();
    StartTheRace();
    const int32_t w = display->width, h = display->height;
    race->OnPointer(Screen::kPointerDown, w / 2, h - 45);
    EXPECT_EQ(race->input.padCentre[0], w / 2);
    EXPECT_EQ(race->input.padCentre[1], h - 45);
    race->OnPointer(Screen::kPointerMove, w / 2 + 20, h - 60);
    EXPECT_EQ(race->input.padOffset[0], 20);
    EXPECT_EQ(race->input.padOffset[1], -15);
    race->OnPointer(Screen::kPointerUp, w / 2 + 20, h - 60);
    EXPECT_EQ(race->input.padOffset[0], 0);
    EXPECT_EQ(race->input.padCentre[0], 0);
    // Outside the box the pad takes no part.
    race->OnPointer(Screen::kPointerDown, 10, 10);
    race->OnPointer(Screen::kPointerMove, 30, 20);
    EXPECT_EQ(race->input.padOffset[0], 0);
    race->OnPointer(Screen::kPointerUp, 30, 20);
}
#endif

TEST_F(RaceScreenTest, BoostsAndTheFlash) {
    EnterRace();
    StartTheRace();
    Ship& player = *race->ships[0];
    player.boosts = 0;
    KeyDown(8);
    EXPECT_EQ(player.boostTime, 0);
    EXPECT_TRUE(Racing());
    player.boosts = 2;
    KeyDown(8);
    EXPECT_EQ(player.boosts, 1);
    EXPECT_EQ(player.boostTime, 96);
    EXPECT_EQ(race->flashLayer->level, 16);
    Updates(1);
    EXPECT_LT(race->flashLayer->level, 16);
}

TEST_F(RaceScreenTest, AFlashFadesFastWhileStrongThenSlowly) {
    EnterRace();
    Updates(1);
    race->StartFlash(0xF800, 16);
    EXPECT_EQ(race->flashLayer->level, 16);
    int32_t levels[12];
    for (int32_t& level : levels) {
        Updates(1);
        level = race->flashLayer->level;
    }
    // Two steps of one per update down to 8, one step below.
    EXPECT_EQ(levels[0], 14);
    EXPECT_EQ(levels[3], 8);
    EXPECT_EQ(levels[4], 6);
    EXPECT_EQ(levels[5], 5);
    EXPECT_EQ(levels[11], 0);
    race->StartFlash(0xF800, 0);
    EXPECT_EQ(race->flashLayer->level, 0);
}

// Every way out of a race, at every stage, with nothing touched after the race is freed.
TEST_F(RaceScreenTest, LeavingFromInputAtEveryStage) {
    enum Stage { kGrid, kCountdown, kRacing, kFinished };
    struct Case {
        const char* name;
        Stage stage;
        int32_t mode;
        void (*act)(RaceFixture&, RaceScreen&);
        bool toMenu;      // the race was left to the menu
        bool raceAgain;   // and the menu sent it straight back
    } cases[] = {
        {"pause then boost zone", kRacing, kRaceFree,
         [](RaceFixture&, RaceScreen& r) {
             r.OnKey(Screen::kKeyUp, 11, 0);
             r.OnPointer(Screen::kPointerDown, 5, r.FrameHeight() - 5);
         },
         true, false},
        {"pause then boost key", kCountdown, kRaceCareer,
         [](RaceFixture&, RaceScreen& r) {
             r.OnKey(Screen::kKeyUp, 11, 0);
             r.OnKey(Screen::kKeyDown, 8, 0);
         },
         true, false},
        {"return while racing stays", kRacing, kRaceFree,
         [](RaceFixture&, RaceScreen& r) { r.OnKey(Screen::kKeyDown, 6, 0); }, false, false},
        {"return after the finish", kFinished, kRaceFree,
         [](RaceFixture&, RaceScreen& r) { r.OnKey(Screen::kKeyDown, 6, 0); }, true, false},
        {"tap after the finish", kFinished, kRaceCareer,
         [](RaceFixture&, RaceScreen& r) { r.OnPointer(Screen::kPointerDown, r.FrameWidth() / 2, 40); }, true, false},
        {"pause zone after a free race", kFinished, kRaceFree,
         [](RaceFixture&, RaceScreen& r) { r.OnPointer(Screen::kPointerDown, r.FrameWidth() - 5, r.FrameHeight() - 5); },
         true, true},
        {"focus loss after a time trial", kFinished, kRaceTimeTrial,
         [](RaceFixture&, RaceScreen& r) { r.OnKey(-1, -1, -1); }, true, true},
        {"pause zone after a career race", kFinished, kRaceCareer,
         [](RaceFixture&, RaceScreen& r) { r.OnPointer(Screen::kPointerDown, r.FrameWidth() - 5, r.FrameHeight() - 5); },
         false, false},
        {"focus loss on the grid", kGrid, kRaceFree, [](RaceFixture&, RaceScreen& r) { r.OnKey(-1, -1, -1); }, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu->enters = 0;
        TheGame->raceMode = c.mode;
        EnterRace();
        ASSERT_TRUE(Racing());
        Updates(1);
        if (c.stage >= kCountdown) {
            KeyUp(4);
            Updates(10);
        }
        if (c.stage >= kRacing) Updates(60);
        if (c.stage >= kFinished) {
            ASSERT_GT(RunToPlayerFinish(), 0);
        }
        const int32_t generation = race->raceGeneration;
        c.act(*this, *race);
        EXPECT_EQ(menu->enters, c.toMenu ? 1 : 0);
        EXPECT_EQ(Racing(), !c.toMenu || c.raceAgain);
        if (c.raceAgain) {
            EXPECT_EQ(race->raceGeneration, generation + 1);
            EXPECT_EQ(race->shipCount, c.mode == kRaceTimeTrial ? 2 : 5);
            EXPECT_EQ(race->waitingForStart, 1);
        }
        // Whatever comes next finds either a whole race or none.
        Updates(3);
        race->OnPointer(Screen::kPointerDown, 10, 10);
        race->OnKey(Screen::kKeyUp, 4, 0);
        if (Racing()) TheGame->ChangeScreen("Menu", 0);
    }
}

TEST_F(RaceScreenTest, FramesOfTheGridTheCountdownAndTheRace) {
    EnterRace();
    Updates(1);
    SaveFrame("race_grid.png");
    KeyUp(4);
    Updates(40);
    SaveFrame("race_countdown.png");
    Updates(30);
    race->ships[0]->computerDriven = 1;
    Updates(300);
    SaveFrame("race_running.png");
    int lit = 0;
    for (int32_t i = 0; i < display->width * display->height; ++i) lit += display->backBuffer[i] != 0;
    EXPECT_GT(lit, display->width * display->height / 4);
}

}  // namespace

namespace {

class RaceRankingTest : public RaceFixture {};

// Places from laps, the distance covered along the track and finish times. On the first track
// nodes 0 to 2 run along +z from the lap line at z = 0, node 3 turns to +x round (8, 0, 36), and
// the closing node 15 runs from z = -12 up to the lap line.
TEST_F(RaceRankingTest, ShipsAreRankedByLapDistanceCoveredAndTime) {
    EnterRace();
    ASSERT_EQ(race->shipCount, 5);
    Track& track = *race->track;
    ASSERT_EQ(track.trackNodeCount, 16);
    struct Setup {
        int32_t lap, node;
        double x, z;
        bool headingX;  // +x, else +z
        int32_t time;
    };
    struct Case {
        const char* name;
        Setup ships[5];
        int32_t places[5];
    } cases[] = {
        {"laps first",
         {{1, 3, 0, 36.5, false, 0}, {2, 1, 0, 12, false, 0}, {1, 1, 0, 12, false, 0}, {3, 1, 0, 12, false, 0}, {1, 1, 0, 13, false, 0}},
         {3, 2, 5, 1, 4}},
        {"then the distance covered",
         {{1, 1, 0, 12, false, 0}, {1, 3, 0, 36.5, false, 0}, {1, 1, 0, 14, false, 0}, {1, 1, 0, 13, false, 0}, {1, 1, 0, 15, false, 0}},
         {5, 1, 3, 4, 2}},
        // Ship 0 has crossed the lap line this update: its lap has gone up, its node moves on at
        // the next.
        {"a ship past the lap line has covered nothing of its new lap",
         {{2, 15, 0.3, 0.2, false, 0}, {2, 1, 0, 13, false, 0}, {2, 0, 0, 2, false, 0}, {1, 15, 0, -1, false, 0}, {2, 3, 0, 36.5, false, 0}},
         {4, 2, 3, 5, 1}},
        // Ship 1 is 60 degrees round the bend and heads +x, ship 2 is 45 degrees round on the outer
        // side and still heads +z: neither lies ahead along the other's heading.
        {"in a bend the angle turned counts, not the heading",
         {{1, 1, 0, 12, false, 0}, {1, 3, 4, 42.928, true, 0}, {1, 3, 0.929, 43.071, false, 0}, {1, 1, 0, 13, false, 0}, {1, 1, 0, 14, false, 0}},
         {5, 1, 2, 4, 3}},
        {"finished by time, ties keep their order",
         // Ship 3 held the better place before the tie.
         {{1, 1, 0, 12, false, 0}, {9, 1, 0, 12, false, 500}, {9, 1, 0, 12, false, 400}, {9, 1, 0, 12, false, 500}, {1, 3, 0, 36.5, false, 0}},
         {5, 3, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t i = 0; i < 5; ++i) {
            Ship& s = *race->ships[i];
            const Setup& u = c.ships[i];
            s.lap = u.lap;
            s.currentNode = track.trackNodes[u.node];
            s.position = Vec3{static_cast<int32_t>(u.x * 65536), 0, static_cast<int32_t>(u.z * 65536)};
            s.forward = u.headingX ? Vec3{65536, 0, 0} : Vec3{0, 0, 65536};
            s.raceTime = u.time;
            s.racePosition = 5 - i;
        }
        race->ships[0]->lap = std::min(race->ships[0]->lap, race->raceLaps);
        race->MeasureLapProgress();
        race->RankShips();
        for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(race->ships[i]->racePosition, c.places[i]) << "ship " << i;
    }
    // Once the player has finished the places stay.
    const int32_t held = race->ships[1]->racePosition;
    race->ships[0]->lap = race->raceLaps + 1;
    race->ships[1]->lap = 1;
    race->MeasureLapProgress();
    race->RankShips();
    EXPECT_EQ(race->ships[1]->racePosition, held);
}

TEST_F(RaceRankingTest, TheHoodCameraClosesInAndTheChaseCameraKeepsItsBounds) {
    EnterRace();
    StartTheRace();
    const int32_t nearBound = race->setup.cameraRow[0], farBound = race->setup.cameraRow[1];
    ASSERT_LT(nearBound, farBound);
    race->raceCamera.cameraDistance = nearBound - 65536;
    race->UpdatePlayerShip(0);
    EXPECT_EQ(race->raceCamera.cameraDistance, nearBound);
    race->raceCamera.cameraDistance = farBound + 65536;
    race->UpdatePlayerShip(0);
    EXPECT_LE(race->raceCamera.cameraDistance, farBound);

    race->hoodView = 1;
    race->raceCamera.cameraDistance = -65536;
    race->UpdatePlayerShip(0);
    EXPECT_EQ(race->raceCamera.cameraDistance, -58982);  // nine tenths
    for (int k = 0; k < 40; ++k) race->UpdatePlayerShip(0);
    EXPECT_EQ(race->raceCamera.cameraDistance, 0);
    // In the hood the player's ship gives its place to the hood model.
    Updates(1);
    EXPECT_EQ(race->ships[0]->attached, 0);
    EXPECT_EQ(race->hoodShip->attached, 1);
    EXPECT_EQ(race->hoodShip->forcedLod, 2);
}

}  // namespace
