// The help, credits and career win pages on the generated data set, driven through the real
// program body on the headless host with keys and taps as the device sends them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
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
#include "engine/screens/screen.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/profile.h"
#include "platform/host/headless/headless.h"
#include "platform/win32/ce/globals.h"
#include "support/program.h"
#include "tools/data/content.h"
#include "tools/data/data_set.h"

namespace {

namespace hl = host::headless;

constexpr uint32_t kVkReturn = 0x0D, kVkEscape = 0x1B;
constexpr uint32_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;

const char* const kTopicTitles[6] = {"Introduction", "The Birth of Vorn", "ZRA Races", "VirIDiz Ships", "Using Menus", "Hints"};

#if VORN_LANDSCAPE
data::Variant BuildVariant() { return data::LandscapeVariant(); }
#else
data::Variant BuildVariant() { return data::PortraitVariant(); }
#endif

const data::DataFiles& GeneratedSet() {
    static const data::DataFiles files = data::MakeDataSet(BuildVariant());
    return files;
}

std::string GeneratedFile(const std::string& name) {
    const auto it = GeneratedSet().find(name);
    return it == GeneratedSet().end() ? std::string() : std::string(it->second.begin(), it->second.end());
}

// An integer of the generated menu layout.
int LayoutInt(const std::string& key) {
    const std::string ini = GeneratedFile("ui/layout_menu.ini");
    const size_t at = ini.find("\n" + key + " = ");
    return at == std::string::npos ? -1 : std::atoi(ini.c_str() + at + key.size() + 4);
}

MenuScreen* Menu() {
    return CurrentScreen && std::string(CurrentScreen->name) == "Menu" ? static_cast<MenuScreen*>(CurrentScreen) : nullptr;
}

std::vector<uint8_t> SaveBytes() {
    std::ifstream in(hl::ProgramFolderPath() + "savegame.vrn", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

Profile SavedProfile(int32_t index) {
    Profile p;
    const std::vector<uint8_t> bytes = SaveBytes();
    const size_t at = static_cast<size_t>(index) * Profile::kRecordSize;
    if (bytes.size() >= at + Profile::kRecordSize) p.Read(&bytes[at], Profile::kRecordSize);
    return p;
}

uint32_t DeviceArrow(uint32_t vk) {
    static constexpr uint32_t kRing[4] = {kVkLeft, kVkUp, kVkRight, kVkDown};
    const int steps = FrameRotation == 2 ? 1 : FrameRotation == 3 ? 2 : FrameRotation == 4 ? 3 : 0;
    for (int i = 0; i < 4; ++i)
        if (kRing[i] == vk) return kRing[(i - steps + 4) % 4];
    return vk;
}

void Press(uint32_t vk) {
    hl::InjectKey(DeviceArrow(vk), true);
    hl::InjectKey(DeviceArrow(vk), false);
}

void Tap(int32_t x, int32_t y) {
    int32_t sx = x, sy = y;
    if (FrameRotation == 2) {
        sx = y;
        sy = 319 - x;
    } else if (FrameRotation == 4) {
        sx = 239 - y;
        sy = x;
    }
    if (DisplayScale == 1) sx *= 2, sy *= 2;
    hl::InjectStylus(host::kMsgLButtonDown, sx, sy);
    hl::InjectStylus(host::kMsgLButtonUp, sx, sy);
}

const Sprite* ElementSprite(const char* name) {
    const ScriptActor* a = Menu() ? Menu()->FindObject(name) : nullptr;
    return a ? a->sprite : nullptr;
}

const Sprite* ElementText(const char* name) {
    const ScriptActor* a = Menu() ? Menu()->FindObject(name) : nullptr;
    return a ? a->textSprite : nullptr;
}

void TapElement(const char* name) {
    const Sprite* s = ElementSprite(name);
    ASSERT_NE(s, nullptr) << name;
    Tap(s->x + s->width / 2, s->y + s->height / 2);
}

std::string Focused() {
    const MenuScreen* m = Menu();
    return m && m->focusIndex >= 0 ? m->actors[m->focusIndex]->objectName : "";
}

// Whether a text sprite holds exactly what the font makes of the text.
testing::AssertionResult ShowsText(const Sprite* shown, Font* font, const std::string& text, int32_t wrap = 1000,
                                   int32_t spacing = -1) {
    if (!shown || !shown->GetBitmap()) return testing::AssertionFailure() << "no text where \"" << text << "\" belongs";
    const std::u16string wide(text.begin(), text.end());
    std::unique_ptr<Sprite> expected(font->RenderText(wide.c_str(), wrap, 0, 0, Font::kOutlineNone, Font::kAlignLeft, spacing));
    const Bitmap* a = shown->GetBitmap();
    const Bitmap* b = expected ? expected->GetBitmap() : nullptr;
    if (!b) return testing::AssertionFailure() << "\"" << text << "\" renders nothing";
    if (a->width != b->width || a->height != b->height)
        return testing::AssertionFailure() << "shown " << a->width << "x" << a->height << ", \"" << text << "\" is " << b->width
                                           << "x" << b->height;
    const size_t n = static_cast<size_t>(a->width) * a->height;
    if (!a->pixels || !b->pixels || std::memcmp(a->pixels, b->pixels, n * sizeof(uint16_t)) != 0)
        return testing::AssertionFailure() << "the pixels differ from \"" << text << "\"";
    return testing::AssertionSuccess();
}

// The text sprite lies wholly inside the box of the sprite under it.
testing::AssertionResult Inside(const Sprite* text, const Sprite* box) {
    if (!text || !box) return testing::AssertionFailure() << "missing sprite";
    if (text->x >= box->x && text->y >= box->y && text->x + text->width <= box->x + box->width &&
        text->y + text->height <= box->y + box->height)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "text at " << text->x << "," << text->y << " size " << text->width << "x" << text->height
                                       << " leaves the box at " << box->x << "," << box->y << " size " << box->width << "x"
                                       << box->height;
}

std::string PageText(int32_t topic, int32_t page) {
    IniFile ini;
    if (!ini.Load(u"ui/layout_menu.ini")) return "(no layout)";
    const std::string key = "Help" + std::to_string(topic + 1) + "_" + std::to_string(page);
    return ini.GetString("", key.c_str());
}

void Shot(const std::string& name) {
    const char* folder = std::getenv("VORN_MENU_SHOTS");
    if (!folder || !*folder) return;
    const std::string variant = BuildVariant().landscape ? "landscape" : "portrait";
    EXPECT_TRUE(hl::SavePng(std::string(folder) + "/" + variant + "_" + name + ".png")) << name;
}

class InfoPagesFlowTest : public ::testing::Test {
protected:
    struct Step {
        std::string what;
        std::function<bool()> done;
    };

    void SetUp() override {
        AppSuspended = 0;
        hl::Reset();
        std::string error;
        ASSERT_TRUE(data::WriteDataSet(GeneratedSet(), hl::ProgramFolderPath(), &error)) << error;
    }
    void TearDown() override { CurrentScreen = nullptr; }

    void Then(const std::string& what, std::function<bool()> done) { steps_.push_back({what, std::move(done)}); }
    void Do(const std::string& what, std::function<void()> act) {
        Then(what, [act] {
            act();
            return true;
        });
    }
    void WaitFor(const std::string& what, std::function<bool()> condition) { Then(what, std::move(condition)); }

    void Run(uint32_t timeLimit = 120000) {
        poll_ = [this](uint32_t t) {
            if (next_ < steps_.size() && t >= notBefore_ && !HasFatalFailure()) {
                if (steps_[next_].done()) {
                    ++next_;
                    notBefore_ = t + 120;
                }
            }
            if (next_ == steps_.size() || HasFatalFailure()) {
                hl::CloseAt(t + 40);
                return;
            }
            hl::At(t + 20, [this, t] { poll_(t + 20); });
        };
        hl::At(1000, [this] { poll_(1000); });
        hl::CloseAt(timeLimit);
        EXPECT_EQ(testing_support::RunProgram(), 0);
        EXPECT_TRUE(hl::Boxes().empty());
        EXPECT_EQ(next_, steps_.size()) << "stuck at: " << (next_ < steps_.size() ? steps_[next_].what : "");
    }

    // Names the first pilot by keys and goes on to the main menu.
    void ReachMainMenuAs(const std::string& name) {
        WaitFor("pilots page", [] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageProfiles && m->menuInputEnabled && m->focusIndex >= 0;
        });
        Do("name the pilot", [] { Press(kVkReturn); });
        WaitFor("renaming", [] { return Menu() && Menu()->renaming == 1; });
        Do("type the name and end", [name] {
            for (char c : name) Press(static_cast<uint32_t>(c));
            Press(kVkRight);  // from '<' to the end key
            Press(kVkReturn);
        });
        WaitFor("named", [] { return Menu() && Menu()->renaming == 0; });
        Do("go on", [] { Press(kVkReturn); });
        ReachMainMenu();
    }
    void ReachMainMenu() {
        WaitFor("main menu", [] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageMainMenu && m->menuInputEnabled && m->focusIndex >= 0;
        });
    }
    // From the main menu's first button to button n and into its page.
    void ChooseMainButton(int n) {
        Do("main menu button " + std::to_string(n), [n] {
            for (int i = 1; i < n; ++i) Press(kVkDown);
            Press(kVkReturn);
        });
    }
    void WaitForHelpList(int32_t topic) {
        const std::string button = "BUTTON" + std::to_string(topic + 1);
        WaitFor("help list at " + button, [button] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageHelp && m->pageNumber == 0 && m->helpInputState == 1 &&
                   m->menuInputEnabled && Focused() == button;
        });
    }
    void WaitForHelpPage(int32_t page) {
        WaitFor("help page " + std::to_string(page), [page] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageHelp && m->pageNumber == page && m->helpInputState == 1 &&
                   ElementText("HELPTEXTBG") != nullptr;
        });
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    uint32_t notBefore_ = 0;
    std::function<void(uint32_t)> poll_;
};

// What a topic's text page shows: its title, its text inside the panel and the counter.
void CheckTextPage(int32_t topic, int32_t page, int32_t last) {
    MenuScreen* m = Menu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->iconIndex, topic);
    EXPECT_EQ(m->helpMaxPage, last);
    EXPECT_TRUE(ShowsText(ElementText("HELPTITLE"), m->fontLarge, kTopicTitles[topic]));
    EXPECT_TRUE(ShowsText(ElementText("PAGE"), m->fontText,
                          "Page " + std::to_string(page) + "_/_" + std::to_string(last)));
    EXPECT_TRUE(ShowsText(ElementText("HELPTEXTBG"), m->fontText, PageText(topic, page), m->layout.HelpWidth,
                          m->layout.HelpRowDist))
        << "topic " << topic << " page " << page;
    EXPECT_TRUE(Inside(ElementText("HELPTEXTBG"), ElementSprite("HELPTEXTBG"))) << "topic " << topic << " page " << page;
    EXPECT_TRUE(ShowsText(ElementText("BUTTONBACK"), m->fontLarge, "Prev"));
    EXPECT_EQ(m->helpPrevShown, 1);
    for (int b = 1; b <= 6; ++b) EXPECT_EQ(m->FindObject(("BUTTON" + std::to_string(b)).c_str()), nullptr);
}

// The list: six captioned topics, "Back" on the back button, no page pieces.
void CheckTopicList() {
    MenuScreen* m = Menu();
    ASSERT_NE(m, nullptr);
    for (int t = 0; t < 6; ++t) {
        const std::string button = "BUTTON" + std::to_string(t + 1);
        EXPECT_TRUE(ShowsText(ElementText(button.c_str()), m->fontText, kTopicTitles[t])) << button;
        EXPECT_TRUE(Inside(ElementText(button.c_str()), ElementSprite(button.c_str()))) << button;
    }
    EXPECT_TRUE(ShowsText(ElementText("BUTTONBACK"), m->fontLarge, "Back"));
    EXPECT_TRUE(Inside(ElementText("BUTTONBACK"), ElementSprite("BUTTONBACK")));
    EXPECT_EQ(m->helpPrevShown, 0);
    EXPECT_NE(m->FindObject("BUTTONBACK0"), nullptr);
    EXPECT_EQ(m->FindObject("HELPTEXTBG"), nullptr);
    EXPECT_EQ(ElementText("PAGE"), nullptr);
}

TEST_F(InfoPagesFlowTest, EveryHelpTopicIsPagedThroughAndBackToTheList) {
    ReachMainMenuAs("A");
    ChooseMainButton(5);
    WaitForHelpList(0);
    Do("the topic list", [] {
        Shot("help_topics");
        CheckTopicList();
    });
    // Even topics by keys, odd ones by pen: open, turn every page, and back to the list after the last.
    for (int32_t topic = 0; topic < 6; ++topic) {
        const int32_t last = LayoutInt("Help" + std::to_string(topic + 1) + "_Maxpage");
        ASSERT_GE(last, 1) << topic;
        const bool pen = topic % 2 == 1;
        const std::string button = "BUTTON" + std::to_string(topic + 1);
        if (pen) {
            Do("tap " + button, [button] { TapElement(button.c_str()); });
        } else {
            Do("down to " + button + " and open it", [topic] {
                if (topic > 0) Press(kVkDown);
                Press(kVkReturn);
            });
        }
        for (int32_t page = 1; page <= last; ++page) {
            WaitForHelpPage(page);
            Do("check page " + std::to_string(page), [topic, page, last, pen] {
                if (topic == 0 && page == 1) Shot("help_page");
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
    Do("escape leaves the help", [] { Press(kVkEscape); });
    ReachMainMenu();
    Run();
}

TEST_F(InfoPagesFlowTest, ThreePagesGoForwardToTheListAndPrevTurnsBackWithoutLeaving) {
    ASSERT_EQ(LayoutInt("Help5_Maxpage"), 3);
    ReachMainMenuAs("A");
    ChooseMainButton(5);
    WaitForHelpList(0);
    auto pages = std::make_shared<std::vector<int32_t>>();
    Do("open the fifth topic by the next arrow", [] {
        for (int i = 0; i < 4; ++i) Press(kVkDown);
        TapElement("BUTTONNEXT");
    });
    // The page after each next press, once it is shown; the last press leads back to the list.
    for (int32_t step = 0; step < 4; ++step) {
        Then("page after " + std::to_string(step) + " presses", [pages, step] {
            MenuScreen* m = Menu();
            if (!m || m->helpInputState != 1) return false;
            if (m->pageNumber == (step == 0 ? 0 : pages->back())) return false;
            pages->push_back(m->pageNumber);
            if (m->pageNumber == 2) {
                Shot("help_page2");
                EXPECT_TRUE(ShowsText(ElementText("PAGE"), m->fontText, "Page 2_/_3"));
            }
            if (step < 3) Press(kVkRight);
            return true;
        });
    }
    WaitForHelpList(4);
    Do("went 1, 2, 3 and back to the list with Back on the button", [pages] {
        EXPECT_EQ(*pages, (std::vector<int32_t>{1, 2, 3, 0}));
        EXPECT_TRUE(ShowsText(ElementText("BUTTONBACK"), Menu()->fontLarge, "Back"));
        Press(kVkReturn);
    });
    WaitForHelpPage(1);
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

TEST_F(InfoPagesFlowTest, AMissingPageIsEmptyNoWidthMeansTheFrameAndTheTopicStaysInRange) {
    // The layout as a data set might leave it: a third page without text, no text width.
    std::string ini = GeneratedFile("ui/layout_menu.ini");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\nHelp1_Maxpage = 2", "\nHelp1_Maxpage = 3"},
                                   {"\nHelpWidth = " + std::to_string(LayoutInt("HelpWidth")), "\nHelpWidth = 0"}}) {
        const size_t at = ini.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        ini.replace(at, from.size(), to);
    }
    data::DataFiles files = GeneratedSet();
    files["ui/layout_menu.ini"].assign(ini.begin(), ini.end());
    std::string error;
    ASSERT_TRUE(data::WriteDataSet(files, hl::ProgramFolderPath(), &error)) << error;

    ReachMainMenuAs("A");
    ChooseMainButton(5);
    WaitForHelpList(0);
    Do("open the first topic", [] { Press(kVkReturn); });
    WaitForHelpPage(1);
    Do("the text wraps at the frame's width", [] {
        MenuScreen* m = Menu();
        EXPECT_EQ(m->layout.HelpWidth, 0);
        EXPECT_TRUE(ShowsText(ElementText("HELPTEXTBG"), m->fontText, PageText(0, 1), m->display->width, m->layout.HelpRowDist));
        Press(kVkRight);
        Press(kVkRight);
    });
    WaitFor("page 3", [] { return Menu() && Menu()->pageNumber == 3 && Menu()->helpInputState == 1; });
    Do("shows no text but its counter", [] {
        EXPECT_TRUE(ShowsText(ElementText("HELPTEXTBG"), Menu()->fontText, "", Menu()->display->width, Menu()->layout.HelpRowDist));
        EXPECT_TRUE(ShowsText(ElementText("PAGE"), Menu()->fontText, "Page 3_/_3"));
        Press(kVkRight);
    });
    WaitForHelpList(0);
    Do("a topic beyond the six opens the last", [] {
        MenuScreen* m = Menu();
        m->iconIndex = 9;
        m->PostEvent("NEXTHELPTEXT");
    });
    WaitForHelpPage(1);
    Do("the last topic", [] {
        MenuScreen* m = Menu();
        EXPECT_EQ(m->helpMaxPage, m->layout.HelpMaxPage[5]);
        EXPECT_TRUE(ShowsText(ElementText("HELPTITLE"), m->fontLarge, "Hints"));
    });
    Run();
}

TEST_F(InfoPagesFlowTest, CreditsShowTheVersionAndGoBackByKeyAndByPen) {
    ReachMainMenuAs("A");
    ChooseMainButton(6);
    WaitFor("credits", [] { return Menu() && TheGame->menuPage == kPageCredits && Menu()->menuInputEnabled; });
    Do("the version in the header", [] {
        Shot("credits");
        MenuScreen* m = Menu();
        const Sprite* version = ElementText("MAINBAR2");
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

// The race leaves the cup won: the career's page is the win page and the next track the season's first.
void LeaveTheCupWon() {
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
        const int32_t strength = win == 1 ? 68813 : 72253;
        Do("the race leaves the cup won", [win] {
            EXPECT_EQ(TheGame->profiles[TheGame->currentProfile].opponentStrength, win == 1 ? 65536 : 68813);
            LeaveTheCupWon();
        });
        WaitFor("win page", [] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageWin && m->menuInputEnabled && m->view3DOpen;
        });
        Do("the trophy and the pilot's name", [] {
            MenuScreen* m = Menu();
            EXPECT_EQ(m->shownModel, m->iconTrophy);
            const Sprite* name = ElementText("WINTEXT2");
            EXPECT_TRUE(ShowsText(name, m->fontLarge, "ACE !"));
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(name->flags & SpriteFlags::GRAB_CENTER);
            EXPECT_EQ(name->x, ElementSprite("WINTEXT2")->x);
            if (TheGame->soundManager) {
                ASSERT_NE(TheGame->soundManager->MusicName(), nullptr);
                EXPECT_EQ(std::u16string(TheGame->soundManager->MusicName()), u"music\\terrafying.xm");
            }
        });
        WaitFor("the career's next step", [] { return ElementText("WINTEXT5") != nullptr; });
        Do("look", [win] {
            if (win == 1) Shot("win");
            MenuScreen* m = Menu();
            EXPECT_TRUE(ShowsText(ElementText("WINTEXT4"), m->fontText, "Continue your career"));
            EXPECT_TRUE(ShowsText(ElementText("WINTEXT5"), m->fontText, "on a higher level!"));
            for (const char* line : {"WINTEXT2", "WINTEXT4", "WINTEXT5"}) {
                const Sprite* s = ElementText(line);
                EXPECT_GE(s->x - s->width / 2, 0) << line;
                EXPECT_LE(s->x + s->width / 2, m->display->width) << line;
            }
            if (win == 1)
                Press(kVkLeft);
            else
                TapElement("BUTTONBACK");
        });
        WaitFor("career track page", [] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageTrackChoice && m->menuInputEnabled;
        });
        Do("harder opponents, saved", [strength] {
            const Profile& p = TheGame->profiles[TheGame->currentProfile];
            EXPECT_EQ(p.opponentStrength, strength);
            EXPECT_EQ(SavedProfile(TheGame->currentProfile).opponentStrength, strength);
            EXPECT_STREQ(SavedProfile(TheGame->currentProfile).name, "ACE");
            EXPECT_EQ(TheGame->raceMode, 2);
            EXPECT_EQ(TheGame->currentTrack, p.season + 1);
        });
    }
    Run();
}

}  // namespace
