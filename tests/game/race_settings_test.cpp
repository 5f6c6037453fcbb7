/*
 * Tests the race's settings overlay. A tap in the frame's bottom-right corner opens and closes it,
 * and while it is shown its seven checks and three sliders read and write the game's options.
 * Before each test the fixture adds five ships and builds the HUD. Its helpers turn a check index
 * or a slider step into a pointer-down at a fixed screen point. The tests look at sprite counts,
 * positions and frames, the stored options and the save flag, and at what closing does to the
 * engine channels and the flash layer.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/sound_manager.h"
#include "engine/graphics2d/filter_layer.h"
#include "tests/game/race_hud_fixture.h"

namespace {

using race_hud_test::RaceHudFixture;

class RaceSettings : public RaceHudFixture {
protected:
    void SetUp() override {
        RaceHudFixture::SetUp();
        AddShips(5);
        race->CreateHud();
    }
    void Tap(int32_t x, int32_t y) { race->OnSettingsPointer(Screen::kPointerDown, x, y); }
    // The centre of check k (0-based) and a point at step s of slider k.
    void TapCheck(int32_t k) { Tap(50 + 6, 140 + 15 * k + 6); }
    // Steps are 20 pixels wide from x 80, and the tap lands mid-step: slider 0, step 1 is the
    // point 110,65.
    void TapSlider(int32_t k, int32_t s) { Tap(80 + s * 20 + 10, 60 + 30 * k + 5); }
    // Five pixels in from each edge, well inside the corner area that the first test bounds.
    void Corner() { Tap(display->width - 5, display->height - 5); }
};

TEST_F(RaceSettings, TheCornerOpensAndClosesTheOverlay) {
    const int32_t before = race->hudLayer->sprites.Count();
    // The corner area reaches 29 pixels in from the right and bottom edges but not 30, and both
    // coordinates must lie inside it.
    EXPECT_TRUE(race->InSettingsCorner(display->width - 29, display->height - 29));
    EXPECT_FALSE(race->InSettingsCorner(display->width - 30, display->height - 5));
    EXPECT_FALSE(race->InSettingsCorner(display->width - 5, display->height - 30));
    Corner();
    EXPECT_EQ(race->settingsShown, 1);
    // Twelve sprites, as many as the background, seven checks, three sliders and the exit make
    // together.
    EXPECT_EQ(race->hudLayer->sprites.Count(), before + 12);
    ASSERT_NE(race->overlay.settingsBackground, nullptr);
    EXPECT_EQ(race->overlay.settingsBackground->z, 6000);
    for (int32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(race->overlay.settingsChecks[k]->x, 50);
        EXPECT_EQ(race->overlay.settingsChecks[k]->y, 140 + 15 * k);
    }
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(race->overlay.settingsSliders[k]->y, 60 + 30 * k);
    // The way back ends at the frame's corner.
    ASSERT_NE(race->overlay.settingsExit, nullptr);
    EXPECT_EQ(race->overlay.settingsExit->x + race->overlay.settingsExit->width, display->width);
    EXPECT_EQ(race->overlay.settingsExit->y + race->overlay.settingsExit->height, display->height);
    // A pen-up or a move does nothing.
    race->OnSettingsPointer(Screen::kPointerUp, display->width - 5, display->height - 5);
    EXPECT_EQ(race->settingsShown, 1);
    Corner();
    EXPECT_EQ(race->settingsShown, 0);
    // Closing removes exactly the sprites that opening added.
    EXPECT_EQ(race->hudLayer->sprites.Count(), before);
    EXPECT_EQ(race->overlay.settingsBackground, nullptr);
}

// The way back shows its caption beside the cross in the corner; a tap on either closes.
TEST_F(RaceSettings, TheWayBackClosesTheOverlayWhereverItIsTapped) {
    const int32_t w = display->width, h = display->height;
    const int32_t before = race->hudLayer->sprites.Count();
    struct Point {
        int32_t x, y;
    };
    // The caption, the cross, and a point between them all close the overlay; each pass reopens it
    // first.
    for (const Point tap : {Point{w - 38, h - 42}, Point{w - 5, h - 5}, Point{w - 20, h - 30}}) {
        SCOPED_TRACE(testing::Message() << tap.x << "," << tap.y);
        Corner();
        ASSERT_EQ(race->settingsShown, 1);
        Tap(tap.x, tap.y);
        EXPECT_EQ(race->settingsShown, 0);
        EXPECT_EQ(race->hudLayer->sprites.Count(), before);
    }
    // Beside it the overlay stays.
    Corner();
    // Forty-two pixels in from the right is left of the caption, so the overlay stays open.
    Tap(w - 42, h - 5);
    EXPECT_EQ(race->settingsShown, 1);
}

TEST_F(RaceSettings, ChecksAndSlidersShowAndChangeTheSettings) {
    GameApp& g = *TheGame;
    g.profiles[0].cockpitView = 1;
    g.smallScreenLayout = 0;
    g.textureOption = 1;
    g.musicVolume = 192;
    g.effectsVolume = 64;
    g.soundQuality = 2;
    Corner();
    // Frame 1 means ticked. Some checks are ticked while their option is 0: check 1 with
    // smallScreenLayout 0, and check 5 with the key modes at 0.
    const int32_t shown[7] = {1, 1, 0, 0, 0, 1, 0};
    for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(race->overlay.settingsChecks[k]->frame, shown[k]) << k;
    // Volume frames are volume / 64: 192 gives 3 and 64 gives 1.
    EXPECT_EQ(race->overlay.settingsSliders[0]->frame, 3);
    EXPECT_EQ(race->overlay.settingsSliders[1]->frame, 1);
    EXPECT_EQ(race->overlay.settingsSliders[2]->frame, 2);

    struct Case {
        int32_t check;
        // A pointer to member lets one loop toggle and check a different GameApp field for each
        // case.
        int32_t GameApp::*field;
        int32_t after;
    } cases[] = {
        {2, &GameApp::textureDither, 1},
        {3, &GameApp::textureOption, 0},
        {6, &GameApp::analogKeyMode, 1},
    };
    for (const Case& c : cases) {
        // Cleared on each pass so that every tap has to raise the save flag itself.
        g.saveNeeded = 0;
        TapCheck(c.check);
        EXPECT_EQ(g.*c.field, c.after) << c.check;
        EXPECT_EQ(g.saveNeeded, 1);
    }
    TapCheck(0);
    EXPECT_EQ(g.profiles[0].cockpitView, 0);
    EXPECT_EQ(race->hoodView, 0);
    // Check 5 sets both key modes together; a second tap clears both.
    TapCheck(5);
    EXPECT_EQ(g.upDownKeyMode, 1);
    EXPECT_EQ(g.analogKeyMode, 1);
    TapCheck(5);
    EXPECT_EQ(g.upDownKeyMode, 0);
    EXPECT_EQ(g.analogKeyMode, 0);

    // Volume is 64 per step, so step 1 gives 64 and step 4 gives 256.
    TapSlider(0, 1);
    EXPECT_EQ(g.musicVolume, 64);
    TapSlider(1, 4);
    EXPECT_EQ(g.effectsVolume, 256);
    EXPECT_EQ(race->overlay.settingsSliders[1]->frame, 4);
    TapSlider(2, 2);
    EXPECT_EQ(g.soundQuality, 2);
    // The slider's last pixel column is still its last step.
    Tap(80 + 100, 60 + 5);
    EXPECT_EQ(g.musicVolume, 256);
}

// The pitch keys' check reads as the options page's does: ticked while the keys' pitch is
// swapped from the default (mode 0), and ticking it swaps it; the analog pitch follows and its
// own check shows it.
TEST_F(RaceSettings, TheKeysCheckShowsAndSetsWhatTheOptionsPageDoes) {
    GameApp& g = *TheGame;
    for (const int32_t mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        g.upDownKeyMode = g.analogKeyMode = mode;
        Corner();
        EXPECT_EQ(race->overlay.settingsChecks[5]->frame, mode == 0 ? 1 : 0);
        TapCheck(5);
        EXPECT_EQ(g.upDownKeyMode, 1 - mode);
        EXPECT_EQ(g.analogKeyMode, 1 - mode);
        EXPECT_EQ(race->overlay.settingsChecks[6]->frame, 1 - mode);
        // Closing here lets the next pass's Corner open a fresh overlay, which reads the new
        // modes.
        Corner();
    }
}

TEST_F(RaceSettings, TheSizeCheckRebuildsTheLowerPanel) {
    TheGame->smallScreenLayout = 0;
    Corner();
    TapCheck(1);
    EXPECT_EQ(TheGame->smallScreenLayout, 1);
    EXPECT_EQ(race->smallHud, 1);
    // The small layout moves the panel 60 pixels higher than the normal one at height - 35.
    EXPECT_EQ(race->hud.hudPanel->y, display->height - 95);
    TapCheck(1);
    EXPECT_EQ(race->hud.hudPanel->y, display->height - 35);
}

TEST_F(RaceSettings, ClosingRestartsTheEnginesAndSizesTheFlash) {
    script_test::RecordingBackend backend;
    SoundManager sound(backend);
    sound.Init(2, 256, 256);
    TheGame->soundManager = &sound;
    TheGame->soundMode = 2;
    FilterLayer flash;
    race->flashLayer = &flash;
    race->smallHud = 1;
    // Cleared so that only calls made by opening the overlay are searched.
    backend.calls.clear();
    Corner();
    // Opening silences channels 40 to 45, one from 40 for each of the five ships and one more.
    for (int32_t c = 40; c <= 45; ++c)
        EXPECT_NE(std::find(backend.calls.begin(), backend.calls.end(), "Volume " + std::to_string(c) + " 0"),
                  backend.calls.end())
            << c;
    Corner();
    EXPECT_EQ(flash.width, display->width);
    // With smallHud set, closing sizes the flash to the full width and the height less 140.
    EXPECT_EQ(flash.height, display->height - 140);
    // Both the manager and the layer are locals, so the pointers are cleared before they go out of
    // scope.
    race->flashLayer = nullptr;
    TheGame->soundManager = nullptr;
}

}  // namespace
