// The pilots page and the main menu on the generated data set, driven through the real program
// body on the headless host with keys and taps as the device sends them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "host/headless/headless.h"
#include "support/player.h"

namespace {

using namespace play;

// Reads a pilot's name back from the save rather than from memory. Each profile is a fixed-size
// block of the save, so profile 1 starts at byte 218. The name is the bytes up to the first zero,
// and at most 30 of them are read. A save too short to hold those 30 bytes gives "(no save)", so a
// missing save fails the comparison instead of reading past the end.
std::string SavedName(int32_t profile) {
    const std::vector<uint8_t> bytes = SaveGame().bytes;
    const size_t at = static_cast<size_t>(profile) * 218;
    if (bytes.size() < at + 30) return "(no save)";
    return std::string(reinterpret_cast<const char*>(&bytes[at]), strnlen(reinterpret_cast<const char*>(&bytes[at]), 30));
}

// The name as the game holds it in memory. Tests compare it with SavedName to show that a change
// was also written to the save.
const char* ProfileName(int32_t profile) { return TheGame->profiles[profile].name; }

// With VORN_MENU_SHOTS set to a folder, the screen is kept there as a PNG to look at.

class MenuFlowTest : public Player {
protected:
    // The Do, WaitFor and Then calls made before this are carried out here. The expectation fails
    // the test when Player::Run returns anything but 0 within the limit.
    void Run(uint32_t timeLimit = 60000) { EXPECT_EQ(Player::Run(timeLimit), 0); }

    // The pilots page has started and takes input.
    void ReachPilotsPage() {
        // Menu() is checked first because no menu screen may exist yet. The page is only counted
        // as reached once login.cut is loaded, input is on and a slot has focus, so keys sent
        // earlier cannot be lost.
        WaitFor("pilots page", [] {
            MenuScreen* m = Menu();
            return m && TheGame->menuPage == kPageProfiles && m->IsScriptFile("menu\\login.cut") && m->menuInputEnabled &&
                   m->focusIndex >= 0;
        });
    }
    // Waits until the main menu page is showing.
    void ReachMainMenu() { WaitForPage("main menu", kPageMainMenu); }
    // Begins a rename of the focused pilot from the keyboard and waits until it runs.
    void KeysUntilRenaming(std::vector<uint32_t> keys) {
        // The keys are captured by value because the step runs later, inside Run, after the
        // parameter is gone.
        Do("keys to rename", [keys] {
            for (uint32_t k : keys) Press(k);
        });
        // The rename is awaited as a separate step, so the next step starts only once the keys
        // have taken effect.
        WaitFor("renaming", [] { return Menu() && Menu()->profiles.renaming == 1; });
    }
};

// Checks that every slot and edit element exists and is drawn when the program first starts.
TEST_F(MenuFlowTest, TheStartUpLandsOnThePilotsPageWithEveryPieceInPlace) {
    ReachPilotsPage();
    Do("look", [] {
        MenuShot("pilots");
        MenuScreen* m = Menu();
        EXPECT_EQ(Focused(), "BUTTON1");
        // Each pilot slot needs its button, money and date actors, each with a sprite and a text
        // sprite.
        for (int i = 1; i <= ProfileSlotCount; ++i) {
            for (const std::string& name : {"BUTTON" + std::to_string(i), "PLAYER" + std::to_string(i) + "MONEY",
                                            "PLAYER" + std::to_string(i) + "DATE"}) {
                const ScriptActor* a = m->FindObject(name.c_str());
                ASSERT_NE(a, nullptr) << name;
                EXPECT_NE(a->sprite, nullptr) << name;
                EXPECT_NE(a->textSprite, nullptr) << name << " shows no text";
            }
        }
        // There must be no button past the last slot.
        EXPECT_EQ(m->FindObject(("BUTTON" + std::to_string(ProfileSlotCount + 1)).c_str()), nullptr);
        for (const char* name : {"BUTTONREN", "BUTTONDEL", "BUTTONNEXT", "KEYBOARD"}) {
            const ScriptActor* a = m->FindObject(name);
            ASSERT_NE(a, nullptr) << name;
            EXPECT_NE(a->sprite, nullptr) << name;
        }
        // The edit buttons stand beside the current pilot, the keyboard is wide enough for its keys.
        const Sprite* slot = m->FindObject("BUTTON1")->sprite;
        // The rename button sits 2 pixels above the focused slot's top and the delete button 17
        // below it. The next test checks that they move with the focus.
        EXPECT_EQ(m->FindObject("BUTTONREN")->sprite->y, slot->y - 2);
        EXPECT_EQ(m->FindObject("BUTTONDEL")->sprite->y, slot->y + 17);
        EXPECT_GE(m->FindObject("KEYBOARD")->sprite->width, 240);
        EXPECT_GE(m->FindObject("KEYBOARD")->sprite->height, 72);
        // No delete question is open at the start.
        EXPECT_EQ(m->FindObject("YES"), nullptr);
        EXPECT_GT(m->layout.Menu3DWidth, 0);
        // A save of this size already exists at the start, and the first pilot in it is named
        // "<EMPTY".
        EXPECT_EQ(SaveGame().bytes.size(), 1880u);
        EXPECT_EQ(SavedName(0), "<EMPTY");
    });
    Run();
}

TEST_F(MenuFlowTest, APilotIsChosenAndNamedOnTheKeyboardGridAndByMultiTap) {
    ReachPilotsPage();
    // Profiles are counted from zero, so the second pilot is currentProfile 1.
    Do("down to the second pilot", [] { Press(kVkDown); });
    WaitFor("second pilot", [] { return TheGame->currentProfile == 1; });
    Do("check", [] {
        EXPECT_EQ(Focused(), "BUTTON2");
        const MenuScreen* m = Menu();
        EXPECT_EQ(m->FindObject("BUTTONREN")->sprite->y, m->FindObject("BUTTON2")->sprite->y - 2);
    });
    // An empty slot cannot go on: the action key starts naming it.
    KeysUntilRenaming({kVkReturn});
    // Renaming starts with the keyboard highlight on key 27. Up and Return type L, Left and Return
    // type K, and two presses of '6' in quick succession give one letter, N.
    Do("grid: up from '<' is L, left is K, then multi-tap 6 6 for N", [] {
        EXPECT_STREQ(ProfileName(1), "");
        EXPECT_EQ(Menu()->profiles.keyIndex, 27);
        Press(kVkUp);
        Press(kVkReturn);
        Press(kVkLeft);
        Press(kVkReturn);
        Press('6');
        Press('6');
    });
    Do("a second later 6 starts a new letter", [] { EXPECT_STREQ(ProfileName(1), "LKN"); });
    // The lambda is polled until it returns true. Being mutable, it keeps start between calls: the
    // first call records the tick count and later calls wait until more than 1100 have passed, so
    // the next '6' starts a new letter.
    Then("wait a second", [start = uint32_t{0}]() mutable {
        const uint32_t now = host::TickCount();
        if (!start) start = now;
        return now - start > 1100;
    });
    // The '6' adds a new letter, Escape removes it again, and '8' adds the T that the next step
    // expects in "LKNT".
    Do("6 again, then back", [] {
        Press('6');
        Press(kVkEscape);
        Press('8');
    });
    Do("the letter keys left the highlight on the end key: away and back, then press it", [] {
        MenuShot("naming");
        EXPECT_STREQ(ProfileName(1), "LKNT");
        // After letter keys the highlight is on key 28. Down and then Up brings it back to the
        // same key, and Return there ends the rename.
        EXPECT_EQ(Menu()->profiles.keyIndex, 28);
        Press(kVkDown);  // '.' (28) down to P (9)
        Press(kVkUp);
        Press(kVkReturn);
    });
    WaitFor("rename ended", [] { return Menu()->profiles.renaming == 0; });
    // Only slot 1 is written; slot 0 in the save stays "<EMPTY". Focus returns to the renamed
    // pilot, and the keyboard's alpha drops to 16.
    Do("saved", [] {
        EXPECT_STREQ(ProfileName(1), "LKNT");
        EXPECT_EQ(SavedName(1), "LKNT");
        EXPECT_EQ(SavedName(0), "<EMPTY");
        EXPECT_EQ(Menu()->profiles.profilePageMode, 0);
        EXPECT_EQ(Focused(), "BUTTON2");
        EXPECT_EQ(Menu()->FindObject("KEYBOARD")->alpha.Integer(), 16);
    });
    Run();
}

TEST_F(MenuFlowTest, TapsOnTheKeyboardNameAPilotAndTheEditButtonsRenameAndDeleteIt) {
    ReachPilotsPage();
    // Q W then the end key, by pen.
    Do("tap Q", [] {
        // The point 5 pixels inside the keyboard's top-left corner lands on its first key, Q. On
        // the idle page, tapping a key starts a rename of the current pilot.
        const Sprite* k = Menu()->FindObject("KEYBOARD")->sprite;
        Tap(k->x + 5, k->y + 5);
    });
    WaitFor("renaming", [] { return Menu()->profiles.renaming == 1; });
    Do("tap W and the end key", [] {
        const Sprite* k = Menu()->FindObject("KEYBOARD")->sprite;
        // Keys are 24 pixels apart, so x+29 is the second key, W. The point at x+221 and y+60 is
        // the end key in the keyboard's last row.
        Tap(k->x + 24 + 5, k->y + 5);
        Tap(k->x + 24 * 9 + 5, k->y + 60);
    });
    WaitFor("named", [] { return Menu()->profiles.renaming == 0; });
    Do("saved; left lights Edit, the action key renames", [] {
        EXPECT_EQ(SavedName(0), "QW");
        Press(kVkLeft);
    });
    KeysUntilRenaming({kVkReturn});
    Do("append by the letter key, end by tapping the pilot", [] {
        // A rename started from the Edit button runs with profilePageMode -1. Letters are appended
        // to "QW", and tapping the other pilot ends the rename without moving the current pilot,
        // which stays 0.
        EXPECT_EQ(Menu()->profiles.profilePageMode, -1);
        Press('E');
        Press('R');
        TapElement("BUTTON2");
    });
    WaitFor("rename ended", [] { return Menu()->profiles.renaming == 0; });
    Do("renamed; ask to delete and keep", [] {
        EXPECT_EQ(SavedName(0), "QWER");
        EXPECT_EQ(TheGame->currentProfile, 0);
        TapElement("BUTTONDEL");
    });
    // Waits for the delete question: the NO element exists and profilePageMode is -2.
    WaitFor("question", [] { return Menu()->FindObject("NO") != nullptr && Menu()->profiles.profilePageMode == -2; });
    Do("no", [] {
        MenuShot("delete");
        EXPECT_NE(Menu()->FindObject("YES"), nullptr);
        EXPECT_NE(Menu()->FindObject("SUREBOX"), nullptr);
        // The question opens with NO on frame 1. Return then keeps the pilot, as the next step
        // checks.
        EXPECT_EQ(Menu()->FindObject("NO")->sprite->frame, 1);
        Press(kVkReturn);
    });
    WaitFor("question gone", [] { return Menu()->FindObject("NO") == nullptr; });
    Do("kept; ask again by keys", [] {
        EXPECT_STREQ(ProfileName(0), "QWER");
        EXPECT_EQ(Menu()->FindObject("SUREBOX"), nullptr);
        EXPECT_EQ(Menu()->profiles.profilePageMode, 0);
        // From the pilot, Left lights Edit and Down moves to Delete. Return then opens the
        // question again.
        Press(kVkLeft);
        Press(kVkDown);
        Press(kVkReturn);
    });
    WaitFor("question", [] { return Menu()->FindObject("YES") != nullptr; });
    Do("yes", [] {
        // Right moves from NO to YES.
        Press(kVkRight);
        Press(kVkReturn);
    });
    WaitFor("question gone", [] { return Menu()->FindObject("YES") == nullptr; });
    Do("deleted and saved", [] {
        // A deleted pilot is named "<EMPTY" again in memory and in the save, and its slot still
        // shows text.
        EXPECT_STREQ(ProfileName(0), "<EMPTY");
        EXPECT_EQ(SavedName(0), "<EMPTY");
        EXPECT_EQ(Menu()->profiles.profilePageMode, 0);
        ASSERT_NE(Menu()->FindObject("BUTTON1")->textSprite, nullptr);
    });
    Run();
}

TEST_F(MenuFlowTest, TheMainMenuIsReachedAndTheBottomTapGoesBackToThePilots) {
    ReachPilotsPage();
    // On an empty slot, Return starts naming. After the letter 'A' the highlight is on the end
    // key, so the next Return ends the name.
    Do("name the pilot by keys", [] {
        Press(kVkReturn);
    });
    WaitFor("renaming", [] { return Menu()->profiles.renaming == 1; });
    Do("type A and end", [] {
        Press('A');
        Press(kVkReturn);
    });
    WaitFor("named", [] { return Menu()->profiles.renaming == 0; });
    Do("go on", [] {
        EXPECT_STREQ(ProfileName(0), "A");
        // Return on a named pilot goes on to the main menu.
        Press(kVkReturn);
    });
    ReachMainMenu();
    Do("look", [] {
        MenuShot("main");
        MenuScreen* m = Menu();
        // Either path separator is accepted in the script name.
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
        // A tap in the bottom tenth of the screen, across its middle half, goes back to the
        // pilots. For example, on a 240x320 display, any hit box reaching below y 288 that
        // overlaps x 60 to 180 would fail. The background and boxes 2 pixels wide or less are
        // skipped.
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
        // A tap 3 pixels above the bottom edge, at the middle, lands in that zone.
        Tap(Menu()->display->width / 2, Menu()->display->height - 3);
    });
    ReachPilotsPage();
    Do("back on the pilots page; the pen goes on by the next arrow", [] {
        EXPECT_STREQ(ProfileName(0), "A");
        EXPECT_EQ(SavedName(0), "A");
        EXPECT_EQ(Focused(), "BUTTON1");
        // Tapping the next arrow returns to the main menu.
        TapElement("BUTTONNEXT");
    });
    ReachMainMenu();
    Run();
}

TEST_F(MenuFlowTest, ThePenStillWorksAfterThePilotsPageIsLeftWithTheEditButtonsLit) {
    NameFirstPilot("A");
    Do("left lights Edit", [] { Press(kVkLeft); });
    Do("the next arrow goes on from there", [] {
        // Frame 1 of the rename button shows that Left has lit Edit.
        EXPECT_EQ(Menu()->FindObject("BUTTONREN")->sprite->frame, 1);
        TapElement("BUTTONNEXT");
    });
    ReachMainMenu();
    // The first tap only focuses the button and shows its hint; the second tap opens the page.
    Do("a tap focuses a button", [] { TapElement("BUTTON5"); });
    Do("and shows its hint; a second tap takes it", [] {
        EXPECT_EQ(Focused(), "BUTTON5");
        EXPECT_EQ(Menu()->hintIndex, 5);
        TapElement("BUTTON5");
    });
    // The help page must take pen input, with helpInputState 1.
    WaitFor("help page by pen", [] { return OnPage(kPageHelp) && Menu()->helpInputState == 1; });
    Do("its topics take the pen too", [] { TapElement("BUTTON2"); });
    WaitFor("the topic opened", [] { return Menu()->pageNumber == 1 && Menu()->helpInputState == 1; });
    Run();
}

}  // namespace
