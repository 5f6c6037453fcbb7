// HUD, result and overlay frames from the fixture sprites, written as PNG to look at.
#include <gtest/gtest.h>

#include "platform/host/headless/headless.h"
#include "tests/game/race_hud_fixture.h"

namespace {

using race_hud_test::RaceHudFixture;

class RaceHudFrames : public RaceHudFixture {
protected:
    // Saves the frame and returns how many pixels are lit.
    int32_t Save(const std::string& name) {
        const std::vector<uint16_t> px = Frame();
        EXPECT_TRUE(host::headless::SavePng565(name, px, display->width, display->height));
        int32_t lit = 0;
        for (uint16_t p : px) lit += p != 0;
        return lit;
    }
    uint16_t PixelAt(const std::vector<uint16_t>& px, int32_t x, int32_t y) const {
        return px[static_cast<size_t>(y) * display->width + x];
    }
};

TEST_F(RaceHudFrames, StartPanelRacingAndResults) {
    TheGame->raceMode = kRaceCareer;
    TheGame->trackCareer[0] = TrackCareer{75, 900};
    AddShips(5);
    race->CreateHud();
    race->ShowStartPanel();
    race->CreateTrackMarkers();
    EXPECT_GT(Save("race_hud_start.png"), 0);

    race->RemoveStartPanel();
    race->waitingForStart = 0;
    race->raceStarted = 1;
    Ship& p = ShipAt(0);
    p.baseTopSpeed = 40 * kOne;
    p.speed = 30 * kOne;
    p.boosts = 3;
    p.raceTime = 32 * 75 + 9;
    p.racePosition = 2;
    race->UpdateHudStatus();
    race->UpdateHud();
    const std::vector<uint16_t> racing = Frame();
    EXPECT_TRUE(host::headless::SavePng565("race_hud_racing.png", racing, display->width, display->height));
    // The top panel's colour at its middle, nothing drawn over the view's centre.
    EXPECT_NE(PixelAt(racing, 2, 12), 0);
    EXPECT_EQ(PixelAt(racing, display->width / 2, display->height / 2), 0);

    for (int32_t i = 0; i < 5; ++i) Finish(i, 2400 + 37 * ((i + 2) % 5));
    p.finished = 1;
    for (int32_t n = 0; n < 26; ++n) race->ShowResults();
    EXPECT_GT(Save("race_results.png"), 0);
    race->UpdateRaceMessages(1);
    EXPECT_GT(Save("race_results_message.png"), 0);
}

TEST_F(RaceHudFrames, SettingsOverlay) {
    AddShips(5);
    race->CreateHud();
    race->OnSettingsPointer(Screen::kPointerDown, display->width - 5, display->height - 5);
    EXPECT_GT(Save("race_settings.png"), 0);
}

}  // namespace
