// A race on the headless host: the sample data set's tables, sound list and tracks, and a small
// fixture for what the set does not hold yet (ship files, models and skins, ui/layout_game.ini,
// the countdown, nitro and flame sprites). Each fixture file is written only where the set has
// none, so the set's own files take over as soon as it holds them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/fixed_math.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/render3d/model_cache.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/star_field.h"
#include "engine/render3d/texture_cache.h"
#include "engine/screens/screen.h"
#include "game/game_app.h"
#include "game/game_scene.h"
#include "game/race_screen.h"
#include "game/random.h"
#include "host/headless/headless.h"
#include "device/display.h"
#include "device/globals.h"
#include "tests/engine/core/file_test_support.h"
#include "tests/support/engine_globals.h"
#include "tools/data/content.h"
#include "tools/data/tracks.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/g3dm_writer.h"

namespace race_test {

// The game's name of a data file as a '/' path.
inline std::string Slashed(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

inline std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// A flat sprite: `frames` frames stacked, each w x h, every frame its own shade of the colour.
inline void PutSprite(std::map<std::string, std::string>& out, const std::string& name, int32_t w, int32_t h,
                      int32_t frames, uint32_t rgb) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h * frames);
    for (int32_t f = 0; f < frames; ++f)
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
            px[static_cast<size_t>(f) * w * h + i] = f % 2 ? (rgb & 0x7F7F7F) : rgb;
    out[name + ".bmp"] = bmpwriter::Rgb24(w, h * frames, px);
    std::string spr = "bmp = \"" + name + ".bmp\"\n";
    if (frames > 1) spr += "Stripes = " + std::to_string(h) + "\n";
    out[name + ".spr"] = spr + "DefFlags = GRAB_CENTER\n";
}

// Ship files (both tube-set variants), models and skins for the six ships.
inline void PutShips(std::map<std::string, std::string>& out) {
    for (int n = 1; n <= 6; ++n) {
        const std::string hull = "fixture_hull" + std::to_string(n);
        const std::string text = "\"Ship " + std::to_string(n) +
                                 "\" \"0\" \"60.0\" \"1.0\" \"0.98\" \"0.02\" \"0\"\n"
                                 "\"" + hull + "a.g3d\" \"ship_1_1.bmp\" \"20.0\" \"" + hull +
                                 "b.g3d\" \"ship_1_1.bmp\" \"60.0\" \"" + hull +
                                 "c.g3d\" \"fixture_far.bmp\" \"300.0\"\n\"3\" \"3\" \"3\"\n";
        out["race/ship" + std::to_string(n) + ".txt"] = text;
        out["race/ship" + std::to_string(n) + "_1.txt"] = text;
        for (char level : {'a', 'b', 'c'})
            out["models/" + hull + level + ".g3d"] = g3dm::ShipModel("fixture_far.bmp", 6, 4, 1.2, 0.8);
        static const texbmp::Rgb kShades[5] = {{230, 60, 40}, {40, 160, 230}, {230, 200, 40}, {120, 230, 90}, {200, 90, 230}};
        for (int k = 1; k <= 5; ++k)
            out["materials/ship_" + std::to_string(n) + "_" + std::to_string(k) + ".bmp"] =
                texbmp::CheckerBmp(32, 8, kShades[k - 1], {30, 30, 40});
    }
    out["materials/fixture_far.bmp"] = texbmp::CheckerBmp(32, 16, {180, 180, 190}, {180, 180, 190});
}

// Camera rows as the HUD's two sizes leave them: the lower panel takes 80 or 140 rows.
inline std::string LayoutIni(int32_t width, int32_t height) {
    std::string s = "[common]\nRaceDataX = 4\nRaceDataY = 4\nResultPrizeY = 200\nResultPrizeHeight = 16\n";
    auto size = [&](const char* name, int32_t panel) {
        s += std::string("[") + name + "]\nDisplay2Y = " + std::to_string(height - panel) +
             "\nCountdownY = " + std::to_string((height - panel) / 2) + "\nCameraTop = 0\nCameraBottom = " +
             std::to_string(height - panel) + "\n";
        for (int n = 1; n <= 6; ++n)
            s += "Ship" + std::to_string(n) + "HoodY = -9830\nShip" + std::to_string(n) + "HoodZ = 19661\n";
    };
    size("largescreen", 80);
    size("smallscreen", 140);
    (void)width;
    return s;
}

// The fixture files the race needs beyond the data set.
inline std::map<std::string, std::string> FixtureFiles(int32_t width, int32_t height) {
    std::map<std::string, std::string> out;
    PutShips(out);
    out["ui/layout_game.ini"] = LayoutIni(width, height);
    PutSprite(out, "gamescreen/countdown", 64, 32, 2, 0xF0C020);
    for (const char* size : {"64", "32", "16"}) {
        const int32_t side = std::stoi(size);
        PutSprite(out, std::string("gamescreen/nitro_") + size, side, side, 1, 0x40E0FF);
        PutSprite(out, std::string("gamescreen/flames/06_") + size, side, side, 2, 0xFF8020);
        PutSprite(out, std::string("gamescreen/flames/02_") + size, side, side, 2, 0x2080FF);
    }
    return out;
}

// The data set's tables, sound list, tracks, fonts, ships and race screen for a variant, made once
// per process.
inline const data::DataFiles& SampleFiles(const data::Variant& variant) {
    static std::map<bool, data::DataFiles> made;
    auto found = made.find(variant.landscape);
    if (found != made.end()) return found->second;
    data::DataFiles files;
    data::AddTables(files, variant);
    data::AddSoundList(files, variant);
    data::AddTrackData(files, variant);
    data::AddFonts(files, variant);
    data::AddShipData(files, variant);
    data::AddRaceScreen(files, variant);
    return made[variant.landscape] = std::move(files);
}

// Stands in for the menu: counts its entries and, like the menu, sends a race-again straight
// back to "Race".
class StubMenu : public Screen {
public:
    explicit StubMenu(FrameSurface* display) : Screen(display, "Menu") {}
    void Enter(int32_t) override {
        ++enters;
        if (TheGame->raceAgain) {
            TheGame->raceAgain = 0;
            application->ChangeScreen("Race", 0);
        }
    }
    int32_t enters = 0;
};

class RaceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host::headless::Reset();
        InitMathTables();
        display = CreateDisplay();
        const data::Variant variant = display->width > display->height ? data::LandscapeVariant() : data::PortraitVariant();
        std::map<std::string, std::string> files;
        for (const auto& [name, bytes] : SampleFiles(variant)) files[Slashed(name)] = Bytes(bytes);
        for (auto& [name, bytes] : FixtureFiles(display->width, display->height)) files.emplace(name, bytes);
        for (const auto& [name, bytes] : files) file_test::WriteProgramFile(name, bytes);

        TheFileSystem = new FileSystem;
        TheBitmapCache = new BitmapCache(TheFileSystem);
        TheSpriteDataCache = new SpriteDataCache(TheFileSystem, TheBitmapCache);
        CreateModelCache();
        CreateTextureCache();
        SeedRandom(7);

        TheGame = new GameApp();
        GameApp& g = *TheGame;
        g.ReadSetupFile();
        g.ReadCareerFile();
        g.ReadShipDataFile();
        g.ReadNamesFile();
        g.ReadSoundsFile();
        g.soundMode = 0;
        for (Profile& p : g.profiles) p.Reset(2031, 0, 5000);
        std::snprintf(g.profiles[0].name, sizeof g.profiles[0].name, "ZOE");
        g.profiles[0].opponentStrength = 65536;
        g.LoadProfile(0);
        g.currentProfile = 0;
        g.menuPage = 2;
        g.raceMode = kRaceFree;
        g.currentTrack = 1;
        g.currentShip = 1;
        g.engineFlames = 1;
        g.steeringPad = 1;
        g.skill = 1;
        race = new RaceScreen(display);
        menu = new StubMenu(display);
        g.AddScreen(menu);
        g.AddScreen(race);
    }
    void TearDown() override {
        if (TheGame) TheGame->Close();
        delete TheGame;
        TheGame = nullptr;
        testing_support::DestroyEngineGlobals();
        display->Close();
        delete display;
        CurrentScreen = nullptr;
    }

    void EnterRace() { TheGame->ChangeScreen("Race", 0); }
    bool Racing() const { return CurrentScreen == race; }
    // Race updates while the race runs.
    void Updates(int n) {
        for (int i = 0; i < n && Racing(); ++i) race->Update();
    }
    void KeyDown(int32_t key) {
        race->SetKeyState(Screen::kKeyDown, key, 0);
        race->OnKey(Screen::kKeyDown, key, 0);
    }
    void KeyUp(int32_t key) {
        race->SetKeyState(Screen::kKeyUp, key, 0);
        race->OnKey(Screen::kKeyUp, key, 0);
    }
    void Tap(int32_t x, int32_t y) {
        race->OnPointer(Screen::kPointerDown, x, y);
        if (Racing()) race->OnPointer(Screen::kPointerUp, x, y);
    }
    // From the grid to the start: one update, a key release, the 64 updates of the countdown.
    void StartTheRace() {
        Updates(1);
        KeyUp(4);
        Updates(64);
    }
    // A race on `track` in the chase view, started, the player's ship flown by the computer.
    void StartComputerFlownRace(int track) {
        TheGame->currentTrack = track;
        TheGame->profiles[0].cockpitView = 0;
        EnterRace();
        ASSERT_TRUE(Racing());
        StartTheRace();
        race->ships[0]->computerDriven = 1;
    }
    // Computer drivers take every ship, the player's too, until it finished or the limit.
    int RunToPlayerFinish(int limit = 20000) {
        race->ships[0]->computerDriven = 1;
        int n = 0;
        while (Racing() && !race->ships[0]->Finished() && n < limit) {
            race->Update();
            ++n;
        }
        // The next view step notes the finish.
        Updates(1);
        return n;
    }
    // The scene alone (no HUD) drawn into `out`, rows 0 to the view's bottom.
    void DrawScene(std::vector<uint16_t>& out) {
        const int32_t w = display->width, bottom = race->layout.CameraBottom;
        out.assign(static_cast<size_t>(w) * (bottom + 1), 0);
        DrawTarget target;
        target.pixels = out.data();
        target.yPitch = w * 2;
        target.clip = Rect{0, 0, w, bottom};
        BeginSceneFrame(nullptr, nullptr, out.data(), race->scene, race->camera);
        race->scene->Render(target, nullptr);
    }
    std::string ProgramFile(const std::string& name) const { return host::headless::ProgramFolderPath() + name; }
    void SaveFrame(const std::string& name) {
        RenderFrame();
        const int32_t w = display->width, h = display->height;
        host::headless::SavePng565(name, std::vector<uint16_t>(display->backBuffer, display->backBuffer + w * h), w, h);
    }

    Display* display = nullptr;
    RaceScreen* race = nullptr;
    StubMenu* menu = nullptr;
};

}  // namespace race_test
