// Frames of the track and ship pages on the generated data, written as PNGs to look at. The
// files other pages own (layout, focus frames, the title row) are drawn here in the same style.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/headless/headless.h"
#include "tests/game/frontend/menu_pages_support.h"
#include "tools/data/canvas.h"
#include "tools/data/content.h"
#include "tools/data/tracks.h"
#include "tools/writers/spr_writer.h"

namespace {

namespace hl = host::headless;

void WriteSet(const data::DataFiles& files) {
    for (const auto& [name, bytes] : files) {
        std::string path = name;
        for (char& c : path)
            if (c == '\\') c = '/';
        script_test::WriteProgramFile(path, std::string(bytes.begin(), bytes.end()));
    }
}

void WriteCanvasSprite(const std::string& name, const data::Canvas& c) {
    script_test::WriteProgramFile(name + ".bmp", c.Bmp32());
    sprwriter::Description d;
    d.bmp = name + ".bmp";
    d.flags = "ALPHA_PIXEL";
    script_test::WriteProgramFile(name + ".spr", sprwriter::Write(d));
}

class PageFrames : public menu_pages_test::PagesFixture {
protected:
    void WriteFixtures() override {
        menu_pages_test::WritePageData();
        const bool wide = VORN_LANDSCAPE != 0;
        const data::Variant v = wide ? data::LandscapeVariant() : data::PortraitVariant();
        data::DataFiles files;
        data::AddFonts(files, v);
        data::AddTables(files, v);
        data::AddTrackData(files, v);
        data::AddMenuPages(files, v);
        WriteSet(files);
        // The title row and the focus frame, as the main menu's data draws them.
        {
            data::Canvas c(v.width, 46);
            c.Fill(data::style::kBackground, 0.92);
            cairo_move_to(c.cr(), 0, 45.5);
            cairo_line_to(c.cr(), v.width, 45.5);
            c.SetColour(data::style::kCyan, 0.7);
            cairo_stroke(c.cr());
            WriteCanvasSprite("menu/back2", c);
        }
        const char* titles[3][2] = {{"menu/tit_practice", "FREE RACE"}, {"menu/tit_ttrial", "TIME TRIAL"}, {"menu/tit_career", "CAREER"}};
        for (const auto& t : titles) {
            data::Canvas c(120, 18);
            c.SetColour(data::style::kText);
            c.CentredText(t[1], 60, 14, 13, data::style::Face::BoldOblique);
            sprwriter::Description d;
            script_test::WriteProgramFile(std::string(t[0]) + ".bmp", c.Bmp32());
            d.bmp = std::string(t[0]) + ".bmp";
            d.flags = "ALPHA_PIXEL | GRAB_CENTER";
            script_test::WriteProgramFile(std::string(t[0]) + ".spr", sprwriter::Write(d));
        }
        for (const char* f : {"menu/focus_button", "menu/focus_long"}) {
            data::Canvas c(wide ? 162 : 96, 25);
            c.RoundedRect(1, 1, c.Width() - 2, 23, 5);
            c.SetColour(data::style::kAmber);
            cairo_set_line_width(c.cr(), 1.5);
            cairo_stroke(c.cr());
            WriteCanvasSprite(f, c);
        }
        script_test::WriteProgramFile(
            "ui/layout_menu.ini", std::string("HintX = ") + (wide ? "160" : "120") + "\nHintY = " + (wide ? "228" : "290") +
                                      "\nHintYShip = " + (wide ? "228" : "296") + "\nMenuNameX = " + (wide ? "160" : "120") +
                                      "\nMenuNameY = 36\nMenuTitleX = " + (wide ? "160" : "120") +
                                      "\nMenuTitleY = 12\nMenuDateX = 8\nMenuDateY = 4\n"
                                      "Menu3DLeft = 4\nMenu3DTop = 66\nMenu3DWidth = 140\nMenu3DHeight = 140\n");
    }
    void SetUp() override {
        menu_pages_test::PagesFixture::SetUp();
        TheGame->ReadCareerFile();
        TheGame->ReadShipDataFile();
        TheGame->ReadTrackInfoFiles();
        TheGame->FillDescriptions();
    }
    std::string Name(const std::string& page) const {
        return "menu_" + page + "_" + std::to_string(display->width) + "x" + std::to_string(display->height) + ".png";
    }
    void Shoot(const std::string& page) {
        for (int i = 0; i < 25; ++i) {
            menu->Update();
            RenderFrame();
        }
        EXPECT_TRUE(hl::SavePng(Name(page)));
    }
};

TEST_F(PageFrames, TrackAndShipPages) {
    Profile& profile = TheGame->profiles[0];
    std::snprintf(profile.name, sizeof profile.name, "ADA");
    profile.money = 60000;
    profile.freeTrackSlot = 3;
    profile.careerTrackSlot = 2;
    profile.freeShipSlot = profile.careerShipSlot = 1;
    TheGame->trackListStart = 0;
    TheGame->raceMode = kRaceFree;
    EnterMenu(kPageTrackChoice);
    Shoot("freetrack");
    menu->Leave();
    CurrentScreen = nullptr;
    TheGame->raceMode = kRaceCareer;
    EnterMenu(kPageTrackChoice);
    Shoot("careertrack");
    menu->Leave();
    CurrentScreen = nullptr;
    TheGame->raceMode = kRaceFree;
    EnterMenu(kPageShipChoice);
    Shoot("freeship");
    menu->Leave();
    CurrentScreen = nullptr;
}

}  // namespace
