// The race screen's files in the sample data set of each build variant, read as the race reads
// them: every sprite the race loads with the frames it shows, the layout's keys in every section,
// and the art placed by the layout where it fits the frame, the 3D view and the touch zones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics2d/bitmap.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite_flags.h"
#include "tests/tools/data/race_data_support.h"
#include "tools/data/game_tables.h"

namespace {

using file_test::Wide;
using race_data_test::LayoutValue;
namespace flags = SpriteFlags;

struct Size {
    int32_t width = 0, height = 0, frames = 0;
    uint32_t flags = 0;
};

class RaceData : public ::testing::TestWithParam<bool>, public race_data_test::RaceDataFixture {
protected:
    void SetUp() override {
        Open(GetParam());
        w_ = GetParam() ? 320 : 240;
        h_ = GetParam() ? 240 : 320;
        ASSERT_TRUE(layout_.Load(u"ui/layout_game.ini"));
    }
    void TearDown() override { Close(); }

    // A sprite as the race loads it (required: a missing file ends the program).
    Size Sprite(const char* name) {
        SpriteData* d = TheSpriteDataCache->Get(Wide(name).c_str(), 0, false);
        if (!d || !d->bitmap) {
            ADD_FAILURE() << "missing " << name;
            if (d) TheSpriteDataCache->Release(d);
            return {};
        }
        Size s{d->bitmap->width, d->Stripes ? d->Stripes : d->bitmap->height, d->FrameCount(), d->DefFlags};
        TheSpriteDataCache->Release(d);
        return s;
    }
    int32_t Common(const char* key) { return LayoutValue(layout_, "common", key); }
    int32_t Sized(bool small, const char* key) { return LayoutValue(layout_, small ? "smallscreen" : "largescreen", key); }

    IniFile layout_;
    int32_t w_ = 0, h_ = 0;
};

TEST_P(RaceData, EverySpriteTheRaceLoadsHasTheFramesItShows) {
    struct Need {
        const char* name;
        int32_t frames;  // at least; 0: exactly one
        uint32_t flags;  // DefFlags the race relies on (it places, zooms or fades the sprite)
    };
    // The race fades the table's pieces by adding the layer alpha itself.
    const uint32_t kZoomedPanel = flags::GRAB_CENTER | flags::RZ_ZOOMED;
    const Need needs[] = {
        {"gamescreen/display1.spr", 0, 0},
        {"gamescreen/display2.spr", 0, 0},
        {"gamescreen\\display2s.spr", 0, 0},
        {"gamescreen\\display2a.spr", 0, 0},
        {"ui/boost.spr", 8, 0},
        {"ui/butt_boost.spr", 4, 0},
        {"ui/butt_boosts.spr", 4, flags::ALPHA_LAYER},  // fades while a boost runs
        {"ui\\butt_boosta.spr", 4, 0},
        {"ui/butt_freeze.spr", 5, 0},
        {"ui/butt_freezes.spr", 5, 0},
        {"ui\\butt_freezea.spr", 5, 0},
        {"ui/speed_slider.spr", 0, 0},
        {"ui/speed_cover.spr", 0, 0},
        {"ui/speed_covers.spr", 0, 0},
        {"ui\\speed_covera.spr", 0, 0},
        {"ui/num.spr", 12, 0},
        {"ui/num_small.spr", 12, flags::GRAB_VCENTER},  // on the row's line, like the names
        {"gamescreen/dir.spr", 4, flags::GRAB_CENTER},
        {"ui\\logos.spr", 6, flags::GRAB_VCENTER},
        {"ui\\playerspot.spr", 0, 0},
        {"ui\\aispot.spr", 0, 0},
        {"ui\\lapline.spr", 0, 0},
        {"ui\\checkline.spr", 0, 0},
        {"ui/result_back.spr", 0, kZoomedPanel},
        {"ui/result_stripe.spr", 0, kZoomedPanel},
        {"gamescreen\\countdown.spr", 2, flags::GRAB_CENTER},
        {"gamescreen/tvlogo.spr", 0, flags::GRAB_CENTER | flags::ALPHA_LAYER},
        {"menu\\settings_bg.spr", 0, 0},
        {"menu\\settings_exit.spr", 0, 0},
        {"ui\\butt_settings.spr", 0, 0},
        {"menu\\check.spr", 2, 0},
        {"menu\\slider1.spr", 5, 0},
    };
    for (const Need& n : needs) {
        SCOPED_TRACE(n.name);
        const Size s = Sprite(n.name);
        if (n.frames) {
            EXPECT_GE(s.frames, n.frames);
        } else {
            EXPECT_EQ(s.frames, 1);
        }
        EXPECT_EQ(s.flags & n.flags, n.flags);
    }
    // The slider's step is read from the tap by its frame count: five steps, no more.
    EXPECT_EQ(Sprite("menu\\slider1.spr").frames, 5);
    // Every digit and separator the same width, so a time never shifts.
    EXPECT_EQ(Sprite("ui/num.spr").frames, 12);
    EXPECT_EQ(Sprite("ui/num_small.spr").frames, 12);
    EXPECT_EQ(Sprite("menu\\settings_bg.spr").width, w_);
    EXPECT_EQ(Sprite("menu\\settings_bg.spr").height, h_);
}

TEST_P(RaceData, BillboardsHaveThreeSizesWithTheSameFrames) {
    for (const std::string base : {"gamescreen\\nitro_", "gamescreen\\flames\\06_", "gamescreen\\flames\\02_"}) {
        SCOPED_TRACE(base);
        const Size large = Sprite((base + "64.spr").c_str());
        const Size medium = Sprite((base + "32.spr").c_str());
        const Size small = Sprite((base + "16.spr").c_str());
        EXPECT_EQ(large.width, 2 * medium.width);
        EXPECT_EQ(medium.width, 2 * small.width);
        EXPECT_EQ(large.height, 2 * medium.height);
        EXPECT_EQ(medium.height, 2 * small.height);
        // The billboard animates all three by the large sprite's frame count.
        EXPECT_GE(large.frames, 2);
        EXPECT_EQ(medium.frames, large.frames);
        EXPECT_EQ(small.frames, large.frames);
        // Drawn by their projected point and zoomed by distance, without the layer alpha
        // (billboards are drawn at alpha 1).
        for (const Size& s : {large, medium, small}) {
            EXPECT_EQ(s.flags & (flags::GRAB_CENTER | flags::RZ_ZOOMED), flags::GRAB_CENTER | flags::RZ_ZOOMED);
            EXPECT_EQ(s.flags & flags::ALPHA_LAYER, 0u);
        }
    }
}

TEST_P(RaceData, TheHudFontsHoldEveryCharacterOfTheRaceTexts) {
    for (const char16_t* name : {u"arialbki9pt", u"arialbk12pt"}) {
        Font font;
        EXPECT_EQ(font.Load(name, 0), 1);
        for (const char* text : {"Time: ", "Pos: ", "WR", " (G)", "Sponsored by ZRA", "2026 Autumn\nHalo Arena",
                                 "Congratulations!", "You came 2nd,", "you get back", "$_1.250 !", "You lost your money!"})
            for (const char* c = text; *c; ++c)
                if (*c != ' ' && *c != '\n') {
                    EXPECT_GT(font.GlyphWidth(static_cast<char16_t>(*c)), 0) << *c;
                }
    }
}

TEST_P(RaceData, LayoutHasEveryKeyAsAnIntegerInEverySection) {
    const char* common[] = {"RaceDataX", "RaceDataY", "ResultPrizeY", "ResultPrizeHeight", "CheckPNameX", "CheckPNameY",
                            "CheckPNameAlpha", "CheckPLineHeight", "CheckPLogoX", "CheckPLogoY", "ResultBackY",
                            "ResultBackAlpha", "TimeSprX", "TimeSprY", "PosSprX", "PosSprY", "PosNumSprX", "PosNumSprY",
                            "TimeX", "TimeY", "ResultTimeX", "ResultTimeY", "ResultTimeLine", "ResultCarX",
                            "ResultNameX", "ResultWRY", "SpeedSliderX"};
    std::vector<std::string> sized = {"Display2Y", "DisplayBoostX", "DisplayBoostY", "ButtonBoostX", "ButtonBoostY",
                                      "ButtonFreezeX", "ButtonFreezeY", "DisplaySpeed1X", "DisplaySpeed1Y",
                                      "DisplaySpeed2X", "DisplaySpeed2Y", "CountdownY", "CameraTop", "CameraBottom"};
    for (int n = 1; n <= 6; ++n) {
        sized.push_back("Ship" + std::to_string(n) + "HoodY");
        sized.push_back("Ship" + std::to_string(n) + "HoodZ");
    }
    // An integer reads the same whatever the default; a real or a string gives the default.
    auto isInteger = [&](const char* key, const char* section) {
        return layout_.HasValue(key, section) && layout_.GetInt(-12345, key, section) == layout_.GetInt(54321, key, section);
    };
    for (const char* key : common) EXPECT_TRUE(isInteger(key, "common")) << key;
    for (const char* section : {"largescreen", "smallscreen"})
        for (const std::string& key : sized) EXPECT_TRUE(isInteger(key.c_str(), section)) << section << " " << key;
    // The hood offsets are 16.16 values a fraction of a unit below and behind the eye.
    for (const std::string& key : sized)
        if (key.find("Hood") != std::string::npos) {
            const int32_t v = Sized(false, key.c_str());
            EXPECT_GT(std::abs(v), 65536 / 20) << key;
            EXPECT_LT(std::abs(v), 65536) << key;
        }
}

// Both HUD sizes: the 3D view between the panels, the lower panel's pieces on it and inside the
// touch zones, the countdown centred on the view.
TEST_P(RaceData, EachHudSizeFitsTheFrameAndTheTouchZones) {
    const Size top = Sprite("gamescreen/display1.spr");
    for (bool small : {false, true}) {
        SCOPED_TRACE(small ? "small HUD" : "large HUD");
        const int32_t cameraTop = Sized(small, "CameraTop"), cameraBottom = Sized(small, "CameraBottom");
        EXPECT_EQ(top.width, w_);
        EXPECT_EQ(cameraTop, top.height);
        // The in-race rebuild gives the flash layer these heights.
        EXPECT_EQ(cameraBottom - cameraTop, h_ - (small ? 140 : 80));
        const Size panel = Sprite(small ? "gamescreen\\display2s.spr" : "gamescreen/display2.spr");
        EXPECT_EQ(Sized(small, "Display2Y"), cameraBottom);
        EXPECT_EQ(panel.width, w_);
        EXPECT_GE(Sized(small, "Display2Y") + panel.height, h_);

        // The countdown in the middle of the 3D view, whole.
        const Size countdown = Sprite("gamescreen\\countdown.spr");
        EXPECT_EQ(Sized(small, "CountdownY"), (cameraTop + cameraBottom) / 2);
        EXPECT_LE(countdown.height, cameraBottom - cameraTop);
        EXPECT_LE(countdown.width, w_);
        // The turn arrow is placed by its centre half its height inside the view's edges.
        EXPECT_LE(2 * Sprite("gamescreen/dir.spr").height, cameraBottom - cameraTop);

        // Buttons on the frame's bottom edge, each inside the zone that a tap on it reaches.
        const Size boost = Sprite(small ? "ui/butt_boosts.spr" : "ui/butt_boost.spr");
        const Size pause = Sprite(small ? "ui/butt_freezes.spr" : "ui/butt_freeze.spr");
        const int32_t zoneTop = h_ - 105 + (small ? 0 : 70);
        const int32_t bx = Sized(small, "ButtonBoostX"), by = Sized(small, "ButtonBoostY");
        const int32_t px = Sized(small, "ButtonFreezeX"), py = Sized(small, "ButtonFreezeY");
        EXPECT_EQ(by + boost.height, h_);
        EXPECT_EQ(py + pause.height, h_);
        EXPECT_GE(by, cameraBottom);
        EXPECT_GT(by + boost.height / 2, zoneTop);
        EXPECT_LT(bx + boost.width / 2, w_ / 2 - 60);
        EXPECT_GT(py + pause.height / 2, zoneTop);
        EXPECT_GT(px + pause.width / 2, w_ / 2 + 60);
        EXPECT_EQ(px + pause.width, w_);

        // The boost gauge on the panel, clear of the speed gauge.
        const Size gauge = Sprite("ui/boost.spr");
        const int32_t gx = Sized(small, "DisplayBoostX"), gy = Sized(small, "DisplayBoostY");
        EXPECT_GE(gy, cameraBottom);
        EXPECT_LE(gy + gauge.height, by + 2);
        EXPECT_LE(gx + gauge.width, Sized(small, "DisplaySpeed2X"));

        // The slider runs inside the cover's window from standstill to top speed and through a
        // boost (a third above top speed), and the cover sits on the panel.
        const Size cover = Sprite(small ? "ui/speed_covers.spr" : "ui/speed_cover.spr");
        const Size slider = Sprite("ui/speed_slider.spr");
        const int32_t cx = Sized(small, "DisplaySpeed2X"), cy = Sized(small, "DisplaySpeed2Y");
        const int32_t sx = Common("SpeedSliderX"), sy = Sized(small, "DisplaySpeed1Y");
        EXPECT_EQ(Sized(small, "DisplaySpeed1X"), sx);
        EXPECT_GE(cy, cameraBottom);
        EXPECT_LE(cy + cover.height, h_);
        EXPECT_LE(cx + cover.width, px);
        EXPECT_GE(sx, cx + data::race::kSpeedWindowLeft);
        const int32_t boosted = ((65536 * 4 / 3) * 45 >> 16) & ~3;
        EXPECT_LE(sx + boosted + slider.width, cx + data::race::kSpeedWindowRight);
        EXPECT_GE(sy, cy + data::race::kSpeedWindowTop);
        EXPECT_LE(sy + slider.height, cy + data::race::kSpeedWindowBottom);
        // The in-race rebuild places the cover at the same point.
        EXPECT_EQ(cx, w_ - 144);
        EXPECT_EQ(cy, h_ - (small ? 90 : 30));

        // The checkpoint list's five lines inside the 3D view.
        EXPECT_GE(Common("CheckPNameY"), cameraTop);
        EXPECT_LE(Common("CheckPNameY") + 5 * Common("CheckPLineHeight"), cameraBottom);
    }
}

TEST_P(RaceData, TopPanelHoldsTheTimePlaceAndProgressBar) {
    const Size top = Sprite("gamescreen/display1.spr");
    const Size digit = Sprite("ui/num.spr");
    // "00:00.00": eight cells, a 3-pixel gap after each digit, none after a separator.
    const int32_t timeRight = Common("TimeX") + 8 * digit.width + 6;
    Font hud;
    ASSERT_EQ(hud.Load(u"arialbki9pt", 0), 1);
    auto width = [&](const char* text) {
        int32_t sum = 0;
        for (const char* c = text; *c; ++c) sum += hud.Advance(static_cast<char16_t>(*c));
        return sum;
    };
    EXPECT_GE(Common("TimeX"), Common("TimeSprX") + width("Time:"));
    EXPECT_LT(timeRight, Common("PosSprX"));
    EXPECT_GE(Common("PosNumSprX"), Common("PosSprX") + width("Pos:"));
    EXPECT_LE(Common("TimeSprY") + hud.GlyphHeight(), 31);
    EXPECT_LE(Common("PosNumSprX") + digit.width, w_);
    // Above the progress bar, whose spots run from row 32 down.
    for (const char* y : {"TimeY", "PosNumSprY"}) EXPECT_LE(Common(y) + digit.height, 31) << y;
    const int32_t lastSpot = 2 * (4 + 16);
    EXPECT_LE(lastSpot + Sprite("ui\\aispot.spr").height, top.height);
    EXPECT_LE(32 + Sprite("ui\\playerspot.spr").height, top.height);
    EXPECT_LE(32 + Sprite("ui\\lapline.spr").height, top.height);
    EXPECT_LE(32 + Sprite("ui\\checkline.spr").height, top.height);
}

TEST_P(RaceData, ResultTableFitsItsPanelInsideTheLargeView) {
    const Size back = Sprite("ui/result_back.spr");
    const Size stripe = Sprite("ui/result_stripe.spr");
    const Size digit = Sprite("ui/num_small.spr");
    const Size logo = Sprite("ui\\logos.spr");
    const int32_t left = (w_ - back.width) / 2, right = left + back.width;
    const int32_t topY = Common("ResultBackY") - back.height / 2, bottomY = topY + back.height;
    EXPECT_GE(topY, Sized(false, "CameraTop"));
    EXPECT_LE(bottomY, Sized(false, "CameraBottom"));
    // Rows 0 to 5 (five ships, then the record or the sponsor) inside the panel.
    const int32_t line = Common("ResultTimeLine");
    EXPECT_GE(line, stripe.height);
    EXPECT_EQ(Common("ResultWRY"), Common("ResultTimeY"));
    for (int row = 0; row <= 5; ++row) {
        const int32_t y = Common("ResultTimeY") + row * line;
        EXPECT_GE(y - stripe.height / 2, topY) << row;
        EXPECT_LE(y + stripe.height / 2, bottomY) << row;
    }
    EXPECT_LE(stripe.width, back.width);
    // Logo, name, time from left to right inside the stripe.
    EXPECT_GE(Common("ResultCarX"), (w_ - stripe.width) / 2);
    EXPECT_GE(Common("ResultNameX"), Common("ResultCarX") + logo.width);
    // Every pilot's name ends before the time: the computer pilots', and a player's of ten
    // letters, also as a time trial's ghost.
    Font list;
    ASSERT_EQ(list.Load(u"arialbki9pt", 0), 1);
    std::vector<std::string> pilots = data::PilotNames();
    for (const char* player : {"ALEXANDER", "KATHERINE", "MAXIMILIAN", "ZUMBOK"}) {
        pilots.push_back(player);
        pilots.push_back(std::string(player) + " (G)");
    }
    for (const std::string& pilot : pilots) {
        int32_t width = 0;
        for (char c : pilot) width += list.Advance(static_cast<char16_t>(c));
        EXPECT_LT(Common("ResultNameX") + width, Common("ResultTimeX")) << pilot;
    }
    EXPECT_LE(Common("ResultTimeX") + 8 * digit.width + 6, (w_ + stripe.width) / 2);
    // The track title (two lines) above the rows inside the panel, the first stripe clear of the
    // panel's border; the three message lines inside the panel.
    const int32_t titleTop = Common("RaceDataY"), titleBottom = titleTop + 36;
    const int32_t rowsTop = Common("ResultTimeY") - line / 2;
    EXPECT_GE(titleTop, topY + 4);
    EXPECT_LE(titleBottom, rowsTop);
    EXPECT_GE(Common("ResultTimeY") - stripe.height / 2, topY + 8);
    EXPECT_GE(Common("RaceDataX"), left);
    EXPECT_GE(Common("ResultPrizeY") - 10, topY);
    EXPECT_LE(Common("ResultPrizeY") + 2 * Common("ResultPrizeHeight") + 10, bottomY);
    EXPECT_LE(right, w_);
    // Opaque: the race behind does not cross the names and times.
    EXPECT_EQ(Common("ResultBackAlpha"), 32);
    // The rows' times lie under the lower panel: on the tall frame every row is inside the small
    // 3D view too (the wide frame's small view has no room for the title above six rows).
    if (h_ > w_) {
        EXPECT_LE(Common("ResultTimeY") + 5 * line + stripe.height / 2, Sized(true, "CameraBottom"));
    }
    EXPECT_GE(Common("ResultTimeY") - stripe.height / 2, Sized(true, "CameraTop"));
}

TEST_P(RaceData, SettingsOverlayWidgetsFitTheFrameAtTheirFixedPoints) {
    const Size check = Sprite("menu\\check.spr");
    const Size slider = Sprite("menu\\slider1.spr");
    // Checks at (50, 140 + 15k), k = 0..6, below and right of the point or centred on it;
    // sliders at (80, 60 + 30k), k = 0..2.
    const bool centred = (check.flags & flags::GRAB_CENTER) == flags::GRAB_CENTER;
    EXPECT_TRUE(centred || (check.flags & flags::GRAB_CENTER) == 0);
    EXPECT_LE(140 + 6 * 15 + (centred ? (check.height + 1) - (check.height + 1) / 2 : check.height), h_);
    EXPECT_LE(check.height, 15);
    EXPECT_LE(50 + (centred ? (check.width + 1) - (check.width + 1) / 2 : check.width), w_);
    EXPECT_LE(60 + 2 * 30 + slider.height, 140);
    EXPECT_LE(80 + slider.width, w_);
    EXPECT_LE(slider.height, 30);
}

// Paused, the race shows RESUME on the pause button and the settings opener in the corner
// (x > W - 30, y > H - 30) beside it: RESUME leaves that corner clear in both HUD sizes, and the
// opener, placed in the corner's middle, fits it.
TEST_P(RaceData, ResumeLeavesTheSettingsCornerToTheOpener) {
    constexpr int32_t kCorner = 30, kResumeFrame = 1;
    for (bool small : {false, true}) {
        SCOPED_TRACE(small ? "small HUD" : "large HUD");
        const char* name = small ? "ui/butt_freezes.spr" : "ui/butt_freeze.spr";
        SpriteData* d = TheSpriteDataCache->Get(Wide(name).c_str(), 0, false);
        ASSERT_TRUE(d && d->bitmap && d->bitmap->alpha);
        const Bitmap& b = *d->bitmap;
        const int32_t rows = d->Stripes, px = Sized(small, "ButtonFreezeX"), py = Sized(small, "ButtonFreezeY");
        int32_t inCorner = 0, shown = 0;
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < b.width; ++x) {
                const int32_t a = b.alpha[static_cast<size_t>(kResumeFrame * rows + y) * b.width + x];
                shown += a > 0;
                if (px + x > w_ - kCorner && py + y > h_ - kCorner) inCorner += a > 0;
            }
        TheSpriteDataCache->Release(d);
        EXPECT_EQ(inCorner, 0);
        EXPECT_GT(shown, 200);
    }
    const Size opener = Sprite("ui\\butt_settings.spr");
    EXPECT_LE(opener.width, kCorner - 2);
    EXPECT_LE(opener.height, kCorner - 2);
    // The overlay's way back ends at the frame's corner and reaches into it.
    const Size exit = Sprite("menu\\settings_exit.spr");
    EXPECT_GT(exit.width, kCorner);
    EXPECT_LE(exit.width, w_ / 4);
}

INSTANTIATE_TEST_SUITE_P(Variants, RaceData, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Landscape" : "Portrait"; });

}  // namespace
