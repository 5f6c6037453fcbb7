// ui/layout_menu.ini with values far outside the frame, one key at a time: the title row, the
// hints, the 3D views of the main, track and win pages, the records rows and the help text are
// shown and drawn inside the frame. Under the sanitizers a write past the frame or an overflow
// ends the test; in every build the 3D view must stay inside the frame.
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/render3d/camera.h"
#include "host/headless/headless.h"
#include "tests/game/frontend/menu_pages_support.h"
#include "tools/data/content.h"
#include "tools/data/data_set.h"
#include "tools/data/menus.h"
#include "tools/play/headless_play.h"

namespace {

namespace hl = host::headless;

std::string SampleMenuLayout() { return data::menu::LayoutIni(play::BuildVariant()); }

// The keys of the file that hold numbers.
std::vector<std::string> NumberKeys(const std::string& ini) {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    const std::regex line(R"(^\s*(\w+)\s*=\s*-?\d+\s*$)", std::regex::multiline);
    for (auto m = std::sregex_iterator(ini.begin(), ini.end(), line); m != std::sregex_iterator(); ++m)
        if (seen.insert((*m)[1]).second) keys.push_back((*m)[1]);
    return keys;
}

std::string WithMenuValue(const std::string& ini, const std::string& key, int64_t value) {
    const std::regex line(R"(^(\s*)()" + key + R"()\s*=.*$)", std::regex::multiline);
    return std::regex_replace(ini, line, "$1$2 = " + std::to_string(value));
}

class MenuLayoutValues : public menu_pages_test::SampleDataPagesFixture {
protected:
    void SetUp() override {
        menu_pages_test::SampleDataPagesFixture::SetUp();
        TheGame->recordLogos[0] = 2;
    }

    void Leave() {
        if (CurrentScreen == menu) menu->Leave();
        CurrentScreen = nullptr;
    }
    void ExpectViewInsideTheFrame() {
        if (!menu->view3D.camera3D) return;
        EXPECT_GE(menu->view3D.camera3D->viewX0, 0);
        EXPECT_GE(menu->view3D.camera3D->viewY0, 0);
        EXPECT_LE(menu->view3D.camera3D->viewX1, display->width);
        EXPECT_LE(menu->view3D.camera3D->viewY1, display->height);
    }
    // Every page that reads the layout, shown and drawn.
    void ShowPages() {
        EnterMenu(kPageMainMenu);
        Ticks(3);
        ExpectViewInsideTheFrame();
        for (int32_t mode = 0; mode < 4; ++mode) menu->ShowTitle(mode);
        menu->ShowHint(1);
        menu->ShowRecordsPage(1);
        std::u16string help;
        for (int i = 0; i < 30; ++i) help += u"HELP TEXT LINE ";
        menu->ShowHelpPage(help.c_str());
        RenderFrame();
        Leave();

        EnterTrackPage(kRaceFree);
        menu->PreviewTrack(2);
        ExpectViewInsideTheFrame();
        Ticks(3);
        RenderFrame();
        Leave();

        EnterMenu(kPageWin);
        Ticks(3);
        ExpectViewInsideTheFrame();
        RenderFrame();
        Leave();
    }
};

enum MenuValue : int64_t { kBelowMenuFrame = -1, kAboveMenuFrame = -2 };

class MenuLayoutKey : public MenuLayoutValues, public ::testing::WithParamInterface<int64_t> {};

TEST_P(MenuLayoutKey, EachKeyFarOutsideTheFrame) {
    const std::string sample = SampleMenuLayout();
    const std::vector<std::string> keys = NumberKeys(sample);
    ASSERT_GE(keys.size(), 30u);
    const int64_t h = display->height;
    const int64_t value = GetParam() == kBelowMenuFrame ? h + 10 : GetParam() == kAboveMenuFrame ? -h - 10 : GetParam();
    for (const std::string& key : keys) {
        SCOPED_TRACE(key + " = " + std::to_string(value));
        script_test::WriteProgramFile("ui/layout_menu.ini", WithMenuValue(sample, key, value));
        ShowPages();
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, MenuLayoutKey,
                         ::testing::Values(int64_t{INT_MAX}, int64_t{INT_MIN}, int64_t{kBelowMenuFrame}, int64_t{kAboveMenuFrame},
                                           int64_t{100000}),
                         [](const auto& info) {
                             switch (info.param) {
                                 case INT_MAX: return std::string("Largest");
                                 case INT_MIN: return std::string("Smallest");
                                 case kBelowMenuFrame: return std::string("BelowTheFrame");
                                 case kAboveMenuFrame: return std::string("AboveTheFrame");
                                 default: return std::string("FarBeyond");
                             }
                         });

}  // namespace
