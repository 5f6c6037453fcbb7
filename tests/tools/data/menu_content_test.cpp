// The menu content of both build variants: ui/layout_menu.ini holds every value a page reads,
// and the page scripts hold every section the code starts.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ini_file.h"
#include "engine/screens/cut_script.h"
#include "tools/data/menus.h"

namespace {

// Joins a stem, a number and an optional tail, so Key("Help", 3, "_Maxpage") gives
// "Help3_Maxpage".
std::string Key(const std::string& stem, int n, const std::string& tail = "") { return stem + std::to_string(n) + tail; }

// The bool parameter picks the variant: true the landscape one, false the portrait one.
class MenuContentTest : public ::testing::TestWithParam<bool> {
protected:
    data::Variant V() const { return GetParam() ? data::LandscapeVariant() : data::PortraitVariant(); }
};

TEST_P(MenuContentTest, TheLayoutHoldsEveryValueOfEveryPage) {
    IniFile ini;
    const std::string text = data::menu::LayoutIni(V());
    ASSERT_TRUE(ini.Parse(text.c_str()));
    const char* const ints[] = {"MenuTitleX", "MenuTitleY", "HintX", "HintY", "HintYShip", "MenuNameX", "MenuNameY",
                                "MenuDateX", "MenuDateY", "ResultsRaceX", "ResultsRaceY", "ResultsPlayerX",
                                "ResultsPlayerY", "ResultsLogoX", "ResultsLogoY", "ResultsTimeX", "ResultsTimeY",
                                "ResultsRowDY", "HelpWidth", "HelpRowDist", "Win3DLeft", "Win3DTop", "Win3DWidth",
                                "Win3DHeight", "Menu3DLeft", "Menu3DTop", "Menu3DWidth", "Menu3DHeight"};
    // The first GetInt argument is the default, so a missing key reads 0 and fails the check just
    // as a zero value would.
    for (const char* key : ints) EXPECT_GT(ini.GetInt(0, key), 0) << key;
    // On the frame, and round the point the track and ship pages drag their models about.
    const int left = ini.GetInt(0, "Menu3DLeft"), top = ini.GetInt(0, "Menu3DTop");
    EXPECT_LE(left + ini.GetInt(0, "Menu3DWidth"), V().width);
    EXPECT_LE(top + ini.GetInt(0, "Menu3DHeight"), V().height);
    // The window's centre uses integer-halved sizes: left 10 with width 128 gives 10 + 64 = 74,
    // which passes.
    EXPECT_NEAR(left + ini.GetInt(0, "Menu3DWidth") / 2, 74, 2);
    EXPECT_NEAR(top + ini.GetInt(0, "Menu3DHeight") / 2, 136, 2);
    EXPECT_LE(ini.GetInt(0, "HelpWidth"), V().width);
    // An empty default means a missing hint reads as "" and fails.
    for (int i = 0; i <= 7; ++i) EXPECT_STRNE(ini.GetString("", Key("MenuHint", i).c_str()), "") << i;
    for (int t = 1; t <= 6; ++t) {
        // HelpN_Maxpage must match the pages exactly: a value of 3 needs Help2_1 to Help2_3 to
        // hold text and Help2_4 to be absent.
        const int pages = ini.GetInt(0, Key("Help", t, "_Maxpage").c_str());
        EXPECT_GE(pages, 1) << t;
        for (int p = 1; p <= pages; ++p)
            EXPECT_STRNE(ini.GetString("", (Key("Help", t, "_") + std::to_string(p)).c_str()), "") << t << "_" << p;
        EXPECT_STREQ(ini.GetString("", (Key("Help", t, "_") + std::to_string(pages + 1)).c_str()), "") << t;
    }
    // Every character is one the menu fonts draw.
    for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << int(c);
}

TEST_P(MenuContentTest, ThePageScriptsHoldEverySectionTheCodeStarts) {
    IniFile login, main;
    // Both readers get the script keyword table before Parse, and both must parse before any
    // section is looked up.
    login.SetKeywordTable(ScriptKeywords());
    main.SetKeywordTable(ScriptKeywords());
    ASSERT_TRUE(login.Parse(data::menu::LoginScript(V()).c_str()));
    ASSERT_TRUE(main.Parse(data::menu::MainScript(V()).c_str()));
    for (const char* label : {"MAIN", "ONBUTTONREN", "ONBUTTONDEL", "ONBUTTONNEXT"})
        EXPECT_NE(login.FindSection(label), nullptr) << label;
    // Each of slots 1 to 4 needs its own delete handler and end section, such as ONBUTTONDEL2 and
    // ENDDEL2.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_NE(login.FindSection(Key("ONBUTTONDEL", k).c_str()), nullptr) << k;
        EXPECT_NE(login.FindSection(Key("ENDDEL", k).c_str()), nullptr) << k;
    }
    for (int k = 1; k <= 6; ++k) EXPECT_NE(main.FindSection(Key("ONBUTTON", k).c_str()), nullptr) << k;
    for (const char* label : {"MAIN", "ONBUTTONSETTINGS", "ONBUTTONEXIT"}) EXPECT_NE(main.FindSection(label), nullptr) << label;
}

// Every test runs twice, named Portrait for false and Landscape for true.
INSTANTIATE_TEST_SUITE_P(Variants, MenuContentTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Landscape" : "Portrait"; });

}  // namespace
