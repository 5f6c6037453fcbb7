/*
 * Drives the menu screen on the headless host through MenuFixture: each test fills in profiles on
 * TheGame, enters the menu on a page, then advances it with Ticks and feeds key presses, pointer
 * taps or started script sections. The checks read the menu's state (page, focus, rename and
 * delete modes, hint and key-select sprites), TheGame's profiles and selections, and the save game
 * as written, read back through SaveBytes, SavedName and SavedInt. Most tests tick a few times
 * after entry and after each started section before they check.
 */
#include "game/frontend/menu_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/graphics2d/sprite.h"
#include "engine/screens/game_key.h"
#include "host/headless/headless.h"
#include "tests/game/frontend/menu_test_support.h"

namespace {

namespace hl = host::headless;
using menu_test::MenuFixture;

class MenuScreenTest : public MenuFixture {};

TEST_F(MenuScreenTest, StartUpLandsOnTheProfilesPageWithTheCurrentProfileFocused) {
    std::strcpy(TheGame->profiles[0].name, "ADA");
    TheGame->profiles[0].money = 12345678;
    // Every ship is marked loaded before entry so the check after it can see entry clear each
    // flag.
    for (int32_t& loaded : TheGame->shipLoadedFlags) loaded = 1;
    EnterMenu();
    ASSERT_EQ(CurrentScreen, menu);
    // Ships load afresh after every entry.
    for (int32_t loaded : TheGame->shipLoadedFlags) EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(menu->IsScriptFile("menu\\login.cut"));
    Ticks(3);
    EXPECT_EQ(TheGame->menuPage, kPageProfiles);
    EXPECT_EQ(menu->menuInputEnabled, 1);
    EXPECT_EQ(FocusedName(), "BUTTON1");
    EXPECT_EQ(menu->profiles.focusedProfileElement, menu->focusIndex);
    // The money was capped before the page wrote the save game.
    EXPECT_EQ(TheGame->profiles[0].money, 9999999);
    const auto save = SaveBytes();
    // The save is 1880 bytes; slot 0's name reads back as ADA and the int at offset 38 holds the
    // capped money, 12345678 cut to 9999999.
    ASSERT_EQ(save.size(), 1880u);
    EXPECT_EQ(SavedName(save, 0), "ADA");
    EXPECT_EQ(SavedInt(save, 38), 9999999);
    // The slot's texts went into its elements.
    const ScriptActor* money = menu->FindObject("PLAYER1MONEY");
    ASSERT_NE(money, nullptr);
    EXPECT_NE(money->textSprite, nullptr);
    // The edit buttons sit beside the current profile's button.
    EXPECT_EQ(menu->FindObject("BUTTONREN")->y.Integer(), 30 - 2);
    EXPECT_EQ(menu->FindObject("BUTTONDEL")->y.Integer(), 30 + 17);
}

TEST_F(MenuScreenTest, ConfirmingAnEmptyProfileStartsNamingOnTheKeyboardGrid) {
    EnterMenu();
    Ticks(3);
    // Return on a profile with no name clears the button text at once; the keyboard and cursor
    // sprites exist two ticks later, with the selection on the delete key.
    Press(kGameKeyReturn);
    EXPECT_STREQ(ButtonText(), "");
    Ticks(2);
    ASSERT_EQ(menu->profiles.renaming, 1);
    EXPECT_EQ(menu->profiles.keyIndex, name_entry::kDeleteKey);
    ASSERT_NE(menu->profiles.keySelectSprite, nullptr);
    ASSERT_NE(menu->profiles.cursorSprite, nullptr);
    // '<' up to 'L', type it; left to 'K', type it; down-left walk to 'Z'.
    Press(kGameKeyUp);
    // Up from the delete key lands on index 18, which types L; Left then types K, Down reaches the
    // space at 26, and Left from it types M, which is index 25.
    EXPECT_EQ(menu->profiles.keyIndex, 18);
    Press(kGameKeyReturn);
    Press(kGameKeyLeft);
    Press(kGameKeyReturn);
    Press(kGameKeyDown);
    EXPECT_EQ(menu->profiles.keyIndex, 26);  // the space
    Press(kGameKeyLeft);
    Press(kGameKeyReturn);  // 'M'
    EXPECT_STREQ(ButtonText(), "LKM");
    // The select sprite sits on the key, counted from the keyboard's corner.
    EXPECT_EQ(menu->profiles.keySelectSprite->x, -1 + 24 * 6);
    EXPECT_EQ(menu->profiles.keySelectSprite->y, 199 + 48);
    Press(kGameKeyRight);
    Press(kGameKeyRight);
    // Two steps right from M reach the delete key, which removes the last letter.
    Press(kGameKeyReturn);  // '<' deletes
    EXPECT_STREQ(ButtonText(), "LK");
    Press(kGameKeyApp4);
    EXPECT_EQ(menu->profiles.renaming, 0);
    EXPECT_EQ(menu->profiles.keySelectSprite, nullptr);
    EXPECT_EQ(SavedName(SaveBytes(), 0), "LK");
    EXPECT_EQ(FocusedName(), "BUTTON1");
}

TEST_F(MenuScreenTest, MultiTapKeysTypeWhileRenaming) {
    std::strcpy(TheGame->profiles[0].name, "ADA");
    EnterMenu();
    Ticks(3);
    menu->StartScript("ONBUTTONREN");
    Ticks(2);
    ASSERT_EQ(menu->profiles.renaming, 1);
    // Digit keys reach the page as keys the keyboard walk does not take.
    auto tap = [&](int32_t vk, uint32_t after) {
        hl::Advance(after);
        Press(20, vk);
    };
    // Three 2s 300 apart cycle A, B, C on one letter, giving ADAC; a 2 after 1200 starts a new
    // letter, A. After escape, a 2 only 100 later still starts a new A in place of the deleted
    // one, and two 7s 1500 and 1200 apart each type P.
    tap('2', 10);
    tap('2', 300);
    tap('2', 300);
    EXPECT_STREQ(ButtonText(), "ADAC");
    tap('2', 1200);
    EXPECT_STREQ(ButtonText(), "ADACA");
    Press(kGameKeyEscape, 0x1B);  // escape deletes the last letter and ends the tapped one
    tap('2', 100);
    EXPECT_STREQ(ButtonText(), "ADACA");
    tap('7', 1500);
    tap('7', 1200);
    EXPECT_STREQ(ButtonText(), "ADACAPP");
}

TEST_F(MenuScreenTest, TapsOnTheKeyboardTypeAndEndTheName) {
    std::strcpy(TheGame->profiles[0].name, "<EMPTY");
    EnterMenu();
    Ticks(3);
    // A tap on the keyboard empties the free slot's name and starts the naming.
    Tap(2, 202);  // 'Q'
    EXPECT_STREQ(ButtonText(), "Q");
    Ticks(2);
    ASSERT_EQ(menu->profiles.renaming, 1);
    // Rows are 30 apart from y 200 and the second row starts 12 to the right, so x 12 is A and x
    // 11 misses it; the miss types nothing and leaves the selection on M, index 25.
    Tap(12 + 24 * 0 + 2, 200 + 30);  // 'A'
    Tap(24 * 6 + 2, 200 + 60);       // 'M'
    Tap(11, 200 + 30);               // the gap left of the second row
    EXPECT_STREQ(ButtonText(), "QAM");
    EXPECT_EQ(menu->profiles.keyIndex, 25);
    // The . key in column 9 of the third row ends the naming and saves the name.
    Tap(24 * 9 + 2, 200 + 60);  // '.'
    EXPECT_EQ(menu->profiles.renaming, 0);
    EXPECT_EQ(SavedName(SaveBytes(), 0), "QAM");
}

TEST_F(MenuScreenTest, TheCheatNameUnlocksEverythingWhenTheRenameEnds) {
    EnterMenu();
    Ticks(3);
    menu->StartScript("ONBUTTONREN");
    Ticks(2);
    // The name is written straight into the profile while the rename is open, so ending it with
    // App4 sees ZUMBOK: the profile gets money 1000000, tracks 0 to 23 and ships 1 to 6 unlocked.
    std::strcpy(TheGame->profiles[0].name, "ZUMBOK");
    Press(kGameKeyApp4);
    const Profile& p = TheGame->profiles[0];
    EXPECT_EQ(p.money, 1000000);
    for (int t = 0; t < 24; ++t) EXPECT_EQ(p.tracksUnlocked[t], 1);
    for (int s = 1; s <= 6; ++s) EXPECT_EQ(p.shipsUnlocked[s], 1);
}

TEST_F(MenuScreenTest, DeletingAProfileAsksFirstAndResetsItFromTheSetup) {
    std::strcpy(TheGame->profiles[0].name, "ADA");
    std::strcpy(TheGame->profiles[1].name, "BOB");
    TheGame->profiles[1].money = 777;
    TheGame->profiles[1].freeRaceTrack = 9;
    EnterMenu();
    Ticks(3);
    // Down moves the current profile at once, and the selections are then not taken from a
    // profile.
    Press(kGameKeyDown);
    EXPECT_EQ(TheGame->currentProfile, 1);
    EXPECT_FALSE(TheGame->selectionsFromProfile);
    EXPECT_EQ(FocusedName(), "BUTTON2");
    // Left enters edit mode -1 with rename highlighted; Down moves to delete and Return asks, mode
    // -2, with NO highlighted as frame 1.
    Press(kGameKeyLeft);
    EXPECT_EQ(menu->profiles.profilePageMode, -1);
    Press(kGameKeyDown);  // the highlight moves from rename to delete
    Press(kGameKeyReturn);
    Ticks(2);
    EXPECT_EQ(menu->profiles.profilePageMode, -2);
    ASSERT_NE(menu->FindObject("NO"), nullptr);
    EXPECT_EQ(menu->FindObject("NO")->sprite->frame, 1);
    // Taps elsewhere do nothing while the question stands.
    TapElement("BUTTON1");
    EXPECT_EQ(menu->profiles.profilePageMode, -2);
    // No keeps the profile.
    Press(kGameKeyReturn);
    Ticks(2);
    EXPECT_EQ(menu->profiles.profilePageMode, 0);
    EXPECT_STREQ(TheGame->profiles[1].name, "BOB");
    EXPECT_EQ(menu->FindObject("NO"), nullptr);

    // Again, and yes this time.
    TheGame->LoadProfile(0);  // the loaded selections are profile 1's no more
    TheGame->selectionsFromProfile = true;
    Press(kGameKeyLeft);
    Press(kGameKeyDown);
    Press(kGameKeyReturn);
    Ticks(2);
    Press(kGameKeyRight);
    EXPECT_EQ(menu->FindObject("YES")->sprite->frame, 1);
    Press(kGameKeyReturn);
    const Profile& p = TheGame->profiles[1];
    // The reset profile takes the values read from race/setup.txt; the next test removes that file
    // and the reset never happens.
    EXPECT_STREQ(p.name, "<EMPTY");
    EXPECT_EQ(p.money, 2500);
    EXPECT_EQ(p.year, 2031);
    EXPECT_EQ(p.season, 2);
    EXPECT_EQ(menu->profiles.profilePageMode, 0);
    const auto save = SaveBytes();
    EXPECT_EQ(SavedName(save, 1), "<EMPTY");
    // Profile 0's selections stayed with profile 0.
    EXPECT_EQ(SavedInt(save, 218 + 182), 1);
    EXPECT_EQ(SavedName(save, 0), "ADA");
}

TEST_F(MenuScreenTest, ADeleteWithoutASetupFileKeepsAsking) {
    // With race/setup.txt removed, YES leaves the question standing and the profile unchanged.
    std::remove((hl::ProgramFolderPath() + "race/setup.txt").c_str());
    std::strcpy(TheGame->profiles[0].name, "ADA");
    EnterMenu();
    Ticks(3);
    menu->StartScript("ONBUTTONDEL");
    Ticks(2);
    ASSERT_EQ(menu->profiles.profilePageMode, -2);
    TapElement("YES");
    EXPECT_EQ(menu->profiles.profilePageMode, -2);
    EXPECT_STREQ(TheGame->profiles[0].name, "ADA");
}

TEST_F(MenuScreenTest, GoingToTheMainMenuAndBackThroughTheRaceScreen) {
    std::strcpy(TheGame->profiles[0].name, "ADA");
    std::strcpy(TheGame->profiles[1].name, "EVE");
    TheGame->profiles[1].careerTrack = 5;
    EnterMenu();
    Ticks(3);
    // A tap on the second profile, then a second tap on it, goes on.
    TapElement("BUTTON2", 50, 5);
    EXPECT_EQ(TheGame->currentProfile, 1);
    TapElement("BUTTON2", 50, 5);
    EXPECT_EQ(menu->profiles.profilePageMode, 1);
    EXPECT_STREQ(TheGame->playerName, "EVE");
    EXPECT_EQ(TheGame->currentTrack, 5);
    Ticks(4);
    EXPECT_TRUE(menu->IsScriptFile("menu/main.cut"));
    EXPECT_EQ(TheGame->menuPage, kPageMainMenu);
    EXPECT_EQ(FocusedName(), "BUTTON1");
    ASSERT_NE(menu->hintSprite, nullptr);
    EXPECT_NE(menu->FindObject("CAREERNAME")->textSprite, nullptr);

    // A tap at the bottom edge, half across, goes back to the profiles page; the host clock has
    // advanced at least 660 by the time OnPointer returns.
    const uint32_t before = host::TickCount();
    const int32_t w = display->width, h = display->height;
    Tap(w / 4, h - 1);  // the bounds are strict
    EXPECT_EQ(TheGame->menuPage, kPageMainMenu);
    menu->OnPointer(Screen::kPointerDown, w / 2, h - 1);
    EXPECT_GE(host::TickCount() - before, 660u);
    EXPECT_EQ(CurrentScreen, menu);
    EXPECT_EQ(TheGame->menuPage, kPageProfiles);
    EXPECT_TRUE(menu->IsScriptFile("menu\\login.cut"));
    Ticks(3);
    EXPECT_EQ(FocusedName(), "BUTTON2");
    EXPECT_EQ(SavedName(SaveBytes(), 1), "EVE");
}

TEST_F(MenuScreenTest, ActivatingARaceModeButtonSetsTheModeAtOnce) {
    TheGame->profiles[0].careerTrack = 6;
    EnterMenu(kPageMainMenu);
    Ticks(3);
    // The first tap only focuses BUTTON3 and sets pendingModel 3; the second activates it, setting
    // raceMode 2, remembering button 3 and taking currentTrack 6 from the profile's careerTrack,
    // and the next tick raises WENT3.
    TapElement("BUTTON3", 50, 5);
    EXPECT_EQ(FocusedName(), "BUTTON3");
    EXPECT_EQ(menu->pendingModel, 3);
    EXPECT_EQ(TheGame->raceMode, 0);
    TapElement("BUTTON3", 50, 5);
    EXPECT_EQ(TheGame->raceMode, 2);
    EXPECT_EQ(TheGame->mainMenuButton, 3);
    EXPECT_EQ(TheGame->currentTrack, 6);
    Ticks(1);
    EXPECT_EQ(menu->TakeEvent("WENT3"), 1);
}

TEST_F(MenuScreenTest, TheRememberedButtonHasTheFocusAndItsHint) {
    TheGame->mainMenuButton = 3;
    EnterMenu(kPageMainMenu);
    Ticks(3);
    EXPECT_EQ(FocusedName(), "BUTTON3");
    // The hint index follows the remembered button; its one-line hint is under 40 wide and gives
    // the line height for the wrap check below.
    EXPECT_EQ(menu->hintIndex, 3);
    ASSERT_NE(menu->hintSprite, nullptr);
    const int32_t oneLine = menu->hintSprite->height;
    EXPECT_LT(menu->hintSprite->width, 40);
    // A long one wraps at 14/16 of the frame width.
    menu->ShowHint(1);
    ASSERT_NE(menu->hintSprite, nullptr);
    // On a 240-wide frame the wrap width is 210, so the long hint must be between 171 and 210
    // wide.
    EXPECT_LE(menu->hintSprite->width, display->width * 14 / 16);
    EXPECT_GT(menu->hintSprite->width, display->width * 14 / 16 - 40);
    EXPECT_GE(menu->hintSprite->height, 2 * oneLine);
    // A hint index without a text shows an empty one; other pages show none.
    menu->ShowHint(6);
    TheGame->menuPage = kPageCredits;
    menu->ShowHint(1);
    EXPECT_EQ(menu->hintSprite, nullptr);
}

TEST_F(MenuScreenTest, AHeldKeyRepeatsOnThe21stUpdateThenEvery11) {
    std::strcpy(TheGame->profiles[0].name, "ADA");
    std::strcpy(TheGame->profiles[1].name, "BOB");
    std::strcpy(TheGame->profiles[2].name, "CY");
    EnterMenu();
    Ticks(3);
    // The press moves to profile 1 at once; 20 ticks later it has not moved, the 21st moves to 2,
    // 10 more hold and the 11th moves to 3, or wraps to 0 when there are three slots.
    menu->OnKey(Screen::kKeyDown, kGameKeyDown, 0x28);
    EXPECT_EQ(TheGame->currentProfile, 1);
    Ticks(20);
    EXPECT_EQ(TheGame->currentProfile, 1);
    Ticks(1);
    EXPECT_EQ(TheGame->currentProfile, 2);
    Ticks(10);
    EXPECT_EQ(TheGame->currentProfile, 2);
    Ticks(1);
    EXPECT_EQ(TheGame->currentProfile, ProfileSlotCount == 4 ? 3 : 0);
    menu->OnKey(Screen::kKeyUp, kGameKeyDown, 0x28);
    const int32_t held = TheGame->currentProfile;
    Ticks(40);
    EXPECT_EQ(TheGame->currentProfile, held);
}

TEST_F(MenuScreenTest, AScriptLoadTakesTheMenusOwnSpritesAlong) {
    std::strcpy(TheGame->profiles[0].name, "ADA");
    EnterMenu();
    Ticks(3);
    menu->StartScript("ONBUTTONREN");
    Ticks(2);
    ASSERT_NE(menu->profiles.cursorSprite, nullptr);
    // A load clears the layer; ending the rename afterwards must not touch the freed sprites.
    menu->LoadScript("menu/login.cut");
    EXPECT_EQ(menu->profiles.cursorSprite, nullptr);
    EXPECT_EQ(menu->profiles.nameFieldSprite, nullptr);
    EXPECT_EQ(menu->profiles.keySelectSprite, nullptr);
    menu->EndRename();
    EXPECT_EQ(menu->profiles.renaming, 0);
}

TEST_F(MenuScreenTest, ATapBeyondTheRightEdgeActsNearIt) {
    EnterMenu(kPageMainMenu);
    Ticks(3);
    // x is taken by reference and clamped: on a 240-wide frame, 270 becomes 220, 20 inside the
    // edge.
    int32_t x = display->width + 30;
    menu->HandleCommonPointer(Screen::kPointerMove, x, 10);
    EXPECT_EQ(x, display->width - 20);
}

}  // namespace
