/*
 * Checks where the race HUD puts its sprites and which frames and alphas they show, by reading
 * sprite fields after calls on the RaceScreen rather than by drawing. Each test adds fixture
 * ships, builds the HUD with CreateHud, sets ship, game or node state, then calls UpdateHud,
 * UpdateHudStatus, UpdateTurnArrow, RebuildHud, ShowCheckpointEntry or ShowStartPanel and compares
 * the results with the fixture layout. Tests that switch the HUD size hand the race a local
 * Camera, some also local scene and callback layers, and clear those pointers before returning,
 * since the race outlives them until DeleteScreens. Turn tests build short node chains with
 * NodeRun and point the player's ship at them.
 */
#include <gtest/gtest.h>

#include "engine/graphics2d/callback_layer.h"
#include "engine/graphics2d/scene_layer.h"
#include "engine/render3d/camera.h"
#include "game/race_hud_text.h"
#include "tests/game/race_hud_fixture.h"

namespace {

using race_hud_test::Frames;
using race_hud_test::SpriteXs;
using race_hud_test::RaceHudFixture;

// An expected sprite position and depth; ExpectAt checks z as well as x and y.
struct At {
    int32_t x, y, z;
};
void ExpectAt(const Sprite* s, At at, const char* what) {
    // A failed ASSERT here returns only from this helper, so a null sprite skips the three field
    // checks while the calling test goes on.
    ASSERT_NE(s, nullptr) << what;
    EXPECT_EQ(s->x, at.x) << what;
    EXPECT_EQ(s->y, at.y) << what;
    EXPECT_EQ(s->z, at.z) << what;
}

// Inside this namespace RaceHud names this fixture, so the game's HUD type is written ::RaceHud.
class RaceHud : public RaceHudFixture {};

TEST_F(RaceHud, BuildsEachPieceWhereTheLayoutSaysForBothSizes) {
    AddShips(5);
    // Both HUD sizes expect the same positions when the HUD is first built; DeleteHud at the end
    // of each pass empties the layer, so the second CreateHud starts from nothing.
    for (int32_t small : {0, 1}) {
        race->smallHud = small;
        race->CreateHud();
        const RaceLayout& l = race->layout;
        const ::RaceHud& h = race->hud;
        ExpectAt(h.topPanel, {0, 0, 1000}, "top panel");
        EXPECT_EQ(h.topPanel->flags, SpriteFlags::TRANS_COLOR);
        ExpectAt(h.hudPanel, {0, l.Display2Y, 1000}, "lower panel");
        ExpectAt(h.boostGauge, {l.DisplayBoostX, l.DisplayBoostY, 6000}, "boost gauge");
        ExpectAt(h.pauseButton, {l.ButtonFreezeX, l.ButtonFreezeY, 5500}, "pause button");
        // Frame 4 here and frame 3 for the boost button are the last frames of the fixture button
        // images.
        EXPECT_EQ(h.pauseButton->frame, 4);
        ExpectAt(h.speedSlider, {l.DisplaySpeed1X, l.DisplaySpeed1Y, 5000}, "speed slider");
        ExpectAt(h.speedCover, {l.DisplaySpeed2X, l.DisplaySpeed2Y, 5500}, "speed cover");
        ExpectAt(h.boostButton, {l.ButtonBoostX, l.ButtonBoostY, 5500}, "boost button");
        EXPECT_EQ(h.boostButton->frame, 3);
        ExpectAt(h.timeLabel, {l.TimeSprX, l.TimeSprY, 6000}, "time label");
        ExpectAt(h.positionLabel, {l.PosSprX, l.PosSprY, 6000}, "position label");
        EXPECT_EQ(SpriteXs(*h.positionDisplay), std::vector<int32_t>{l.PosNumSprX});
        // "00:00.00" from 8-pixel digits.
        const int32_t x = l.TimeX;
        // The steps between the eight sprites are 11, 8, 8, 11, 8, 8 and 11 pixels.
        EXPECT_EQ(SpriteXs(*h.lapTimeDisplay),
                  (std::vector<int32_t>{x, x + 11, x + 19, x + 27, x + 38, x + 46, x + 54, x + 65}));
        // The arrow waits off screen until UpdateTurnArrow shows it, and an ordinary track has no
        // channel logo.
        ExpectAt(h.turnArrow, {-50, -50, 1000}, "turn arrow");
        EXPECT_EQ(h.tvLogo, nullptr);
        race->DeleteHud();
        EXPECT_EQ(race->hudLayer->sprites.Count(), 0);
    }
}

TEST_F(RaceHud, TheLastCareerTrackShowsTheChannelLogo) {
    AddShips(5);
    TheGame->raceMode = kRaceCareer;
    // Career track 24 gets the logo, at depth 300 and alpha 28.
    TheGame->currentTrack = 24;
    race->CreateHud();
    // 32 x 16 under a 24-row top panel.
    ExpectAt(race->hud.tvLogo, {display->width - 24, 24 + 12, 300}, "logo");
    EXPECT_EQ(race->hud.tvLogo->alpha, 28);
}

TEST_F(RaceHud, RebuildLaysTheLowerPanelAndTheViewOutForTheNewSize) {
    AddShips(5);
    race->CreateHud();
    // The view starts at the layout's CameraTop of 24 and ends at the lower panel; RebuildHud
    // moves both ends.
    Camera camera(24, display->height - 30, 0, display->width, display->width, 16);
    race->camera = &camera;
    SceneLayer scene(nullptr, &camera, 0);
    CallbackLayer callback(nullptr, &camera);
    race->sceneLayer = &scene;
    race->callbackLayer = &callback;
    const int32_t w = display->width, h = display->height;
    // Small HUD: the lower panel rises to 95 rows from the bottom at depth 100 and the view ends
    // there; full size: 35 rows at depth 1000. Either way the view top becomes 45, and the scene
    // and callback layers take the span from 45 down to the panel.
    struct Case {
        int32_t small, top;
        At panel, gauge, slider, cover, boost, pause;
    } cases[] = {
        {1, h - 95, {0, h - 95, 100}, {11, h - 90, 5000}, {w - 160, h - 88, 5000}, {w - 144, h - 90, 5500},
         {0, h - 60, 5500}, {w - 60, h - 60, 5500}},
        {0, h - 35, {0, h - 35, 1000}, {0, h - 30, 5000}, {w - 120, h - 28, 5000}, {w - 144, h - 30, 5500},
         {0, h - 22, 5500}, {w - 60, h - 22, 5500}},
    };
    // Counted after CreateHud, so each rebuild has to keep the layer's sprite count.
    const int32_t before = race->hudLayer->sprites.Count();
    for (const Case& c : cases) {
        TheGame->smallScreenLayout = c.small;
        race->RebuildHud();
        EXPECT_EQ(race->smallHud, c.small);
        const ::RaceHud& hud = race->hud;
        ExpectAt(hud.hudPanel, c.panel, "panel");
        ExpectAt(hud.boostGauge, c.gauge, "gauge");
        ExpectAt(hud.speedSlider, c.slider, "slider");
        ExpectAt(hud.speedCover, c.cover, "cover");
        ExpectAt(hud.boostButton, c.boost, "boost");
        ExpectAt(hud.pauseButton, c.pause, "pause");
        EXPECT_EQ(hud.pauseButton->frame, 4);
        EXPECT_EQ(camera.viewY0, 45);
        EXPECT_EQ(camera.viewY1, c.top);
        EXPECT_EQ(camera.viewX1, w);
        EXPECT_EQ(scene.y, 45);
        EXPECT_EQ(scene.height, c.top - 45);
        EXPECT_EQ(callback.height, c.top - 45);
        // The six pieces were replaced, not added.
        EXPECT_EQ(race->hudLayer->sprites.Count(), before);
    }
    // The camera and layers are locals of this test, and the race lives on until DeleteScreens, so
    // it must not keep pointers to them.
    race->sceneLayer = nullptr;
    race->callbackLayer = nullptr;
    race->camera = nullptr;
}

TEST_F(RaceHud, SpeedSliderLapTimeAndBoostGauge) {
    AddShips(5);
    race->CreateHud();
    Ship& p = ShipAt(0);
    p.baseTopSpeed = 40 * kOne;
    struct Case {
        int32_t speed, bonus, x;
    } cases[] = {
        {0, 0, 100},
        {40 * kOne, 0, 144},         // top speed: 44 pixels on
        {40 * kOne, 10 * kOne, 156},  // a boost beyond it
        {20 * kOne, 0, 120},         // 22.5 held to steps of 4
    };
    // Each case sets speed and bonus, then UpdateHud puts the slider 0, 44, 56 or 20 pixels right
    // of 100.
    for (const Case& c : cases) {
        p.speed = c.speed;
        p.boostSpeedBonus = c.bonus;
        race->UpdateHud();
        EXPECT_EQ(race->hud.speedSlider->x, c.x) << c.speed;
    }
    // No top speed: the slider rests.
    p.baseTopSpeed = 0;
    race->UpdateHud();
    EXPECT_EQ(race->hud.speedSlider->x, 100);

    struct Time {
        int32_t t;
        std::vector<int32_t> frames;
    } times[] = {
        {1, {0, 0, 10, 0, 0, 11, 0, 3}},
        {32, {0, 0, 10, 0, 1, 11, 0, 0}},
        {115200, {0, 0, 10, 0, 0, 11, 0, 0}},
        {-5, {0, 0, 10, 0, 0, 11, 0, 0}},
    };
    // Before raceStarted is set, a nonzero time still shows the all-zero frames of times[2].
    p.raceTime = 32;
    race->UpdateHud();
    EXPECT_EQ(Frames(*race->hud.lapTimeDisplay), times[2].frames) << "not before the start";
    race->raceStarted = 1;
    for (const Time& t : times) {
        p.raceTime = t.t;
        race->UpdateHud();
        EXPECT_EQ(Frames(*race->hud.lapTimeDisplay), t.frames) << t.t;
    }
    p.boosts = 5;
    race->UpdateHud();
    EXPECT_EQ(race->hud.boostGauge->frame, 5);
}

TEST_F(RaceHud, ProgressSpotsAndMarksFollowTheRaceDistance) {
    AddShips(5);
    race->CreateHud();
    race->CreateTrackMarkers();
    const int32_t w = display->width;
    const ::RaceHud& h = race->hud;
    // Each spot starts at x 0, two rows apart from y 32.
    for (int32_t i = 0; i < 5; ++i) ExpectAt(h.progressSpots[i], {0, 2 * (i + 16), 4005}, "spot");
    ExpectAt(h.lapLines[0], {w / 2 - 1, 32, 4000}, "lap 1 end");
    ExpectAt(h.lapLines[1], {w - 1, 32, 4000}, "race end");
    // The 64-bit product keeps 150 * 65536 * width clear of int32; with a width divisible by 4,
    // the checkpoint at 50 of 200 lands at w / 4 - 1.
    EXPECT_EQ(h.checkLines[0]->x, static_cast<int32_t>((int64_t{50} * kOne - 1) * w / (200 * kOne)));
    EXPECT_EQ(h.checkLines[1]->x, static_cast<int32_t>((int64_t{150} * kOne - 1) * w / (200 * kOne)));

    // Two straight pieces 20 units long along +z, covering 40 to 60 and 60 to 80 of the 100 of a
    // lap as the race measures the distance covered.
    GameSceneObject pieces[2];
    TrackNode node, after;
    for (int32_t k = 0; k < 2; ++k) {
        TrackNode& n = k == 0 ? node : after;
        pieces[k].position = Vec3{0, 0, 20 * k * kOne};
        n.pieceModel = &pieces[k];
        n.entryOrientation = n.exitSide = 3;
        n.nodePoints[3] = Vec3{0, 0, 20 * (k + 1) * kOne};
        n.lapStart = (40 + 20 * k) * kOne;
        n.lapSpan = 20 * kOne;
    }
    node.next = &after;
    after.previous = &node;
    // Each lap is 100 long, matching the lap ends at 100 and 200.
    track.lapProgressLength = 100 * kOne;
    Ship& a = ShipAt(1);
    a.currentNode = &node;
    a.lap = 2;
    a.position = Vec3{kOne, 0, 10 * kOne};  // 50 of the second lap: 150 of 200
    Ship& b = ShipAt(2);
    b.currentNode = &node;
    b.lap = 3;  // past the end: held inside the frame
    Ship& c = ShipAt(3);
    c.finished = 1;
    c.currentNode = &node;
    Ship& d = ShipAt(4);
    d.currentNode = &node;
    d.lap = 1;
    d.position = Vec3{0, 0, 25 * kOne};  // past the piece's exit, its node not moved on yet: 65 of 200
    // Race distance must be measured from each ship's node and position before UpdateHudStatus
    // moves the spots.
    race->MeasureLapProgress();
    race->UpdateHudStatus();
    EXPECT_EQ(h.progressSpots[1]->x, (150 * w) / 200);
    // Ship b, on lap 3 of a 2-lap race, is held at the width less its 4-pixel spot.
    EXPECT_EQ(h.progressSpots[2]->x, w - 4);
    EXPECT_EQ(h.progressSpots[3]->x, 0) << "a finished ship's spot stays";
    EXPECT_EQ(h.progressSpots[4]->x, (65 * w) / 200);
    EXPECT_EQ(race->hud.positionDisplay->sprites[0]->frame, ShipAt(0).racePosition);
}

TEST_F(RaceHud, ATrackWithoutLengthKeepsTheSpotsAtTheStart) {
    AddShips(2);
    // With no lap ends there is no race length to scale the spots by.
    track.lapEndCount = 0;
    race->CreateHud();
    race->CreateTrackMarkers();
    race->UpdateHudStatus();
    EXPECT_EQ(race->hud.progressSpots[1]->x, 0);
    EXPECT_EQ(race->hud.lapLines[0], nullptr);
}

// Straight nodes in a row, the turn where the test puts it.
struct NodeRun {
    TrackNode nodes[6];
    explicit NodeRun(int32_t turnAt, int32_t from = 3, int32_t to = 0) {
        for (int32_t i = 0; i < 6; ++i) {
            nodes[i].entryOrientation = nodes[i].exitSide = i < turnAt ? from : to;
            nodes[i].next = i < 5 ? &nodes[i + 1] : nullptr;
        }
        if (turnAt < 6) nodes[turnAt].entryOrientation = from;
    }
};

TEST_F(RaceHud, TurnArrowShowsTheNextTurnWithinTwoNodes) {
    AddShips(2);
    race->CreateHud();
    Ship& p = ShipAt(0);
    TheGame->raceClock = 4;  // in the shown half of the blink
    // Leaving on side 0, 2, 4 or 5 after entering on 3 gives direction 2, 1, 4 or 8 and arrow
    // frame 0 to 3; a turn three nodes ahead is not shown.
    struct Case {
        int32_t turnAt, from, to, dir, frame;
        const char* what;
    } cases[] = {
        {2, 3, 0, 2, 0, "right, two ahead"},
        {1, 3, 2, 1, 1, "left, one ahead"},
        {2, 3, 4, 4, 2, "up"},
        {2, 3, 5, 8, 3, "down"},
        {3, 3, 0, 0, 0, "three ahead: none"},
        {6, 3, 3, 0, 0, "no turn"},
    };
    const int32_t w = display->width;
    const int32_t middle = (race->layout.CameraTop + race->layout.CameraBottom) / 2;
    for (const Case& c : cases) {
        NodeRun run(c.turnAt, c.from, c.to);
        p.currentNode = &run.nodes[0];
        // Cleared before each case so a direction left from the last case cannot pass for this
        // one.
        race->hud.turnArrowDir = 0;
        race->UpdateTurnArrow();
        EXPECT_EQ(race->hud.turnArrowDir, c.dir) << c.what;
        EXPECT_EQ(race->hud.turnArrowShown, c.dir != 0) << c.what;
        const Sprite* a = race->hud.turnArrow;
        if (c.dir == 0) {
            // A hidden arrow is moved to x 520.
            EXPECT_EQ(a->x, 520) << c.what;
            continue;
        }
        EXPECT_EQ(a->frame, c.frame) << c.what;
        // Right and left arrows stand 10 pixels in from the sides on the view's middle row; up and
        // down arrows stand 10 rows inside its top and bottom.
        const At at = c.dir == 2   ? At{w - 10, middle, 1000}
                      : c.dir == 1 ? At{10, middle, 1000}
                      : c.dir == 4 ? At{w / 2, race->layout.CameraTop + 10, 1000}
                                   : At{w / 2, race->layout.CameraBottom - 10, 1000};
        ExpectAt(a, at, c.what);
    }

    NodeRun fork(2);
    // A branch on the node before the turn hides the arrow.
    fork.nodes[1].branch = &fork.nodes[4];
    p.currentNode = &fork.nodes[0];
    race->UpdateTurnArrow();
    EXPECT_EQ(race->hud.turnArrowDir, 0) << "a fork ahead hides it";

    NodeRun plain(2);
    p.currentNode = &plain.nodes[0];
    TheGame->raceClock = 3;
    race->UpdateTurnArrow();
    EXPECT_EQ(race->hud.turnArrowDir, 0) << "the dark half of the blink";
    // Waiting for the start hides the arrow even in the shown half of the blink.
    race->waitingForStart = 1;
    TheGame->raceClock = 4;
    race->UpdateTurnArrow();
    EXPECT_EQ(race->hud.turnArrowDir, 0) << "nothing before the start";
}

// The size switch in the race moves the view's bottom (and the view starts where the layout
// says); the arrows stand in the view the player sees.
TEST_F(RaceHud, TheTurnArrowFollowsTheViewAfterTheSizeSwitch) {
    AddShips(2);
    race->CreateHud();
    Camera camera(race->layout.CameraTop, race->layout.CameraBottom, 0, display->width, display->width, 16);
    race->camera = &camera;
    Ship& p = ShipAt(0);
    TheGame->raceClock = 4;
    const int32_t w = display->width, h = display->height;
    struct Case {
        int32_t small, top, bottom;
    } cases[] = {{1, 45, h - 95}, {0, 45, h - 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "small HUD " << c.small);
        TheGame->smallScreenLayout = c.small;
        race->RebuildHud();
        ASSERT_EQ(camera.viewY1, c.bottom);
        struct Turn {
            int32_t to;
            At at;
        } turns[] = {{0, {w - 10, (c.top + c.bottom) / 2, 1000}},
                     {2, {10, (c.top + c.bottom) / 2, 1000}},
                     {4, {w / 2, c.top + 10, 1000}},
                     {5, {w / 2, c.bottom - 10, 1000}}};
        for (const Turn& t : turns) {
            NodeRun run(2, 3, t.to);
            p.currentNode = &run.nodes[0];
            race->UpdateTurnArrow();
            ExpectAt(race->hud.turnArrow, t.at, "arrow");
            p.currentNode = nullptr;  // the run ends here; the next rebuild must not reach it
        }
    }
    race->camera = nullptr;
}

// The size is switched in the paused race, where no update comes before the resume: the rebuilt
// panel shows the boosts left, and a down arrow shown moves up into the smaller view rather than
// standing on the panel.
TEST_F(RaceHud, ThePausedRaceShowsTheBoostsAndTheArrowThroughTheSizeSwitch) {
    AddShips(2);
    race->CreateHud();
    Camera camera(race->layout.CameraTop, race->layout.CameraBottom, 0, display->width, display->width, 16);
    race->camera = &camera;
    Ship& p = ShipAt(0);
    // Set before the last UpdateHud; no later update runs, so the rebuild alone must carry it.
    p.boosts = 5;
    TheGame->raceClock = 4;
    const int32_t w = display->width, h = display->height;
    NodeRun run(2, 3, 5);
    p.currentNode = &run.nodes[0];
    // The last update before the pause.
    race->UpdateHud();
    race->UpdateTurnArrow();
    ASSERT_EQ(race->hud.turnArrowDir, 8);
    struct Case {
        int32_t small, bottom;
    } cases[] = {{1, h - 95}, {0, h - 35}, {1, h - 95}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "small HUD " << c.small);
        TheGame->smallScreenLayout = c.small;
        race->RebuildHud();
        EXPECT_EQ(race->hud.boostGauge->frame, 5) << "boosts";
        ExpectAt(race->hud.turnArrow, {w / 2, c.bottom - 10, 1000}, "down arrow");
        EXPECT_EQ(race->hud.turnArrowDir, 8);
    }
    race->camera = nullptr;
}

TEST_F(RaceHud, CheckpointListTakesFiveShipsAndClearsOnTheSixthCount) {
    AddShips(5);
    TheGame->raceMode = kRaceFree;
    race->CreateHud();
    const RaceLayout& l = race->layout;
    for (int32_t s = 0; s < 5; ++s) {
        race->checkpointListCount = s + 1;
        race->ShowCheckpointEntry(s);
        // The name for entry s goes in row s + 1 while its logo uses row s; the first name has
        // alpha 32, later ones the layout's CheckPNameAlpha.
        const Sprite* name = race->hud.rowNames[s + 1];
        ExpectAt(name, {l.CheckPNameX, l.CheckPNameY + s * l.CheckPLineHeight, 1400}, "name");
        EXPECT_EQ(name->alpha, s == 0 ? 32 : l.CheckPNameAlpha);
        ExpectAt(race->hud.rowLogos[s], {l.CheckPLogoX, l.CheckPLogoY + s * l.CheckPLineHeight, 400}, "logo");
        EXPECT_EQ(race->hud.rowLogos[s]->frame, ShipAt(s).shipNumber - 1);
        EXPECT_EQ(ShipAt(s).checkpointShown, 1);
    }
    // A ship already listed is not listed again.
    const int32_t sprites = race->hudLayer->sprites.Count();
    // Ship 2 already has checkpointShown set, so nothing is added.
    race->ShowCheckpointEntry(2);
    EXPECT_EQ(race->hudLayer->sprites.Count(), sprites);
    // A sixth count clears the list: the count goes back to 0, every row and mark is cleared, and
    // the 10 sprites of five names and five logos are removed.
    race->checkpointListCount = 6;
    race->ShowCheckpointEntry(0);
    EXPECT_EQ(race->checkpointListCount, 0);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(race->hud.rowNames[i], nullptr);
        EXPECT_EQ(race->hud.rowLogos[i], nullptr);
    }
    for (int32_t s = 0; s < 5; ++s) EXPECT_EQ(ShipAt(s).checkpointShown, 0);
    EXPECT_EQ(race->hudLayer->sprites.Count(), sprites - 10);
}

TEST_F(RaceHud, StartPanelRowsRecordLineAndBlinking) {
    struct Case {
        int32_t mode, ships, recordRow;
    } cases[] = {{kRaceFree, 5, 5}, {kRaceTimeTrial, 2, 2}, {kRaceCareer, 5, -1}};
    for (const Case& c : cases) {
        // A fresh screen for each case, so no rows from the previous case remain.
        Renew(c.mode, c.ships);
        // 61 seconds at 32 ticks a second, shown as 01:01.00.
        TheGame->recordTimes[0] = 32 * 61;
        race->CreateHud();
        race->playerWon = 1;
        race->ShowStartPanel();
        const RaceLayout& l = race->layout;
        const ::RaceHud& h = race->hud;
        ExpectAt(h.resultPanel, {display->width / 2, l.ResultBackY, 300}, "panel");
        EXPECT_EQ(h.resultPanel->alpha, 16);
        // ShowStartPanel clears the playerWon set just before it.
        EXPECT_EQ(race->playerWon, 0);
        for (int32_t i = 0; i < c.ships; ++i) {
            const int32_t y = l.ResultTimeY + i * l.ResultTimeLine;
            ExpectAt(h.rowStripes[i], {display->width / 2, y, 2350}, "stripe");
            ExpectAt(h.rowNames[i], {l.ResultNameX, y, 2400}, "name");
            ExpectAt(h.rowLogos[i], {l.ResultCarX, y, 2400}, "logo");
            ASSERT_NE(h.rowTimes[i], nullptr);
            EXPECT_EQ(h.rowTimes[i]->sprites[0]->x, l.ResultTimeX);
        }
        if (c.recordRow > 0) {
            const int32_t y = l.ResultWRY + c.recordRow * l.ResultTimeLine;
            ExpectAt(h.rowNames[c.recordRow], {l.ResultNameX, y, 2350}, "WR");
            EXPECT_EQ(Frames(*h.rowTimes[c.recordRow]), (std::vector<int32_t>{0, 1, 10, 0, 1, 11, 0, 0}));
            EXPECT_EQ(h.rowTimes[c.recordRow]->alpha, 16);
        } else {
            ASSERT_NE(h.trackTitle, nullptr);
            ExpectAt(h.trackTitle, {l.RaceDataX, l.RaceDataY, 6000}, "title");
            ExpectAt(h.sponsorText, {display->width / 2, l.ResultWRY + 5 * l.ResultTimeLine, 6000}, "sponsor");
            EXPECT_EQ(h.sponsorText->alpha, 20);
        }
        // The row times blink: dim at counts 16, 32 ..., bright at 8, 24 ...
        for (int32_t n = 1; n <= 16; ++n) race->UpdateHudStatus();
        EXPECT_EQ(h.rowTimes[0]->alpha, 10);
        for (int32_t n = 1; n <= 8; ++n) race->UpdateHudStatus();
        EXPECT_EQ(h.rowTimes[0]->alpha, 32);

        race->RemoveStartPanel();
        EXPECT_EQ(h.resultPanel, nullptr);
        for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(h.rowTimes[i], nullptr);
        EXPECT_EQ(h.trackTitle, nullptr);
    }
}

TEST_F(RaceHud, GhostRowsCarryTheMark) {
    Renew(kRaceTimeTrial, 2);
    // Ship 1 shares the player's name, so only the ghost mark tells the rows apart.
    std::snprintf(ShipAt(1).shipName, 32, "%s", "Vel");
    race->CreateHud();
    race->ShowStartPanel();
    race->checkpointListCount = 1;
    race->RemoveStartPanel();
    // Only in a time trial does ship 1's row get the mark; the player's row never does, and after
    // the switch to a free race neither does.
    EXPECT_EQ(race_hud_text::RowName(*race, 1), "Vel (G)");
    EXPECT_EQ(race_hud_text::RowName(*race, 0), "Vel");
    TheGame->raceMode = kRaceFree;
    EXPECT_EQ(race_hud_text::RowName(*race, 1), "Vel");
}

}  // namespace
