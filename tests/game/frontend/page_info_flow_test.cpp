// The help, credits and career win pages on the generated data set, driven through the real
// program body on the headless host with keys and taps as the device sends them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ini_file.h"
#include "engine/core/sound_manager.h"
#include "engine/graphics2d/bitmap.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_flags.h"
#include "engine/render3d/model.h"
#include "engine/render3d/model_instance.h"
#include "engine/screens/screen.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/profile.h"
#include "host/headless/headless.h"
#include "support/player.h"
#include "support/start_up_data.h"
#include "tools/data/content.h"
#include "tools/data/menus.h"

namespace {

using namespace play;

// The six help topic titles in the order of BUTTON1 to BUTTON6. The menu's iconIndex indexes this
// table.
const char* const kTopicTitles[6] = {"Introduction", "The Birth of Vorn", "ZRA Races", "VirIDiz Ships", "Using Menus", "Hints"};

// An integer of the generated menu layout.
int LayoutInt(const std::string& key) {
    // Finds "\nKEY = " in the generated layout text and reads the number with atoi, skipping the
    // key and its 4 other characters. For example, "\nHelp5_Maxpage = 3" gives 3. A key that is
    // missing, or that stands on the first line with no newline before it, gives -1.
    const std::string ini = data::menu::LayoutIni(BuildVariant());
    const size_t at = ini.find("\n" + key + " = ");
    return at == std::string::npos ? -1 : std::atoi(ini.c_str() + at + key.size() + 4);
}

const Sprite* ElementSprite(const char* name) {
    const ScriptActor* a = Element(name);
    return a ? a->sprite : nullptr;
}

// The text sprite lies wholly inside the box of the sprite under it.
testing::AssertionResult Inside(const Sprite* text, const Sprite* box) {
    // The edges count as inside, so the text may end exactly on the box's right or bottom edge.
    if (!text || !box) return testing::AssertionFailure() << "missing sprite";
    if (text->x >= box->x && text->y >= box->y && text->x + text->width <= box->x + box->width &&
        text->y + text->height <= box->y + box->height)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "text at " << text->x << "," << text->y << " size " << text->width << "x" << text->height
                                       << " leaves the box at " << box->x << "," << box->y << " size " << box->width << "x"
                                       << box->height;
}

// Loads the layout the way the game does, so a loose file written by a test is read here too.
// Topic 0, page 1 reads the key "Help1_1". "(no layout)" is returned if the file cannot be loaded.
std::string PageText(int32_t topic, int32_t page) {
    IniFile ini;
    if (!ini.Load(u"ui/layout_menu.ini")) return "(no layout)";
    const std::string key = "Help" + std::to_string(topic + 1) + "_" + std::to_string(page);
    return ini.GetString("", key.c_str());
}

class InfoPagesFlowTest : public Player {
protected:
    // Player::Run must return 0 within the time limit, which is 120 seconds of game time by
    // default.
    void Run(uint32_t timeLimit = 120000) { EXPECT_EQ(Player::Run(timeLimit), 0); }

    // Names the first pilot by keys and goes on to the main menu.
    void ReachMainMenuAs(const std::string& name) {
        // Waits until the profiles page takes input and has something focused, so the key presses
        // below reach a focused slot.
        WaitFor("pilots page", [] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageProfiles && m->menuInputEnabled && m->focusIndex >= 0;
        });
        // The first Return starts renaming. Each character of the name is then sent as its own
        // code, and a second Return ends the entry. Once renaming is back at 0, a third Return
        // goes on to the main menu.
        Do("name the pilot", [] { Press(kVkReturn); });
        WaitFor("renaming", [] { return Menu() && Menu()->profiles.renaming == 1; });
        Do("type the name and end", [name] {
            for (char c : name) Press(static_cast<uint32_t>(c));
            Press(kVkReturn);
        });
        WaitFor("named", [] { return Menu() && Menu()->profiles.renaming == 0; });
        Do("go on", [] { Press(kVkReturn); });
        ReachMainMenu();
    }
    void ReachMainMenu() { WaitForPage("main menu", kPageMainMenu); }
    // From the main menu's first button to button n and into its page.
    void ChooseMainButton(int n) {
        // Assumes focus is on the first main menu button. It presses Down n - 1 times, then
        // Return.
        Do("main menu button " + std::to_string(n), [n] {
            for (int i = 1; i < n; ++i) Press(kVkDown);
            Press(kVkReturn);
        });
    }
    // Page 0 is the topic list. After a topic is closed, focus comes back to that topic's button,
    // which is why the button is part of the wait.
    void WaitForHelpList(int32_t topic) {
        const std::string button = "BUTTON" + std::to_string(topic + 1);
        WaitFor("help list at " + button, [button] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageHelp && m->pageNumber == 0 && m->helpInputState == 1 &&
                   m->menuInputEnabled && Focused() == button;
        });
    }
    // A text page is ready when the page number matches and the text sprite over HELPTEXTBG
    // exists.
    void WaitForHelpPage(int32_t page) {
        WaitFor("help page " + std::to_string(page), [page] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageHelp && m->pageNumber == page && m->helpInputState == 1 &&
                   TextSprite("HELPTEXTBG") != nullptr;
        });
    }
};

// What a topic's text page shows: its title, its text inside the panel and the counter.
void CheckTextPage(int32_t topic, int32_t page, int32_t last) {
    MenuScreen* m = Menu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->iconIndex, topic);
    EXPECT_EQ(m->help.helpMaxPage, last);
    EXPECT_TRUE(ShowsText(TextSprite("HELPTITLE"), m->fontLarge, kTopicTitles[topic]));
    EXPECT_TRUE(ShowsText(TextSprite("PAGE"), m->fontText,
                          "Page " + std::to_string(page) + "_/_" + std::to_string(last)));
    EXPECT_TRUE(ShowsText(TextSprite("HELPTEXTBG"), m->fontText, PageText(topic, page), m->layout.HelpWidth,
                          m->layout.HelpRowDist))
        << "topic " << topic << " page " << page;
    EXPECT_TRUE(Inside(TextSprite("HELPTEXTBG"), ElementSprite("HELPTEXTBG"))) << "topic " << topic << " page " << page;
    EXPECT_TRUE(ShowsText(TextSprite("BUTTONBACK"), m->fontLarge, "Prev"));
    EXPECT_EQ(m->help.helpPrevShown, 1);
    for (int b = 1; b <= 6; ++b) EXPECT_EQ(m->FindObject(("BUTTON" + std::to_string(b)).c_str()), nullptr);
}

// The list: six captioned topics, "Back" on the back button, no page pieces.
void CheckTopicList() {
    MenuScreen* m = Menu();
    ASSERT_NE(m, nullptr);
    for (int t = 0; t < 6; ++t) {
        const std::string button = "BUTTON" + std::to_string(t + 1);
        EXPECT_TRUE(ShowsText(TextSprite(button.c_str()), m->fontText, kTopicTitles[t])) << button;
        EXPECT_TRUE(Inside(TextSprite(button.c_str()), ElementSprite(button.c_str()))) << button;
    }
    EXPECT_TRUE(ShowsText(TextSprite("BUTTONBACK"), m->fontLarge, "Back"));
    EXPECT_TRUE(Inside(TextSprite("BUTTONBACK"), ElementSprite("BUTTONBACK")));
    EXPECT_EQ(m->help.helpPrevShown, 0);
    EXPECT_NE(m->FindObject("BUTTONBACK0"), nullptr);
    EXPECT_EQ(m->FindObject("HELPTEXTBG"), nullptr);
    EXPECT_EQ(TextSprite("PAGE"), nullptr);
}

// Odd topics are driven by the pen and even ones by keys, so both inputs go through every topic.
// On the last page, one more Right or tap on the text returns to the list.
TEST_F(InfoPagesFlowTest, EveryHelpTopicIsPagedThroughAndBackToTheList) {
    ReachMainMenuAs("A");
    ChooseMainButton(5);
    WaitForHelpList(0);
    Do("the topic list", [] {
        MenuShot("help_topics");
        CheckTopicList();
    });
    // Even topics by keys, odd ones by pen: open, turn every page, and back to the list after the last.
    for (int32_t topic = 0; topic < 6; ++topic) {
        // Each topic's page count comes from the generated layout, and every topic has at least
        // one page.
        const int32_t last = LayoutInt("Help" + std::to_string(topic + 1) + "_Maxpage");
        ASSERT_GE(last, 1) << topic;
        const bool pen = topic % 2 == 1;
        const std::string button = "BUTTON" + std::to_string(topic + 1);
        if (pen) {
            Do("tap " + button, [button] { TapElement(button.c_str()); });
        } else {
            Do("down to " + button + " and open it", [topic] {
                // Focus comes back to the topic just closed, so one Down reaches the next topic.
                // Topic 0 is already focused when the list first opens.
                if (topic > 0) Press(kVkDown);
                Press(kVkReturn);
            });
        }
        for (int32_t page = 1; page <= last; ++page) {
            WaitForHelpPage(page);
            Do("check page " + std::to_string(page), [topic, page, last, pen] {
                if (topic == 0 && page == 1) MenuShot("help_page");
                CheckTextPage(topic, page, last);
                if (pen)
                    TapElement("HELPTEXTBG");
                else
                    Press(kVkRight);
            });
        }
        WaitForHelpList(topic);
        Do("back on the list", [] { CheckTopicList(); });
    }
    // Escape on the list leaves the help for the main menu.
    Do("escape leaves the help", [] { Press(kVkEscape); });
    ReachMainMenu();
    Run();
}

TEST_F(InfoPagesFlowTest, ThreePagesGoForwardToTheListAndPrevTurnsBackWithoutLeaving) {
    // The checks below expect the fifth topic to have exactly three pages.
    ASSERT_EQ(LayoutInt("Help5_Maxpage"), 3);
    ReachMainMenuAs("A");
    ChooseMainButton(5);
    WaitForHelpList(0);
    // The vector is shared, so every Then step appends to the same list and the later Do reads it
    // after the steps have run.
    auto pages = std::make_shared<std::vector<int32_t>>();
    Do("open the fifth topic by the next arrow", [] {
        for (int i = 0; i < 4; ++i) Press(kVkDown);
        TapElement("BUTTONNEXT");
    });
    // The page after each next press, once it is shown; the last press leads back to the list.
    for (int32_t step = 0; step < 4; ++step) {
        // Each step waits for helpInputState 1 and a page number different from the one recorded
        // last, which is 0 before the first step. That way each page is recorded exactly once. The
        // first three steps press Right. The fourth sees the list, page 0, so the record is 1, 2,
        // 3, 0.
        Then("page after " + std::to_string(step) + " presses", [pages, step] {
            MenuScreen* m = Menu();
            if (!m || m->helpInputState != 1) return false;
            if (m->pageNumber == (step == 0 ? 0 : pages->back())) return false;
            pages->push_back(m->pageNumber);
            if (m->pageNumber == 2) {
                MenuShot("help_page2");
                EXPECT_TRUE(ShowsText(TextSprite("PAGE"), m->fontText, "Page 2_/_3"));
            }
            if (step < 3) Press(kVkRight);
            return true;
        });
    }
    WaitForHelpList(4);
    Do("went 1, 2, 3 and back to the list with Back on the button", [pages] {
        EXPECT_EQ(*pages, (std::vector<int32_t>{1, 2, 3, 0}));
        EXPECT_TRUE(ShowsText(TextSprite("BUTTONBACK"), Menu()->fontLarge, "Back"));
        // Return on the list reopens the fifth topic, which is still focused, at page 1.
        Press(kVkReturn);
    });
    WaitForHelpPage(1);
    // On a text page, Down turns to the next page. Tapping Prev turns back one page, and on page 1
    // the Up key returns to the list.
    Do("to page 2", [] { Press(kVkDown); });
    WaitForHelpPage(2);
    Do("tap Prev", [] { TapElement("BUTTONBACK"); });
    WaitForHelpPage(1);
    Do("still on the help; the up key goes back to the list", [] {
        EXPECT_EQ(TheGame->menuPage, kPageHelp);
        CheckTextPage(4, 1, 3);
        Press(kVkUp);
    });
    WaitForHelpList(4);
    Do("Back on the list leaves the help", [] { TapElement("BUTTONBACK"); });
    ReachMainMenu();
    Run();
}

TEST_F(InfoPagesFlowTest, HelpLeftFromATextPageShowsPrevAgainWhenItIsOpenedNext) {
    ReachMainMenuAs("A");
    // Left by the Menu button from the first text page, then from a later one.
    for (const int32_t page : {1, 2}) {
        const std::string at = "page " + std::to_string(page);
        TakeMainMenuButton(5);
        WaitForHelpList(0);
        Do("open the first topic", [] { Press(kVkReturn); });
        for (int32_t p = 1; p < page; ++p) {
            WaitForHelpPage(p);
            Do("next page", [] { Press(kVkRight); });
        }
        WaitForHelpPage(page);
        Do("leave by the Menu button from " + at, [at] {
            EXPECT_TRUE(ShowsText(TextSprite("BUTTONBACK"), Menu()->fontLarge, "Prev")) << at;
            TapElement("BUTTONBACK0");
        });
        ReachMainMenu();
        TakeMainMenuButton(5);
        WaitForHelpList(0);
        Do("open it again", [] { Press(kVkReturn); });
        WaitForHelpPage(1);
        Do("the back button reads Prev after leaving from " + at, [at] {
            EXPECT_TRUE(ShowsText(TextSprite("BUTTONBACK"), Menu()->fontLarge, "Prev")) << at;
            TapElement("BUTTONBACK");
        });
        WaitForHelpList(0);
        Do("and Back on the list", [] {
            EXPECT_TRUE(ShowsText(TextSprite("BUTTONBACK"), Menu()->fontLarge, "Back"));
            Press(kVkEscape);
        });
        ReachMainMenu();
    }
    Run();
}

TEST_F(InfoPagesFlowTest, AMissingPageIsEmptyNoWidthMeansTheFrameAndTheTopicStaysInRange) {
    // The layout as a data set might leave it: one page more than there is text for, no text width.
    std::string ini = data::menu::LayoutIni(BuildVariant());
    const int32_t pages = LayoutInt("Help1_Maxpage"), missing = pages + 1;
    const std::string count = "\nHelp1_Maxpage = ";
    for (const auto& [from, to] : {std::pair<std::string, std::string>{count + std::to_string(pages), count + std::to_string(missing)},
                                   {"\nHelpWidth = " + std::to_string(LayoutInt("HelpWidth")), "\nHelpWidth = 0"}}) {
        const size_t at = ini.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        ini.replace(at, from.size(), to);
    }
    // Beside data.zip, the loose file is the one the game reads.
    testing_support::WriteDataFile("ui/layout_menu.ini", ini);

    ReachMainMenuAs("A");
    ChooseMainButton(5);
    WaitForHelpList(0);
    Do("open the first topic", [] { Press(kVkReturn); });
    WaitForHelpPage(1);
    // With HelpWidth 0, the text is expected to wrap at the display's width.
    Do("the text wraps at the frame's width", [pages] {
        MenuScreen* m = Menu();
        EXPECT_EQ(m->layout.HelpWidth, 0);
        EXPECT_TRUE(ShowsText(TextSprite("HELPTEXTBG"), m->fontText, PageText(0, 1), m->display->width, m->layout.HelpRowDist));
        // Starting from page 1, pages presses of Right reach page pages + 1, which has no text.
        for (int32_t k = 0; k < pages; ++k) Press(kVkRight);
    });
    WaitFor("the page without text", [missing] { return Menu() && Menu()->pageNumber == missing && Menu()->helpInputState == 1; });
    // The extra page shows an empty text and the counter "Page n_/_n". One more Right returns to
    // the list.
    Do("shows no text but its counter", [missing] {
        const std::string last = std::to_string(missing);
        EXPECT_TRUE(ShowsText(TextSprite("HELPTEXTBG"), Menu()->fontText, "", Menu()->display->width, Menu()->layout.HelpRowDist));
        EXPECT_TRUE(ShowsText(TextSprite("PAGE"), Menu()->fontText, "Page " + last + "_/_" + last));
        Press(kVkRight);
    });
    WaitForHelpList(0);
    // iconIndex is set past the six topics, and NEXTHELPTEXT is posted directly. The page that
    // opens must use the last topic's page count and the title "Hints".
    Do("a topic beyond the six opens the last", [] {
        MenuScreen* m = Menu();
        m->iconIndex = 9;
        m->PostEvent("NEXTHELPTEXT");
    });
    WaitForHelpPage(1);
    Do("the last topic", [] {
        MenuScreen* m = Menu();
        EXPECT_EQ(m->help.helpMaxPage, m->layout.HelpMaxPage[5]);
        EXPECT_TRUE(ShowsText(TextSprite("HELPTITLE"), m->fontLarge, "Hints"));
    });
    Run();
}

// Credits are the sixth main menu button. They are left once by Escape and once by tapping
// BUTTONBACK.
TEST_F(InfoPagesFlowTest, CreditsShowTheVersionAndGoBackByKeyAndByPen) {
    ReachMainMenuAs("A");
    ChooseMainButton(6);
    WaitFor("credits", [] { return Menu() && TheGame->menuPage == kPageCredits && Menu()->menuInputEnabled; });
    Do("the version in the header", [] {
        MenuShot("credits");
        MenuScreen* m = Menu();
        const Sprite* version = TextSprite("MAINBAR2");
        // The version is drawn in the small font after five spaces, and its right edge must stay
        // on the display.
        EXPECT_TRUE(ShowsText(version, m->fontSmall, "     V4.0.42"));
        ASSERT_NE(version, nullptr);
        EXPECT_LE(version->x + version->width, m->display->width);
        EXPECT_EQ(m->FindObject("BUTTONBACK") != nullptr, true);
        Press(kVkEscape);
    });
    ReachMainMenu();
    ChooseMainButton(6);
    WaitFor("credits", [] { return Menu() && TheGame->menuPage == kPageCredits && Menu()->menuInputEnabled; });
    Do("back by pen", [] { TapElement("BUTTONBACK"); });
    ReachMainMenu();
    Run();
}

// The model a menu icon draws, as the view loaded it.
const Model* DrawnModel(const GameSceneObject* icon) {
    // Returns null when there is no icon or no model instance for its first lod entry.
    const ModelInstance* instance = icon ? GetModelInstance(icon->lod[0]) : nullptr;
    return instance ? instance->model : nullptr;
}

TEST_F(InfoPagesFlowTest, CreditsTurnAnIconOfTheirOwnAndSettingsTheGears) {
    ReachMainMenuAs("A");
    // This WaitFor presses Down on each check that fails, until BUTTON5 has focus.
    WaitFor("help focused", [] {
        if (Focused() == "BUTTON5") return true;
        Press(kVkDown);
        return false;
    });
    const Model* shown[2] = {};
    for (int32_t button : {6, 7}) {
        Do("focus button " + std::to_string(button), [] { Press(kVkDown); });
        // The icon of button n is shown once iconIndex is n - 1, no model is pending and a model
        // is shown.
        WaitFor("the icon of button " + std::to_string(button), [button] {
            MenuScreen* m = Menu();
            return m && m->iconIndex == button - 1 && m->pendingModel == 0 && m->view3D.shownModel;
        });
        // shown is captured by reference. The steps fill it while Run() below runs, and it is
        // checked after that.
        Do("what it draws", [button, &shown] {
            MenuScreen* m = Menu();
            shown[button - 6] = DrawnModel(m->view3D.shownModel);
            if (button == 7) {
                // Button 7 shows the settings icon. Button 6, the credits, is expected to draw a
                // different model.
                EXPECT_EQ(m->view3D.shownModel, m->view3D.iconSettings);
            }
        });
    }
    Run();
    ASSERT_NE(shown[0], nullptr);
    ASSERT_NE(shown[1], nullptr);
    EXPECT_NE(shown[0], shown[1]) << "credits show the settings' gears";
}

// The race leaves the cup won: the career's page is the win page and the next track the season's first.
void LeaveTheCupWon() {
    // Puts the game in the state a won cup leaves. Race mode is 2, the menu page is the win page,
    // and both careerTrack and currentTrack are set to the profile's season + 1. The game then
    // changes back to the menu.
    GameApp& game = *TheGame;
    game.raceMode = 2;
    game.currentTrack = 24;
    game.SetMenuPage(kPageWin);
    game.careerTrack = game.currentTrack = game.profiles[game.currentProfile].season + 1;
    game.ChangeScreen("Menu", 0);
}

TEST_F(InfoPagesFlowTest, TheCupWonCheersThePilotAndRestartsTheCareerHarderTwice) {
    ReachMainMenuAs("ACE");
    for (int32_t win = 1; win <= 2; ++win) {
        // Opponent strength starts at 65536. Each win raises it by about a twentieth, to 68813
        // after the first and 72253 after the second.
        const int32_t strength = win == 1 ? 68813 : 72253;
        Do("the race leaves the cup won", [win] {
            EXPECT_EQ(TheGame->profiles[TheGame->currentProfile].opponentStrength, win == 1 ? 65536 : 68813);
            LeaveTheCupWon();
        });
        // The win page is ready when input is on and the 3D view is open.
        WaitFor("win page", [] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageWin && m->menuInputEnabled && m->view3D.view3DOpen;
        });
        // The trophy is shown. The pilot's name, followed by " !", is drawn centred (GRAB_CENTER)
        // at the element's x. The music is checked only when a sound manager exists.
        Do("the trophy and the pilot's name", [] {
            MenuScreen* m = Menu();
            EXPECT_EQ(m->view3D.shownModel, m->view3D.iconTrophy);
            const Sprite* name = TextSprite("WINTEXT2");
            EXPECT_TRUE(ShowsText(name, m->fontLarge, "ACE !"));
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(name->flags & SpriteFlags::GRAB_CENTER);
            EXPECT_EQ(name->x, ElementSprite("WINTEXT2")->x);
            if (TheGame->soundManager) {
                ASSERT_NE(TheGame->soundManager->MusicName(), nullptr);
                EXPECT_EQ(std::u16string(TheGame->soundManager->MusicName()), u"music\\terrafying.xm");
            }
        });
        // The lines about the career's next step appear after the name, so the check waits for
        // WINTEXT5.
        WaitFor("the career's next step", [] { return TextSprite("WINTEXT5") != nullptr; });
        Do("look", [win] {
            if (win == 1) MenuShot("win");
            MenuScreen* m = Menu();
            EXPECT_TRUE(ShowsText(TextSprite("WINTEXT4"), m->fontText, "Continue your career"));
            EXPECT_TRUE(ShowsText(TextSprite("WINTEXT5"), m->fontText, "on a higher level!"));
            for (const char* line : {"WINTEXT2", "WINTEXT4", "WINTEXT5"}) {
                const Sprite* s = TextSprite(line);
                // These sprites are centred, so x is the middle. Half the width on each side must
                // stay on the display.
                EXPECT_GE(s->x - s->width / 2, 0) << line;
                EXPECT_LE(s->x + s->width / 2, m->display->width) << line;
            }
            // The first win leaves by the Left key and the second by tapping the back button. Both
            // lead to the career's track page.
            if (win == 1)
                Press(kVkLeft);
            else
                TapElement("BUTTONBACK");
        });
        WaitFor("career track page", [] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageTrackChoice && m->menuInputEnabled;
        });
        // The raised strength is in the profile and in the save, and the saved name is still ACE.
        // Race mode stays 2, and the track is the season's first, season + 1.
        Do("harder opponents, saved", [strength] {
            const Profile& p = TheGame->profiles[TheGame->currentProfile];
            EXPECT_EQ(p.opponentStrength, strength);
            EXPECT_EQ(SaveGame().ProfileAt(TheGame->currentProfile).opponentStrength, strength);
            EXPECT_STREQ(SaveGame().ProfileAt(TheGame->currentProfile).name, "ACE");
            EXPECT_EQ(TheGame->raceMode, 2);
            EXPECT_EQ(TheGame->currentTrack, p.season + 1);
        });
    }
    Run();
}

}  // namespace
