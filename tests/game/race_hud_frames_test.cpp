// HUD, result and overlay frames from the fixture sprites, read back from the drawn picture (and
// written as PNG to look at): what a number display shows is decoded from the bars of its digit
// frames, so the checks follow the sprites wherever the layout puts them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "tests/game/race_hud_fixture.h"

namespace {

using race_hud_test::RaceHudFixture;

constexpr uint16_t Rgb565(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

class RaceHudFrames : public RaceHudFixture {
protected:
    using Picture = std::vector<uint16_t>;

    Picture Shot(const std::string& name) {
        Picture px = Frame();
        EXPECT_TRUE(host::headless::SavePng565(name, px, display->width, display->height));
        return px;
    }
    uint16_t At(const Picture& px, int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || x >= display->width || y >= display->height) return 0;
        return px[static_cast<size_t>(y) * display->width + x];
    }
    // The drawn top-left corner of a sprite.
    static void Corner(const Sprite& s, int32_t& x, int32_t& y) {
        x = s.x - ((s.flags & SpriteFlags::GRAB_HCENTER) ? s.width / 2 : 0);
        y = s.y - ((s.flags & SpriteFlags::GRAB_VCENTER) ? s.height / 2 : 0);
    }
    // The frame a fixture sprite shows in the picture, from its bars against the bar-free row
    // above them; -1 where nothing of it is drawn.
    int32_t FrameShown(const Picture& px, const Sprite& s) const {
        int32_t x = 0, y = 0;
        Corner(s, x, y);
        if (At(px, x + 1, y + 1) == 0) return -1;
        int32_t f = 0;
        for (int32_t k = 0; k < 4; ++k)
            if (At(px, x + 1 + k, y + 2) != At(px, x + 1 + k, y + 1)) f |= 1 << k;
        return f;
    }
    // The text a number display shows in the picture; '?' for a character not drawn.
    std::string NumberShown(const Picture& px, const NumberSprite* n) const {
        if (!n) return "(none)";
        std::string text;
        for (int32_t i = 0; i < n->length; ++i) {
            const int32_t f = FrameShown(px, *n->sprites[i]);
            text += f < 0 ? '?' : f < 10 ? static_cast<char>('0' + f) : f == 10 ? ':' : f == 11 ? '.' : '#';
        }
        return text;
    }
    // The widths of the words a text sprite shows along a row (from its top), against the
    // pixel left of it: the fixture fonts draw each character as a solid block (3 pixels wide
    // in the HUD font, 4 in the message font) and a space as a gap.
    std::vector<int32_t> WordsShown(const Picture& px, const Sprite* s, int32_t row = -1) const {
        if (!s) return {};
        int32_t x = 0, y = 0;
        Corner(*s, x, y);
        const int32_t at = y + (row < 0 ? s->height / 2 : row);
        const uint16_t background = At(px, x - 1, at);
        std::vector<int32_t> words;
        int32_t run = 0;
        for (int32_t c = x; c <= x + s->width; ++c) {
            if (c < x + s->width && At(px, c, at) != background) {
                ++run;
            } else if (run > 0) {
                words.push_back(run);
                run = 0;
            }
        }
        return words;
    }
};

TEST_F(RaceHudFrames, StartPanelRacingAndResults) {
    TheGame->raceMode = kRaceCareer;
    TheGame->trackCareer[0] = TrackCareer{75, 900};
    AddShips(5);
    race->CreateHud();
    race->ShowStartPanel();
    race->CreateTrackMarkers();
    const ::RaceHud& h = race->hud;
    {
        const Picture px = Shot("race_hud_start.png");
        EXPECT_EQ(At(px, 2, 12), Rgb565(0x304060)) << "top panel";
        // Every ship's row: a zero time, its logo and its name.
        for (int32_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(NumberShown(px, h.rowTimes[i]), "00:00.00");
            ASSERT_NE(h.rowLogos[i], nullptr);
            EXPECT_EQ(FrameShown(px, *h.rowLogos[i]), h.rowLogos[i]->frame);
            EXPECT_EQ(WordsShown(px, h.rowNames[i]), (std::vector<int32_t>{i == 0 ? 9 : 18}));  // "Vel", "PilotB" ...
        }
        EXPECT_EQ(NumberShown(px, h.lapTimeDisplay), "00:00.00");
        // "2031 Spring" over "Kestrel Arena", and "Sponsored by ZRA".
        EXPECT_EQ(WordsShown(px, h.trackTitle, 5), (std::vector<int32_t>{16, 24}));
        EXPECT_EQ(WordsShown(px, h.trackTitle, 15), (std::vector<int32_t>{28, 20}));
        EXPECT_EQ(WordsShown(px, h.sponsorText), (std::vector<int32_t>{27, 6, 9}));
    }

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
    {
        const Picture px = Shot("race_hud_racing.png");
        EXPECT_EQ(At(px, 2, 12), Rgb565(0x304060)) << "top panel";
        EXPECT_EQ(NumberShown(px, h.lapTimeDisplay), "01:15.28");
        EXPECT_EQ(NumberShown(px, h.positionDisplay), "2");
        EXPECT_EQ(FrameShown(px, *h.boostGauge), 3) << "boosts";
        // The start panel is gone and nothing covers the view's centre.
        for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(h.rowTimes[i], nullptr);
        EXPECT_EQ(At(px, display->width / 2, display->height / 2), 0);
    }

    for (int32_t i = 0; i < 5; ++i) Finish(i, 2400 + 37 * ((i + 2) % 5));
    p.finished = 1;
    for (int32_t n = 0; n < 26; ++n) race->ShowResults();
    {
        const Picture px = Shot("race_results.png");
        // The finishers by time: ships 3, 4, the player, 2 and 5.
        const char* const times[5] = {"01:15.00", "01:16.15", "01:17.31", "01:18.46", "01:19.62"};
        const int32_t names[5] = {18, 18, 9, 18, 18};
        for (int32_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(NumberShown(px, h.rowTimes[k]), times[k]);
            EXPECT_EQ(WordsShown(px, h.rowNames[k]), std::vector<int32_t>{names[k]});
        }
    }

    race->UpdateRaceMessages(1);
    {
        const Picture px = Shot("race_results_message.png");
        // The table is gone; third place on a first track with the first ship gets one line.
        for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(h.rowTimes[k], nullptr);
        EXPECT_EQ(race->results.messageSprites[0], nullptr);
        EXPECT_EQ(race->results.messageSprites[2], nullptr);
        // "You came 3rd!"
        EXPECT_EQ(WordsShown(px, race->results.messageSprites[1]), (std::vector<int32_t>{12, 16, 16}));
    }
}

TEST_F(RaceHudFrames, SettingsOverlayShowsThePanelChecksAndSliders) {
    GameApp& g = *TheGame;
    g.profiles[0].cockpitView = 1;
    g.smallScreenLayout = 0;
    g.textureDither = 0;
    g.textureOption = 0;
    g.engineFlames = 1;
    g.upDownKeyMode = 0;
    g.analogKeyMode = 1;
    g.musicVolume = 192;
    g.effectsVolume = 64;
    g.soundQuality = 4;
    AddShips(5);
    race->CreateHud();
    race->OnSettingsPointer(Screen::kPointerDown, display->width - 5, display->height - 5);
    const SettingsOverlay& h = race->overlay;
    ASSERT_NE(h.settingsBackground, nullptr);
    const Picture px = Shot("race_settings.png");
    int32_t x = 0, y = 0;
    Corner(*h.settingsBackground, x, y);
    EXPECT_EQ(At(px, x + 2, y + 2), Rgb565(0x101018)) << "panel";
    const int32_t checks[7] = {1, 1, 0, 1, 1, 1, 1};
    for (int32_t k = 0; k < 7; ++k) {
        ASSERT_NE(h.settingsChecks[k], nullptr);
        EXPECT_EQ(FrameShown(px, *h.settingsChecks[k]), checks[k]) << "check " << k;
    }
    const int32_t steps[3] = {3, 1, 4};
    for (int32_t k = 0; k < 3; ++k) {
        ASSERT_NE(h.settingsSliders[k], nullptr);
        EXPECT_EQ(FrameShown(px, *h.settingsSliders[k]), steps[k]) << "slider " << k;
    }
    // Closed again, the HUD shows where the panel was.
    race->OnSettingsPointer(Screen::kPointerDown, display->width - 5, display->height - 5);
    EXPECT_EQ(At(Shot("race_settings_closed.png"), 2, 12), Rgb565(0x304060));
}

}  // namespace
