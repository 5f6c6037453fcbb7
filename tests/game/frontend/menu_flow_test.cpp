// The pilots page and the main menu on the generated data set, driven through the real program
// body on the headless host with keys and taps as the device sends them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/graphics2d/sprite.h"
#include "engine/screens/screen.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "platform/host/headless/headless.h"
#include "platform/win32/ce/globals.h"
#include "support/program.h"
#include "tools/data/content.h"
#include "tools/data/data_set.h"

namespace {

namespace hl = host::headless;

constexpr uint32_t kVkBack = 0x08, kVkReturn = 0x0D, kVkEscape = 0x1B;
constexpr uint32_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;

#if VORN_LANDSCAPE
data::Variant BuildVariant() { return data::LandscapeVariant(); }
#else
data::Variant BuildVariant() { return data::PortraitVariant(); }
#endif

const data::DataFiles& GeneratedSet() {
    static const data::DataFiles files = data::MakeDataSet(BuildVariant());
    return files;
}

MenuScreen* Menu() {
    return CurrentScreen && std::string(CurrentScreen->name) == "Menu" ? static_cast<MenuScreen*>(CurrentScreen) : nullptr;
}

std::vector<uint8_t> SaveBytes() {
    std::ifstream in(hl::ProgramFolderPath() + "savegame.vrn", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

std::string SavedName(int32_t profile) {
    const std::vector<uint8_t> bytes = SaveBytes();
    const size_t at = static_cast<size_t>(profile) * 218;
    if (bytes.size() < at + 30) return "(no save)";
    return std::string(reinterpret_cast<const char*>(&bytes[at]), strnlen(reinterpret_cast<const char*>(&bytes[at]), 30));
}

// The arrow the device must send so that the frame sees `vk` (a landscape frame lies turned).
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

// A tap at a frame point, sent as the screen point the stylus would touch.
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

void TapElement(const char* name) {
    const ScriptActor* a = Menu() ? Menu()->FindObject(name) : nullptr;
    ASSERT_NE(a, nullptr) << name;
    ASSERT_NE(a->sprite, nullptr) << name;
    Tap(a->sprite->x + a->sprite->width / 2, a->sprite->y + a->sprite->height / 2);
}

std::string Focused() {
    const MenuScreen* m = Menu();
    return m && m->focusIndex >= 0 ? m->actors[m->focusIndex]->objectName : "";
}

const char* Name(int32_t profile) { return TheGame->profiles[profile].name; }

// With VORN_MENU_SHOTS set to a folder, the screen is kept there as a PNG to look at.
void Shot(const std::string& name) {
    const char* folder = std::getenv("VORN_MENU_SHOTS");
    if (!folder || !*folder) return;
    const std::string variant = BuildVariant().landscape ? "landscape" : "portrait";
    EXPECT_TRUE(hl::SavePng(std::string(folder) + "/" + variant + "_" + name + ".png")) << name;
}

// Steps run one after another on the UI thread; each is asked every update until it says done,
// and the next waits a few updates more so the menu has taken what the last one sent.
class MenuFlowTest : public ::testing::Test {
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
    // A step that acts once.
    void Do(const std::string& what, std::function<void()> act) {
        Then(what, [act] {
            act();
            return true;
        });
    }
    void WaitFor(const std::string& what, std::function<bool()> condition) { Then(what, std::move(condition)); }

    void Run(uint32_t timeLimit = 60000) {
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
        EXPECT_TRUE(hl::Boxes().empty()) << (hl::Boxes().empty() ? "" : std::string(hl::Boxes()[0].text.begin(), hl::Boxes()[0].text.end()));
        EXPECT_EQ(next_, steps_.size()) << "stuck at: " << (next_ < steps_.size() ? steps_[next_].what : "");
    }

    // The pilots page has started and takes input.
    void ReachPilotsPage() {
        WaitFor("pilots page", [] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageProfiles && m->IsScriptFile("menu\\login.cut") && m->menuInputEnabled &&
                   m->focusIndex >= 0;
        });
    }
    void ReachMainMenu() {
        WaitFor("main menu", [] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageMainMenu && m->menuInputEnabled && m->focusIndex >= 0;
        });
    }
    // Begins a rename of the focused pilot from the keyboard and waits until it runs.
    void KeysUntilRenaming(std::vector<uint32_t> keys) {
        Do("keys to rename", [keys] {
            for (uint32_t k : keys) Press(k);
        });
        WaitFor("renaming", [] { return Menu() && Menu()->renaming == 1; });
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    uint32_t notBefore_ = 0;
    std::function<void(uint32_t)> poll_;
};

TEST_F(MenuFlowTest, TheStartUpLandsOnThePilotsPageWithEveryPieceInPlace) {
    ReachPilotsPage();
    Do("look", [] {
        Shot("pilots");
        MenuScreen* m = Menu();
        EXPECT_EQ(Focused(), "BUTTON1");
        for (int i = 1; i <= ProfileSlotCount; ++i) {
            for (const std::string& name : {"BUTTON" + std::to_string(i), "PLAYER" + std::to_string(i) + "MONEY",
                                            "PLAYER" + std::to_string(i) + "DATE"}) {
                const ScriptActor* a = m->FindObject(name.c_str());
                ASSERT_NE(a, nullptr) << name;
                EXPECT_NE(a->sprite, nullptr) << name;
                EXPECT_NE(a->textSprite, nullptr) << name << " shows no text";
            }
        }
        EXPECT_EQ(m->FindObject(("BUTTON" + std::to_string(ProfileSlotCount + 1)).c_str()), nullptr);
        for (const char* name : {"BUTTONREN", "BUTTONDEL", "BUTTONNEXT", "KEYBOARD"}) {
            const ScriptActor* a = m->FindObject(name);
            ASSERT_NE(a, nullptr) << name;
            EXPECT_NE(a->sprite, nullptr) << name;
        }
        // The edit buttons stand beside the current pilot, the keyboard is wide enough for its keys.
        const Sprite* slot = m->FindObject("BUTTON1")->sprite;
        EXPECT_EQ(m->FindObject("BUTTONREN")->sprite->y, slot->y - 2);
        EXPECT_EQ(m->FindObject("BUTTONDEL")->sprite->y, slot->y + 17);
        EXPECT_GE(m->FindObject("KEYBOARD")->sprite->width, 240);
        EXPECT_GE(m->FindObject("KEYBOARD")->sprite->height, 72);
        EXPECT_EQ(m->FindObject("YES"), nullptr);
        EXPECT_GT(m->layout.Menu3DWidth, 0);
        EXPECT_EQ(SaveBytes().size(), 1880u);
        EXPECT_EQ(SavedName(0), "<EMPTY");
    });
    Run();
}

TEST_F(MenuFlowTest, APilotIsChosenAndNamedOnTheKeyboardGridAndByMultiTap) {
    ReachPilotsPage();
    Do("down to the second pilot", [] { Press(kVkDown); });
    WaitFor("second pilot", [] { return TheGame->currentProfile == 1; });
    Do("check", [] {
        EXPECT_EQ(Focused(), "BUTTON2");
        const MenuScreen* m = Menu();
        EXPECT_EQ(m->FindObject("BUTTONREN")->sprite->y, m->FindObject("BUTTON2")->sprite->y - 2);
    });
    // An empty slot cannot go on: the action key starts naming it.
    KeysUntilRenaming({kVkReturn});
    Do("grid: up from '<' is L, left is K, then multi-tap 6 6 for N", [] {
        EXPECT_STREQ(Name(1), "");
        EXPECT_EQ(Menu()->keyIndex, 27);
        Press(kVkUp);
        Press(kVkReturn);
        Press(kVkLeft);
        Press(kVkReturn);
        Press('6');
        Press('6');
    });
    Do("a second later 6 starts a new letter", [] { EXPECT_STREQ(Name(1), "LKN"); });
    Then("wait a second", [start = uint32_t{0}]() mutable {
        const uint32_t now = host::TickCount();
        if (!start) start = now;
        return now - start > 1100;
    });
    Do("6 again, then back", [] {
        Press('6');
        Press(kVkEscape);
        Press('8');
    });
    Do("to the end key and press it", [] {
        Shot("naming");
        EXPECT_STREQ(Name(1), "LKNT");
        Press(kVkDown);  // K (17) down to the space (26)
        Press(kVkRight);
        Press(kVkRight);
        Press(kVkReturn);
    });
    WaitFor("rename ended", [] { return Menu()->renaming == 0; });
    Do("saved", [] {
        EXPECT_STREQ(Name(1), "LKNT");
        EXPECT_EQ(SavedName(1), "LKNT");
        EXPECT_EQ(SavedName(0), "<EMPTY");
        EXPECT_EQ(Menu()->profilePageMode, 0);
        EXPECT_EQ(Focused(), "BUTTON2");
        EXPECT_EQ(Menu()->FindObject("KEYBOARD")->alpha.Integer(), 16);
    });
    Run();
}

TEST_F(MenuFlowTest, TapsOnTheKeyboardNameAPilotAndTheEditButtonsRenameAndDeleteIt) {
    ReachPilotsPage();
    // Q W then the end key, by pen.
    Do("tap Q", [] {
        const Sprite* k = Menu()->FindObject("KEYBOARD")->sprite;
        Tap(k->x + 5, k->y + 5);
    });
    WaitFor("renaming", [] { return Menu()->renaming == 1; });
    Do("tap W and the end key", [] {
        const Sprite* k = Menu()->FindObject("KEYBOARD")->sprite;
        Tap(k->x + 24 + 5, k->y + 5);
        Tap(k->x + 24 * 9 + 5, k->y + 60);
    });
    WaitFor("named", [] { return Menu()->renaming == 0; });
    Do("saved; left lights Edit, the action key renames", [] {
        EXPECT_EQ(SavedName(0), "QW");
        Press(kVkLeft);
    });
    KeysUntilRenaming({kVkReturn});
    Do("append by the letter key, end by tapping the pilot", [] {
        EXPECT_EQ(Menu()->profilePageMode, -1);
        Press('E');
        Press('R');
        TapElement("BUTTON2");
    });
    WaitFor("rename ended", [] { return Menu()->renaming == 0; });
    Do("renamed; ask to delete and keep", [] {
        EXPECT_EQ(SavedName(0), "QWER");
        EXPECT_EQ(TheGame->currentProfile, 0);
        TapElement("BUTTONDEL");
    });
    WaitFor("question", [] { return Menu()->FindObject("NO") != nullptr && Menu()->profilePageMode == -2; });
    Do("no", [] {
        Shot("delete");
        EXPECT_NE(Menu()->FindObject("YES"), nullptr);
        EXPECT_NE(Menu()->FindObject("SUREBOX"), nullptr);
        EXPECT_EQ(Menu()->FindObject("NO")->sprite->frame, 1);
        Press(kVkReturn);
    });
    WaitFor("question gone", [] { return Menu()->FindObject("NO") == nullptr; });
    Do("kept; ask again by keys", [] {
        EXPECT_STREQ(Name(0), "QWER");
        EXPECT_EQ(Menu()->FindObject("SUREBOX"), nullptr);
        EXPECT_EQ(Menu()->profilePageMode, 0);
        Press(kVkLeft);
        Press(kVkDown);
        Press(kVkReturn);
    });
    WaitFor("question", [] { return Menu()->FindObject("YES") != nullptr; });
    Do("yes", [] {
        Press(kVkRight);
        Press(kVkReturn);
    });
    WaitFor("question gone", [] { return Menu()->FindObject("YES") == nullptr; });
    Do("deleted and saved", [] {
        EXPECT_STREQ(Name(0), "<EMPTY");
        EXPECT_EQ(SavedName(0), "<EMPTY");
        EXPECT_EQ(Menu()->profilePageMode, 0);
        ASSERT_NE(Menu()->FindObject("BUTTON1")->textSprite, nullptr);
    });
    Run();
}

TEST_F(MenuFlowTest, TheMainMenuIsReachedAndTheBottomTapGoesBackToThePilots) {
    ReachPilotsPage();
    Do("name the pilot by keys", [] {
        Press(kVkReturn);
    });
    WaitFor("renaming", [] { return Menu()->renaming == 1; });
    Do("type A and end", [] {
        Press('A');
        Press(kVkRight);  // '<' to '.'
        Press(kVkReturn);
    });
    WaitFor("named", [] { return Menu()->renaming == 0; });
    Do("go on", [] {
        EXPECT_STREQ(Name(0), "A");
        Press(kVkReturn);
    });
    ReachMainMenu();
    Do("look", [] {
        Shot("main");
        MenuScreen* m = Menu();
        EXPECT_TRUE(m->IsScriptFile("menu/main.cut") || m->IsScriptFile("menu\\main.cut"));
        EXPECT_EQ(Focused(), "BUTTON1");
        EXPECT_EQ(m->hintIndex, 1);
        EXPECT_NE(m->hintSprite, nullptr);
        const ScriptActor* name = m->FindObject("CAREERNAME");
        ASSERT_NE(name, nullptr);
        EXPECT_NE(name->textSprite, nullptr);
        for (const char* b : {"BUTTON1", "BUTTON2", "BUTTON3", "BUTTON4", "BUTTON5", "BUTTON6", "BUTTONSETTINGS"}) {
            const ScriptActor* a = m->FindObject(b);
            ASSERT_NE(a, nullptr) << b;
            EXPECT_TRUE(a->IsWidget()) << b;
            EXPECT_GE(a->sprite->width, 42) << b;
        }
        // Nothing may lie in the zone whose tap goes back to the pilots.
        const int32_t w = m->display->width, h = m->display->height;
        for (int32_t i = 0; i < m->actors.Count(); ++i) {
            ScriptScreen::HitBox box;
            const std::string name = m->actors[i]->objectName;
            if (name == "BACKGROUND" || !ScriptScreen::ActorHitBox(m->actors[i], box) || box.width <= 2) continue;
            const bool inZone = box.top + box.height > h * 9 / 10 && box.left < w * 3 / 4 && box.left + box.width > w / 4;
            EXPECT_FALSE(inZone) << m->actors[i]->objectName;
        }
        Press(kVkDown);
    });
    Do("the second button and its hint", [] {
        EXPECT_EQ(Focused(), "BUTTON2");
        EXPECT_EQ(Menu()->hintIndex, 2);
        Tap(Menu()->display->width / 2, Menu()->display->height - 3);
    });
    ReachPilotsPage();
    Do("back on the pilots page; the pen goes on by the next arrow", [] {
        EXPECT_STREQ(Name(0), "A");
        EXPECT_EQ(SavedName(0), "A");
        EXPECT_EQ(Focused(), "BUTTON1");
        TapElement("BUTTONNEXT");
    });
    ReachMainMenu();
    Run();
}

}  // namespace
