// The track and ship pages on the headless host: the generated tracks, flat stand-ins for the
// menu's models and shading textures, and short page scripts with the elements and events the
// real pages have.
#pragma once

#include <string>

#include "engine/core/fixed_math.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "tests/game/frontend/menu_test_support.h"
#include "tests/tools/data/track_data_support.h"
#include "tools/play/headless_play.h"
#include "tools/writers/g3dm_writer.h"

namespace menu_pages_test {

using menu_test::Element;
using menu_test::Section;

// Builds the track page's script text. MAIN starts the twelve listed element scripts at frame 0,
// then at frame 1 sets the six TRACKDATA events and the arrow, career and 3D events, with INPUTON
// last. Each ONBUTTONn turns input off, ends the 3D view and at frame 1 opens the ship page of the
// same mode, so a free track page leads to menu/freeship.cut and a career one to
// menu/careership.cut.
inline std::string TrackScript(bool career) {
    std::string main = "0 = SET, EVENT, \"FREETRACK\"\n";
    for (const char* s : {"B1", "B2", "B3", "B4", "B5", "B6", "UP", "DOWN", "BS", "BB", "CE", "CP"})
        main += std::string("0 = START, SCRIPT, \"") + s + "\"\n";
    for (int i = 1; i <= 6; ++i) main += "1 = SET, EVENT, \"TRACKDATA" + std::to_string(i) + "\"\n";
    main += "1 = SET, EVENT, \"ARROWS\"\n1 = SET, EVENT, \"CAREERDATA\"\n1 = SET, EVENT, \"INIT3DTRACK\"\n"
            "1 = SET, EVENT, \"INIT3D\"\n1 = SET, EVENT, \"STARTED\"\n1 = INPUTON\n";
    std::string s = Section("MAIN", main);
    for (int i = 1; i <= 6; ++i)
        s += Element("B" + std::to_string(i), "BUTTON", "t/button.spr", "BUTTON" + std::to_string(i), 138, 40 + 22 * i);
    s += Element("UP", "SPRITE", "t/small.spr", "BUTTONUP", 170, 44);
    s += Element("DOWN", "SPRITE", "t/small.spr", "BUTTONDOWN", 170, 210);
    s += Element("BS", "SPRITE", "t/small.spr", "BUTTONSETTINGS", 196, 250);
    s += Element("BB", "SPRITE", "t/small.spr", "BUTTONBACK", 4, 250);
    s += Element("CE", "SPRITE", "t/dot.spr", "CAREERENTRY", 10, 212);
    s += Element("CP", "SPRITE", "t/dot.spr", "CAREERPRIZE", 120, 212);
    s += Element("BUTTONDELGHOST", "SPRITE", "t/small.spr", "BUTTONDELGHOST", 60, 250);
    const std::string ship = career ? "menu/careership.cut" : "menu/freeship.cut";
    for (int i = 1; i <= 6; ++i)
        s += Section("ONBUTTON" + std::to_string(i),
                     "0 = INPUTOFF\n0 = SET, EVENT, \"NOTSTARTED\"\n0 = SET, EVENT, \"END3D\"\n1 = START, FILE, \"" + ship +
                         "\"\n");
    // Settings finishes its section without loading a file; back loads menu/main.cut at frame 1.
    s += Section("ONBUTTONSETTINGS", "0 = SET, EVENT, \"END3D\"\n0 = SET, EVENT, \"WENTSETTINGS\"\n0 = FINISH\n");
    s += Section("ONBUTTONBACK", "0 = SET, EVENT, \"END3D\"\n0 = SET, EVENT, \"ENDBACKGROUND\"\n1 = START, FILE, \"menu/main.cut\"\n");
    s += Section("POPIN", "0 = FINISH\n");
    s += Section("FADEIN", "0 = FINISH\n");
    return s;
}

// Builds the ship page's script text on the same plan: six buttons with a logo sprite beside each
// (x 120, on the buttons' rows), next and rent elements, and STARTSHIPDATA among the sections MAIN
// starts at frame 0. Its ship buttons set STARTFREERACE rather than opening another page, and back
// returns to the track page of the same mode.
inline std::string ShipScript(bool career) {
    std::string main = "0 = SET, EVENT, \"FREESHIP\"\n";
    for (const char* s : {"B1", "B2", "B3", "B4", "B5", "B6", "BS", "BB", "BN", "L1", "L2", "L3", "L4", "L5", "L6", "CR",
                          "STARTSHIPDATA"})
        main += std::string("0 = START, SCRIPT, \"") + s + "\"\n";
    for (int i = 1; i <= 6; ++i) main += "1 = SET, EVENT, \"SHIPDATA" + std::to_string(i) + "\"\n";
    main += "1 = SET, EVENT, \"CAREERDATA\"\n1 = SET, EVENT, \"INIT3D\"\n1 = SET, EVENT, \"STARTED\"\n1 = INPUTON\n";
    std::string s = Section("MAIN", main);
    for (int i = 1; i <= 6; ++i) {
        s += Element("B" + std::to_string(i), "BUTTON", "t/button.spr", "BUTTON" + std::to_string(i), 138, 40 + 22 * i);
        s += Element("L" + std::to_string(i), "SPRITE", "t/logos.spr", "LOGO" + std::to_string(i), 120, 40 + 22 * i);
    }
    s += Element("BS", "SPRITE", "t/small.spr", "BUTTONSETTINGS", 196, 250);
    s += Element("BB", "SPRITE", "t/small.spr", "BUTTONBACK", 4, 250);
    s += Element("BN", "SPRITE", "t/small.spr", "BUTTONNEXT", 100, 250);
    s += Element("CR", "SPRITE", "t/dot.spr", "CAREERRENT", 10, 212);
    // STARTSHIPDATA starts the three rating sliders SS, SA and SC and sets the slider events;
    // ENDSHIPDATA ends the same three.
    s += Section("STARTSHIPDATA", "0 = START, SCRIPT, \"SS\"\n0 = START, SCRIPT, \"SA\"\n0 = START, SCRIPT, \"SC\"\n"
                                  "0 = SET, EVENT, \"SHIPSLIDERS\"\n0 = SET, EVENT, \"INITFREESLIDER\"\n0 = FINISH\n");
    s += Section("ENDSHIPDATA", "0 = END, SCRIPT, \"SS\"\n0 = END, SCRIPT, \"SA\"\n0 = END, SCRIPT, \"SC\"\n0 = FINISH\n");
    s += Element("SS", "SPRITE", "t/rating.spr", "SLIDERSPEED", 10, 220);
    s += Element("SA", "SPRITE", "t/rating.spr", "SLIDERACC", 10, 232);
    s += Element("SC", "SPRITE", "t/rating.spr", "SLIDERCONT", 10, 244);
    for (int i = 1; i <= 6; ++i)
        s += Section("ONBUTTON" + std::to_string(i), "0 = INPUTOFF\n0 = SET, EVENT, \"NOTSTARTED\"\n0 = SET, EVENT, \"END3D\"\n"
                                                     "1 = SET, EVENT, \"STARTFREERACE\"\n");
    s += Section("ONBUTTONSETTINGS", "0 = SET, EVENT, \"END3D\"\n0 = FINISH\n");
    s += Section("ONBUTTONBACK", std::string("0 = SET, EVENT, \"END3D\"\n1 = START, FILE, \"") +
                                     (career ? "menu/careertrack.cut" : "menu/freetrack.cut") + "\"\n");
    s += Section("POPIN", "0 = FINISH\n");
    s += Section("FADEIN", "0 = FINISH\n");
    return s;
}

// Writes what the track and ship pages read into the program folder: the base menu and track data
// first, then the four page scripts, the logo and rating sprites, the menu layout, the models and
// the materials.
inline void WritePageData() {
    menu_test::WriteMenuData();
    track_data_test::WriteTrackData();
    using script_test::WriteProgramFile;
    WriteProgramFile("menu/freetrack.cut", TrackScript(false));
    WriteProgramFile("menu/careertrack.cut", TrackScript(true));
    WriteProgramFile("menu/freeship.cut", ShipScript(false));
    WriteProgramFile("menu/careership.cut", ShipScript(true));
    script_test::WriteSprite("t/logos", 16, 96, 16);
    script_test::WriteSprite("t/rating", 40, 42, 7);
    // The layout puts the 3D view in a 140 by 140 square whose corner is at (4, 66).
    WriteProgramFile("ui/layout_menu.ini",
                     "HintX = 120\nHintY = 290\nHintYShip = 300\nMenuNameY = 36\nMenuTitleX = 120\nMenuTitleY = 14\n"
                     "Menu3DLeft = 4\nMenu3DTop = 66\nMenu3DWidth = 140\nMenu3DHeight = 140\n");
    // One square model textured with flag.bmp is written for every menu model: the twenty numbered
    // ones, zaszlo00 to zaszlo19 by the %02d format, and the eight named icons.
    const std::string icon = g3dm::SquareModel("flag.bmp");
    for (int i = 0; i < 20; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "models/menu/zaszlo%02d.g3d", i);
        WriteProgramFile(name, icon);
    }
    for (const char* m : {"icontime1", "icontime2", "coins", "iconcareer", "kerdojel", "iconcog1", "iconcog2", "iconcredits"})
        WriteProgramFile(std::string("models/menu/") + m + ".g3d", icon);
    // One checker bitmap is written as each of deep0 to deep8 and as red.bmp and flag.bmp.
    const std::string texture = texbmp::CheckerBmp(32, 8, {200, 200, 200}, {40, 40, 40});
    for (int i = 0; i <= 8; ++i) WriteProgramFile("materials/deep" + std::to_string(i) + ".bmp", texture);
    for (const char* t : {"red", "flag"}) WriteProgramFile(std::string("materials/") + t + ".bmp", texture);
}

class PagesFixture : public menu_test::MenuFixture {
protected:
    // The base fixture's SetUp runs between the math tables and the model and texture caches.
    // After the track info files are read, each track and ship gets figures that grow with its
    // index: track t has career {1000(t+1), 5000(t+1)} and a numbered sound path, so track 0 has
    // 1000, 5000 and track01.wav; ship s is named SHIP s+1 with speed s, acceleration 5-s and
    // control 3, so ship 2 has speed 2 and acceleration 3.
    void SetUp() override {
        InitMathTables();
        menu_test::MenuFixture::SetUp();
        CreateModelCache();
        CreateTextureCache();
        GameApp& game = *TheGame;
        game.ReadTrackInfoFiles();
        for (int32_t t = 0; t < kTrackCount; ++t) {
            game.trackCareer[t] = TrackCareer{1000 * (t + 1), 5000 * (t + 1)};
            std::snprintf(game.trackSoundPaths[t], kSoundPathSize, "sounds\\tracks\\track%02d.wav", static_cast<int>(t + 1));
        }
        for (int32_t s = 0; s < kShipCount; ++s) {
            game.shipCareer[s] = ShipCareer{100 * (s + 1), 0};
            std::snprintf(game.shipData[s].name, sizeof game.shipData[s].name, "SHIP %d", static_cast<int>(s + 1));
            game.shipData[s].speedRating = s;
            game.shipData[s].accelerationRating = 5 - s;
            game.shipData[s].controlRating = 3;
        }
    }
    // Leaves the menu only while it is the current screen, and clears CurrentScreen before the
    // base fixture deletes the screens.
    void DeleteScreens() override {
        if (CurrentScreen == menu) menu->Leave();
        CurrentScreen = nullptr;
        menu_test::MenuFixture::DeleteScreens();
    }
    void WriteFixtures() override { WritePageData(); }

    Profile& CurrentProfile() { return TheGame->profiles[TheGame->currentProfile]; }

    // The track page of a mode, started and settled.
    void EnterTrackPage(int32_t mode) {
        TheGame->raceMode = mode;
        EnterMenu(kPageTrackChoice);
        Ticks(3);
    }
    void EnterShipPage(int32_t mode) {
        TheGame->raceMode = mode;
        EnterMenu(kPageShipChoice);
        Ticks(3);
    }
    // Returns the alpha of the element's text sprite, or -1 when the element is not found or has
    // no text sprite.
    int32_t TextColourOf(const char* element) const {
        const ScriptActor* a = menu->FindObject(element);
        return a && a->textSprite ? a->textSprite->alpha : -1;
    }
};

// The pages on the build's whole sample data set, with as many records pages as its frame shows.
class SampleDataPagesFixture : public PagesFixture {
protected:
    // Installs the build's whole sample data set in place of the generated page data; a failure
    // stops SetUp with the installer's error text.
    void WriteFixtures() override {
        std::string error;
        ASSERT_TRUE(play::InstallDataSet(host::headless::ProgramFolderPath(), &error)) << error;
    }
    void SetUp() override {
        PagesFixture::SetUp();
        // A 240-wide frame shows 2 records pages and any other width 4; DeleteScreens puts the
        // count back to 0 after the base teardown.
        RecordsPageCount = display->width == 240 ? 2 : 4;
    }
    void DeleteScreens() override {
        PagesFixture::DeleteScreens();
        RecordsPageCount = 0;
    }
};

}  // namespace menu_pages_test
