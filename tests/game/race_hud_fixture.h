// A race screen on the headless host with the HUD's sprites and fonts written in the test, a
// small layout set field by field, fixture ships and a track of known lap distances. The race's
// own set-up is not run: the test places what it needs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite_layer.h"
#include "game/game_app.h"
#include "game/number_sprite.h"
#include "game/race_screen.h"
#include "game/track.h"
#include "tests/engine/screens/script_test_support.h"
#include "tests/game/ship_fixture.h"

namespace race_hud_test {

using script_test::WriteProgramFile;

// One image per file: `frames` frames of w x h stacked in the colour with a one-pixel dark border;
// a frame's index shows in white bars, bit k of it in column k + 1 (bits 0 to 3), so that a
// picture tells which frame is shown.
inline void WriteFrames(const std::string& name, int32_t w, int32_t h, int32_t frames, uint32_t rgb,
                        const std::string& extra = "") {
    // Frames are stacked top to bottom in one image of w by h * frames pixels; the first factor is
    // widened so the element count is computed in size_t.
    std::vector<uint32_t> px(static_cast<size_t>(w) * h * frames);
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                // Bars start at row 2, which leaves row 1 in the plain colour for FrameShown to
                // compare against; column k + 1 is lit when bit k of the frame index is set, so
                // frame 5 (binary 0101) lights columns 1 and 3, and a sprite too narrow drops the
                // columns that would reach its right border.
                const bool mark = y > 1 && y < h - 1 && x >= 1 && x <= 4 && x < w - 1 && ((f >> (x - 1)) & 1);
                // Row y of frame f is image row f * h + y; the border wins over a bar, and a bar
                // wins over the fill colour.
                px[static_cast<size_t>(f * h + y) * w + x] = edge ? 0x202020 : mark ? 0xFFFFFF : rgb;
            }
    const std::string image = name + ".bmp";
    WriteProgramFile(image, bmpwriter::Rgb24(w, h * frames, px));
    // The script names the image and gives Stripes as h, the same height the frames were stacked
    // by; `extra` is appended as further lines, as the two result sprites do with DefFlags.
    WriteProgramFile(name + ".spr", "bmp = \"" + image + "\"\nStripes = " + std::to_string(h) + "\n" + extra);
}

// Every font and sprite the HUD, the result table and the settings overlay load, under the names
// they load; WriteFixtures returns this as the fixture's files.
inline void WriteHudData() {
    script_test::WriteFont("arialbki9pt", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 :()!,.$_", 8, 3);
    script_test::WriteFont("arialbk12pt", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 :()!,.$_", 10, 4);
    // The 24-row top panel and the 30-row lower panels set the heights SetLayout works from.
    WriteFrames("gamescreen/display1", 240, 24, 1, 0x304060);
    for (const char* panel : {"gamescreen/display2", "gamescreen/display2s", "gamescreen/display2a"})
        WriteFrames(panel, 240, 30, 1, 0x304060);
    // Frame counts cap what a test can read back: 8 for the gauge, 4 for the boost buttons and 5
    // for the pause buttons, so the frames 3 and 4 the HUD tests expect for the two buttons are
    // their last ones.
    WriteFrames("ui/boost", 40, 8, 8, 0x00C000);
    for (const char* b : {"ui/butt_boost", "ui/butt_boosts", "ui/butt_boosta"}) WriteFrames(b, 30, 20, 4, 0xC08000);
    for (const char* b : {"ui/butt_freeze", "ui/butt_freezes", "ui/butt_freezea"}) WriteFrames(b, 30, 20, 5, 0x0080C0);
    WriteFrames("ui/speed_slider", 50, 6, 1, 0xFF4000);
    for (const char* c : {"ui/speed_cover", "ui/speed_covers", "ui/speed_covera"}) WriteFrames(c, 60, 10, 1, 0x202040);
    // Twelve frames: 0 to 9 for the digits, 10 for ':' and 11 for '.', as NumberShown decodes
    // them, so 00:01.00 reads {0, 0, 10, 0, 1, 11, 0, 0}.
    WriteFrames("ui/num", 8, 12, 12, 0xE0E000);
    WriteFrames("ui/num_small", 6, 8, 12, 0xE0E0E0);
    WriteFrames("gamescreen/dir", 20, 20, 4, 0x40FFFF);
    WriteFrames("gamescreen/tvlogo", 32, 16, 1, 0x800080);
    WriteFrames("ui/logos", 12, 12, 6, 0x00A0A0);
    WriteFrames("ui/playerspot", 4, 4, 1, 0x00FF00);
    WriteFrames("ui/aispot", 4, 4, 1, 0xFF0000);
    WriteFrames("ui/lapline", 2, 8, 1, 0xFFFFFF);
    WriteFrames("ui/checkline", 1, 6, 1, 0x808080);
    WriteFrames("ui/result_back", 200, 120, 1, 0x102030, "DefFlags = GRAB_CENTER | RZ_ZOOMED | ALPHA_LAYER\n");
    WriteFrames("ui/result_stripe", 200, 14, 1, 0x204080, "DefFlags = GRAB_CENTER | RZ_ZOOMED | ALPHA_LAYER\n");
    WriteFrames("menu/settings_bg", 240, 320, 1, 0x101018);
    WriteFrames("menu/settings_exit", 40, 44, 1, 0xC0A020);
    WriteFrames("ui/butt_settings", 26, 26, 1, 0x20A0C0);
    // Two check frames and five slider frames, the ranges the settings test reads back as 0 or 1
    // and as 1 to 4.
    WriteFrames("menu/check", 12, 12, 2, 0x60A060);
    WriteFrames("menu/slider1", 100, 10, 5, 0x6060A0);
}

// A GameApp and a RaceScreen with only a full-screen view, a HUD sprite layer, a fixed layout and
// the fixture track; tests then call AddShips or Renew, then CreateHud and the update methods they
// check.
class RaceHudFixture : public script_test::EngineFixture {
protected:
    void SetUp() override {
        script_test::EngineFixture::SetUp();
        TheGame = new GameApp();
        // Every profile is reset alike before the first one is named; snprintf bounds each copy by
        // its buffer size and always terminates it.
        for (Profile& p : TheGame->profiles) p.Reset(2031, 1, 5000);
        std::snprintf(TheGame->profiles[0].name, 32, "%s", "Vel");
        std::snprintf(TheGame->trackInfo[0].name, 24, "%s", "Kestrel");
        TheGame->currentTrack = 1;
        TheGame->currentShip = 1;
        CreateRace();
        // Distances are in 16.16 fixed point: two laps ending at 100 and 200, each with a
        // checkpoint halfway at 50 and 150, so the race is 200 long and the first lap line falls
        // at half the width.
        track.lapEndDistances[0] = 100 * kOne;
        track.lapEndDistances[1] = 200 * kOne;
        track.lapEndCount = 2;
        track.checkpointDistances[0] = 50 * kOne;
        track.checkpointDistances[1] = 150 * kOne;
        track.checkpointDistanceCount = 2;
    }
    void CreateRace() {
        // The track distances can be set after this because the race keeps a pointer to the
        // fixture's track.
        race = new RaceScreen(display);
        race->raceView = race->CreateView(0, 0, display->width, display->height, 0);
        race->hudLayer = new SpriteLayer();
        race->raceView->AddLayer(race->hudLayer, 1000);
        race->track = &track;
        race->hud.track = &track;
        // Runs last because the layout lives in the new RaceScreen and several rows are measured
        // from the display size.
        SetLayout();
    }
    void DeleteRace() {
        // The early return lets Renew and DeleteScreens both call this.
        if (!race) return;
        race->DeleteHud();
        delete race;
        race = nullptr;
    }
    // A fresh race screen of the mode with n ships.
    void Renew(int32_t mode, int32_t n) {
        // The old race goes first, so no screen still points at the ships that AddShips destroys
        // when it replaces the ShipField.
        DeleteRace();
        CreateRace();
        TheGame->raceMode = mode;
        AddShips(n);
    }
    void DeleteScreens() override {
        DeleteRace();
        delete TheGame;
        TheGame = nullptr;
    }
    void WriteFixtures() override { WriteHudData(); }

    // Fixed pixel positions, except the rows tied to the display and the fixture images: the lower
    // panel starts 30 rows up to fit its 30-row image, the 20-row buttons sit on the bottom edge,
    // the 30-wide pause button touches the right edge, and the camera spans from below the 24-row
    // top panel down to the lower panel.
    void SetLayout() {
        RaceLayout& l = race->layout;
        l.RaceDataX = 8, l.RaceDataY = 40;
        l.ResultPrizeY = 200, l.ResultPrizeHeight = 16;
        l.CheckPNameX = 30, l.CheckPNameY = 60, l.CheckPNameAlpha = 20, l.CheckPLineHeight = 14;
        l.CheckPLogoX = 12, l.CheckPLogoY = 56;
        l.ResultBackY = 120, l.ResultBackAlpha = 24;
        l.TimeSprX = 4, l.TimeSprY = 4, l.PosSprX = 150, l.PosSprY = 4, l.PosNumSprX = 190, l.PosNumSprY = 4;
        l.TimeX = 40, l.TimeY = 4;
        l.ResultTimeX = 160, l.ResultTimeY = 70, l.ResultTimeLine = 18, l.ResultCarX = 20, l.ResultNameX = 40;
        l.ResultWRY = 64;
        l.SpeedSliderX = 100;
        l.Display2Y = display->height - 30;
        l.DisplayBoostX = 6, l.DisplayBoostY = display->height - 24;
        l.ButtonBoostX = 0, l.ButtonBoostY = display->height - 20;
        l.ButtonFreezeX = display->width - 30, l.ButtonFreezeY = display->height - 20;
        l.DisplaySpeed1X = 100, l.DisplaySpeed1Y = display->height - 14;
        l.DisplaySpeed2X = 90, l.DisplaySpeed2Y = display->height - 16;
        l.CountdownY = 100;
        l.CameraTop = 24, l.CameraBottom = display->height - 30;
    }

    // n fixture ships in the race, the first the player's.
    void AddShips(int32_t n, int32_t laps = 2) {
        // Each call makes a new ShipField and destroys the ships of the last one; race->ships
        // holds plain pointers into it.
        field = std::make_unique<ship_fixture::ShipField>(n, false, laps);
        loop = ship_fixture::TrackPieces{};
        ship_fixture::SmallLoop(loop);
        for (int32_t i = 0; i < n; ++i) {
            Ship* s = field->ships[i];
            // Every ship starts on the first node of the freshly built loop.
            s->currentNode = loop.First();
            // Ship 1 becomes PilotB; ship 0 is renamed to the profile's name Vel below.
            std::snprintf(s->shipName, sizeof s->shipName, "Pilot%c", 'A' + i);
            race->ships[i] = s;
        }
        std::snprintf(field->ships[0]->shipName, 32, "%s", "Vel");
        race->shipCount = n;
    }
    // No bounds check: i must be below the shipCount that AddShips set.
    Ship& ShipAt(int32_t i) { return *race->ships[i]; }
    // The tests count raceTime at 32 a second, so 2400 reads as 01:15.00.
    void Finish(int32_t i, int32_t time) {
        ShipAt(i).finished = 1;
        ShipAt(i).raceTime = time;
    }

    // The frame as the views draw it now.
    std::vector<uint16_t> Frame() {
        // One RGB565 word per pixel, all zero to start, so a pixel no view draws reads 0; yPitch
        // is in bytes, two per pixel.
        std::vector<uint16_t> px(static_cast<size_t>(display->width) * display->height, 0);
        DrawTarget target;
        target.pixels = px.data();
        target.yPitch = display->width * 2;
        target.clip = Rect{0, 0, display->width, display->height};
        race->raceView->InvalidateAll();
        race->hudLayer->Update();
        race->RenderViews(target);
        return px;
    }

    // One unit in the 16.16 fixed point that track and ship values use.
    static constexpr int32_t kOne = 65536;
    RaceScreen* race = nullptr;
    Track track;
    ship_fixture::TrackPieces loop;
    // Owns the ships that race->ships points at.
    std::unique_ptr<ship_fixture::ShipField> field;
};

// The x of each sprite of a display.
inline std::vector<int32_t> SpriteXs(const NumberSprite& n) {
    std::vector<int32_t> xs;
    for (int32_t i = 0; i < n.length; ++i) xs.push_back(n.sprites[i]->x);
    return xs;
}
inline std::vector<int32_t> Frames(const NumberSprite& n) {
    std::vector<int32_t> f;
    // With the ui/num sprite a digit shows as its value, ':' as 10 and '.' as 11.
    for (int32_t i = 0; i < n.length; ++i) f.push_back(n.sprites[i]->frame);
    return f;
}

}  // namespace race_hud_test
