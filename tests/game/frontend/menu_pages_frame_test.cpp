// Frames of the track and ship pages on the generated data, read back from the screen (and
// written as PNGs to look at). The files other pages own (layout, focus frames, the title row)
// are drawn here in the same style.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "tests/game/frontend/menu_pages_support.h"
#include "tools/data/canvas.h"
#include "tools/data/content.h"
#include "tools/data/tracks.h"
#include "tools/writers/spr_writer.h"

namespace {

namespace hl = host::headless;

// Backslashes in data file names become slashes before the files are written.
void WriteSet(const data::DataFiles& files) {
    for (const auto& [name, bytes] : files) {
        std::string path = name;
        for (char& c : path)
            if (c == '\\') c = '/';
        script_test::WriteProgramFile(path, std::string(bytes.begin(), bytes.end()));
    }
}

// Writes the canvas as a BMP and an SPR that names it, with per-pixel alpha.
void WriteCanvasSprite(const std::string& name, const data::Canvas& c) {
    script_test::WriteProgramFile(name + ".bmp", c.Bmp32());
    sprwriter::Description d;
    d.bmp = name + ".bmp";
    d.flags = "ALPHA_PIXEL";
    script_test::WriteProgramFile(name + ".spr", sprwriter::Write(d));
}

class PageFrames : public menu_pages_test::PagesFixture {
protected:
    // The data set is portrait or landscape depending on VORN_LANDSCAPE, and the sprite sizes and
    // layout values below follow the same choice.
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
            // A background-filled strip 46 pixels high with a cyan line along its bottom edge.
            data::Canvas c(v.width, 46);
            c.Fill(data::style::kBackground, 0.92);
            cairo_move_to(c.cr(), 0, 45.5);
            cairo_line_to(c.cr(), v.width, 45.5);
            c.SetColour(data::style::kCyan, 0.7);
            cairo_stroke(c.cr());
            WriteCanvasSprite("menu/back2", c);
        }
        // Each title is drawn centred at x 60 in a 120-wide canvas, and its sprite is flagged
        // GRAB_CENTER.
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
            // The focus frame is a rounded rectangle outlined in amber, the colour that Amber
            // looks for in ExpectFocusFrameOn.
            data::Canvas c(wide ? 162 : 96, 25);
            c.RoundedRect(1, 1, c.Width() - 2, 23, 5);
            c.SetColour(data::style::kAmber);
            cairo_set_line_width(c.cr(), 1.5);
            cairo_stroke(c.cr());
            WriteCanvasSprite(f, c);
        }
        // The 3D view is at (4, 66), 140 by 140. ExpectStartPieceInTheView reads this box back
        // from menu->layout.
        script_test::WriteProgramFile(
            "ui/layout_menu.ini", std::string("HintX = ") + (wide ? "160" : "120") + "\nHintY = " + (wide ? "228" : "290") +
                                      "\nHintYShip = " + (wide ? "228" : "296") + "\nMenuNameX = " + (wide ? "160" : "120") +
                                      "\nMenuNameY = 36\nMenuTitleX = " + (wide ? "160" : "120") +
                                      "\nMenuTitleY = 12\nMenuDateX = 8\nMenuDateY = 4\n"
                                      "Menu3DLeft = 4\nMenu3DTop = 66\nMenu3DWidth = 140\nMenu3DHeight = 140\n");
    }
    // The career, ship and track tables are read before any page is entered, since the pages show
    // trackInfo, shipData and trackCareer.
    void SetUp() override {
        menu_pages_test::PagesFixture::SetUp();
        TheGame->ReadCareerFile();
        TheGame->ReadShipDataFile();
        TheGame->ReadTrackInfoFiles();
        TheGame->FillDescriptions();
    }
    // The display size is part of the file name, so portrait and landscape runs do not overwrite
    // each other.
    std::string Name(const std::string& page) const {
        return "menu_" + page + "_" + std::to_string(display->width) + "x" + std::to_string(display->height) + ".png";
    }
    // Runs 25 updates and renders so the page settles before the shot.
    void Shoot(const std::string& page) {
        for (int i = 0; i < 25; ++i) {
            menu->Update();
            RenderFrame();
        }
        EXPECT_TRUE(hl::SavePng(Name(page)));
        // The frame as drawn, upright whatever the device's rotation.
        uint16_t* back = nullptr;
        // The back buffer is copied row by row into the tightly packed screen_. yPitch is halved
        // because the pointer steps in 16-bit pixels, not bytes.
        display->GetBackBuffer(&back);
        ASSERT_NE(back, nullptr);
        screen_.assign(static_cast<size_t>(display->width) * display->height, 0);
        for (int32_t y = 0; y < display->height; ++y)
            std::copy(back + static_cast<ptrdiff_t>(y) * (display->yPitch / 2),
                      back + static_cast<ptrdiff_t>(y) * (display->yPitch / 2) + display->width,
                      screen_.begin() + static_cast<ptrdiff_t>(y) * display->width);
    }

    struct Box {
        int32_t x, y, w, h;
    };
    static Box BoxOf(const Sprite& s) { return Box{s.x, s.y, s.width, s.height}; }
    template <typename Test>
    int32_t Count(const Box& b, Test test) const {
        int32_t n = 0;
        // The box is clipped to the screen, and the pixels that pass the test are counted.
        for (int32_t y = std::max(b.y, 0); y < std::min(b.y + b.h, display->height); ++y)
            for (int32_t x = std::max(b.x, 0); x < std::min(b.x + b.w, display->width); ++x)
                n += test(screen_[static_cast<size_t>(y) * display->width + x]);
        return n;
    }
    // The pixels are RGB565: 5 bits of red, 6 bits of green and 5 bits of blue.
    static int32_t Red(uint16_t p) { return p >> 11; }
    static int32_t Green(uint16_t p) { return (p >> 5) & 63; }
    static int32_t Blue(uint16_t p) { return p & 31; }
    // The focus frame's amber and the preview's red start piece.
    static bool Amber(uint16_t p) { return Red(p) >= 20 && Green(p) >= 28 && Green(p) <= 48 && Blue(p) <= 6; }
    static bool StartRed(uint16_t p) { return Red(p) >= 20 && Green(p) < 20 && Blue(p) < 10; }
    // The brightest pixel of a text sprite: open entries are white, greyed ones dim.
    int32_t Brightest(const Sprite* text) const {
        if (!text) return -1;
        int32_t most = 0;
        Count(BoxOf(*text), [&](uint16_t p) {
            most = std::max(most, Red(p) * 2 + Green(p) + Blue(p) * 2);
            return false;
        });
        return most;
    }
    const Sprite* TextOf(const char* name) const {
        const ScriptActor* a = menu->FindObject(name);
        return a ? a->textSprite : nullptr;
    }
    // A missing element gives "(no element)", so a failed comparison shows why.
    std::u16string ShownText(const char* name) const {
        const ScriptActor* a = menu->FindObject(name);
        return a ? a->shownText : u"(no element)";
    }
    // The focus frame's left side is drawn over the focused button's start, and over no other's.
    void ExpectFocusFrameOn(int32_t focused) const {
        // A strip 5 pixels wide is checked around each button's left edge, from x-2 to x+2. The
        // top and bottom 5 rows are left out to avoid the rounded corners: with a height of 25
        // that is rows y+5 to y+19.
        for (int32_t n = 1; n <= 6; ++n) {
            const std::string name = "BUTTON" + std::to_string(n);
            const ScriptActor* a = menu->FindObject(name.c_str());
            ASSERT_TRUE(a && a->sprite) << name;
            const int32_t x = a->x.Integer(), y = a->y.Integer(), h = a->sprite->height;
            const int32_t amber = Count(Box{x - 2, y + 5, 5, h - 10}, Amber);
            if (n == focused)
                EXPECT_GT(amber, 5) << name;
            else
                EXPECT_EQ(amber, 0) << name;
        }
    }
    // The preview's red start piece is in the menu's 3D view and nowhere else.
    void ExpectStartPieceInTheView() const {
        // The red count over the whole screen must equal the count inside the view, so none of the
        // red lies outside the view.
        const MenuLayout& l = menu->layout;
        const Box view{l.Menu3DLeft, l.Menu3DTop, l.Menu3DWidth, l.Menu3DHeight};
        EXPECT_GT(Count(view, StartRed), 0);
        EXPECT_EQ(Count(Box{0, 0, display->width, display->height}, StartRed), Count(view, StartRed));
    }

    std::vector<uint16_t> screen_;
};

TEST_F(PageFrames, TrackAndShipPages) {
    // The test expects freeTrackSlot 3 to put focus on the third button, careerTrackSlot 2 on the
    // second, and ship slot 1 on the first.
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
    {
        SCOPED_TRACE("free track page");
        // With trackListStart 0, the buttons must show the first six track names in order.
        for (int32_t n = 1; n <= 6; ++n) {
            const std::string name = "BUTTON" + std::to_string(n);
            const char* track = TheGame->trackInfo[n - 1].name;
            EXPECT_EQ(ShownText(name.c_str()), std::u16string(track, track + std::strlen(track))) << name;
        }
        ExpectFocusFrameOn(3);
        ExpectStartPieceInTheView();
        // Tracks 5 and 6 are not open yet: drawn grey.
        int32_t dimmestOpen = 1000, brightestLocked = 0;
        for (const char* b : {"BUTTON1", "BUTTON2", "BUTTON3", "BUTTON4"})
            dimmestOpen = std::min(dimmestOpen, Brightest(TextOf(b)));
        for (const char* b : {"BUTTON5", "BUTTON6"}) brightestLocked = std::max(brightestLocked, Brightest(TextOf(b)));
        EXPECT_GT(brightestLocked, 0);
        EXPECT_GT(dimmestOpen, brightestLocked);
    }
    // The menu is left and CurrentScreen cleared before the next page is entered.
    menu->Leave();
    CurrentScreen = nullptr;
    TheGame->raceMode = kRaceCareer;
    EnterMenu(kPageTrackChoice);
    Shoot("careertrack");
    {
        SCOPED_TRACE("career track page");
        ExpectFocusFrameOn(2);
        ExpectStartPieceInTheView();
        // The season's second track: its fee and prize from the career table, drawn.
        const TrackCareer& career = TheGame->trackCareer[TheGame->careerTrack - 1];
        EXPECT_EQ(career.entryFee, 75);
        EXPECT_EQ(career.prize, 350);
        EXPECT_EQ(ShownText("CAREERENTRY"), u"Entry: $_75");
        EXPECT_EQ(ShownText("CAREERPRIZE"), u"Prize: $_350");
        EXPECT_GT(Brightest(TextOf("CAREERENTRY")), 0);
        EXPECT_GT(Brightest(TextOf("CAREERPRIZE")), 0);
    }
    menu->Leave();
    CurrentScreen = nullptr;
    TheGame->raceMode = kRaceFree;
    EnterMenu(kPageShipChoice);
    Shoot("freeship");
    {
        SCOPED_TRACE("free ship page");
        for (int32_t n = 1; n <= 6; ++n) {
            const std::string name = "BUTTON" + std::to_string(n);
            const char* ship = TheGame->shipData[n - 1].name;
            EXPECT_EQ(ShownText(name.c_str()), std::u16string(ship, ship + std::strlen(ship))) << name;
        }
        // Focus must be on the first ship.
        ExpectFocusFrameOn(1);
        // Only the first ship is open in a new profile.
        EXPECT_GT(Brightest(TextOf("BUTTON1")), Brightest(TextOf("BUTTON2")));
    }
    menu->Leave();
    CurrentScreen = nullptr;
}

}  // namespace
