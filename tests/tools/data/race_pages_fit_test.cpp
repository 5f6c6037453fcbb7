// Every track and ship name fits its button on the track and ship pages, in the font the pages
// write names with, for both frame shapes; and the pages' pieces keep out of each other's way.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "game/race_texts.h"
#include "tests/tools/data/race_data_support.h"
#include "tools/data/game_tables.h"
#include "tools/data/menus.h"
#include "tools/data/race_pages.h"
#include "tools/data/tracks.h"

namespace {

struct Box {
    int x0, y0, x1, y1;  // x1, y1 past the last pixel
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

std::string FormattedMoney(int amount) {
    char text[kMoneyTextSize];
    FormatMoney(amount, text);
    return text;
}

Box Wider(const Box& a, const Box& b) { return b.x1 - b.x0 > a.x1 - a.x0 ? b : a; }

// An integer of ui/layout_menu.ini's text.
int LayoutInt(const std::string& ini, const std::string& key) {
    const size_t at = ini.find("\n" + key + " = ");
    return at == std::string::npos ? -1 : std::atoi(ini.c_str() + at + key.size() + 4);
}

// The first quoted value of a race file: the track's name.
std::string TrackName(const data::DataFiles& files, int track) {
    char name[32];
    std::snprintf(name, sizeof name, "race\\race%02d.txt", track);
    const std::vector<uint8_t>& bytes = files.at(name);
    const std::string text(bytes.begin(), bytes.end());
    const size_t open = text.find('"');
    return text.substr(open + 1, text.find('"', open + 1) - open - 1);
}

class RacePagesFit : public ::testing::TestWithParam<bool>, protected race_data_test::RaceDataFixture {
protected:
    void SetUp() override {
        Open(GetParam());
        variant_ = race_data_test::VariantOf(GetParam());
        ASSERT_EQ(font_.Load(u"arialbki9pt_a", 0), 1);
    }
    void TearDown() override {
        font_.Unload();
        Close();
    }
    // The text's box when the page writes it at (x, y).
    Box Text(const std::string& text, int x, int y) {
        std::unique_ptr<Sprite> s(font_.RenderTextA(text.c_str(), 1000, 0, 0, 0, 0, -1));
        EXPECT_NE(s, nullptr) << text;
        if (!s) return {x, y, x, y};
        return {x, y, x + s->width, y + s->height};
    }

    data::Variant variant_;
    Font font_;
};

TEST_P(RacePagesFit, EveryNameFitsItsButtonBesideTheLogo) {
    const data::RacePageGeometry g = data::RacePageLayout(variant_);
    data::DataFiles files;
    data::AddTrackData(files, variant_);
    const Box button{g.listX, g.firstRow, g.listX + g.listW, g.firstRow + g.rowH - 2};
    const Box logo{g.listX + g.logoX, g.firstRow, g.listX + g.logoX + g.logoW, g.firstRow + g.rowH - 2};
    const int margin = 2;
    std::vector<std::pair<std::string, bool>> names;  // name, on the ship page
    for (int track = 1; track <= 24; ++track) names.push_back({TrackName(files, track), false});
    for (const data::ShipStats& ship : data::SampleShips()) names.push_back({ship.name, true});
    for (const auto& [name, ship] : names) {
        const Box t = Text(name, g.listX + g.textX, g.firstRow + g.textY);
        EXPECT_LE(t.x1 + margin, button.x1) << name << " is " << t.x1 - t.x0 << " pixels wide";
        EXPECT_LE(t.y1, button.y1) << name;
        if (ship) {
            EXPECT_FALSE(t.Overlaps(Box{logo.x0 - margin, logo.y0, logo.x1 + margin, logo.y1})) << name;
        }
    }
}

TEST_P(RacePagesFit, CaptionsRentAndInfoKeepClearOfTheListAndTheRoundButtons) {
    const data::RacePageGeometry g = data::RacePageLayout(variant_);
    // The lists' panels as the backdrops draw them, 5 pixels round the buttons and logos.
    const Box trackList{g.listX - 5, g.firstRow - 5, variant_.width, g.firstRow + 6 * g.rowH + 3};
    const Box shipList{g.listX + std::min(0, g.logoX) - 5, g.firstRow - 5, variant_.width, g.firstRow + 6 * g.rowH + 3};
    const Box band{0, 0, variant_.width, g.bandH};
    const Box ring{74 - g.ringR, 136 - g.ringR, 74 + g.ringR, 136 + g.ringR};
    std::vector<Box> round;
    for (int x : {g.backX, g.settingsX, g.nextX, g.ghostX}) round.push_back({x, g.buttonsY, x + 30, g.buttonsY + 30});
    struct Piece {
        std::string what;
        Box box;
        bool ship;  // on the ship page, else on the track page
    };
    // The widest texts the pages write: every ship's rent, every track's fee and prize.
    Box rent{}, entry{}, prize{};
    for (const data::ShipStats& ship : data::SampleShips()) rent = Wider(rent, Text("Rent: " + FormattedMoney(ship.rent), g.rentX, g.rentY));
    for (int track = 1; track <= 24; ++track) {
        entry = Wider(entry, Text("Entry: " + FormattedMoney(data::TrackFee(track)), g.entryX, g.entryY));
        prize = Wider(prize, Text("Prize: " + (track == 24 ? std::string("Vorn Cup") : FormattedMoney(data::TrackPrize(track))),
                                  g.prizeX, g.prizeY));
    }
    const std::vector<Piece> pieces = {
        {"speed row", {g.slidersX, g.slidersY, g.slidersX + g.sliderW, g.slidersY + 12}, true},
        {"control row", {g.slidersX, g.slidersY + 28, g.slidersX + g.sliderW, g.slidersY + 40}, true},
        {"rent", rent, true},
        {"entry", entry, false},
        {"prize", prize, false},
    };
    for (const Piece& p : pieces) {
        EXPECT_FALSE(p.box.Overlaps(p.ship ? shipList : trackList)) << p.what;
        EXPECT_LE(p.box.x1, variant_.width) << p.what;
        EXPECT_LE(p.box.y1, variant_.height) << p.what;
        for (const Box& r : round) EXPECT_FALSE(p.box.Overlaps(r)) << p.what;
        if (p.what != "rent") {
            EXPECT_FALSE(p.box.Overlaps(band)) << p.what;
        }
    }
    // The title row's career date, in the large font, stands clear of the rent, the fee and the
    // prize.
    Font large;
    ASSERT_EQ(large.Load(u"arialbki11pt", 0), 1);
    const std::string ini = data::menu::LayoutIni(variant_);
    const int dateX = LayoutInt(ini, "MenuDateX"), dateY = LayoutInt(ini, "MenuDateY");
    for (const char* season : {"Spring", "Summer", "Autumn", "Winter"}) {
        const std::string date = "2030 " + std::string(season);
        std::unique_ptr<Sprite> s(large.RenderTextA(date.c_str(), 1000, 0, 0, 0, 0, -1));
        ASSERT_NE(s, nullptr);
        const Box line{dateX, dateY, dateX + s->width, dateY + s->height};
        for (const Piece& p : pieces) EXPECT_FALSE(p.box.Overlaps(line)) << p.what << ", " << date;
    }
    EXPECT_FALSE(pieces[0].box.Overlaps(ring));
    EXPECT_FALSE(pieces[1].box.Overlaps(ring));
    EXPECT_FALSE(pieces[3].box.Overlaps(pieces[4].box));
    EXPECT_FALSE(ring.Overlaps(shipList));
    EXPECT_FALSE(pieces[3].box.Overlaps(ring));
    EXPECT_FALSE(pieces[4].box.Overlaps(ring));
}

INSTANTIATE_TEST_SUITE_P(BothFrames, RacePagesFit, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Landscape" : "Portrait"; });

}  // namespace
