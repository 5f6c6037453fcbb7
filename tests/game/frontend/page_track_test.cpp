/*
 * Tests the track choice page, the ship choice page, the menu's 3D view and the track preview by
 * driving the menu like a player. Each test sets profile and game fields, enters a page through
 * the PagesFixture helpers, sends keys, taps or pointer events, and steps ticks or Animate3DView
 * frames. It then checks the menu, the game state and the view. Tests that loop over cases call
 * menu->Leave() and clear CurrentScreen after each case, so the next case enters its page fresh.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/graphics2d/sprite.h"
#include "engine/screens/game_key.h"
#include "game/game_scene.h"
#include "game/game_scene_object.h"
#include "game/ship.h"
#include "game/track.h"
#include "host/headless/headless.h"
#include "tests/game/frontend/menu_pages_support.h"

namespace {

namespace hl = host::headless;
using menu_pages_test::PagesFixture;

// Tests of the track choice page; all setup comes from PagesFixture.
class TrackPage : public PagesFixture {};

// Slot 6 is the last of the six buttons, so the page opens focused on BUTTON6. A text colour of 32
// marks an open track and 14 a locked one. At window start 0 the up arrow is hidden (alpha 0) and
// the down arrow shows (alpha 16).
TEST_F(TrackPage, FreeListShowsSixTracksFocusesTheSlotAndScrollsBySix) {
    CurrentProfile().freeTrackSlot = 6;
    TheGame->trackListStart = 0;
    EnterTrackPage(kRaceFree);
    ASSERT_EQ(TheGame->menuPage, kPageTrackChoice);
    EXPECT_EQ(FocusedName(), "BUTTON6");
    // Tracks 1 to 4 are open from the start, 5 and 6 not.
    EXPECT_EQ(TextColourOf("BUTTON1"), 32);
    EXPECT_EQ(TextColourOf("BUTTON5"), 14);
    EXPECT_EQ(menu->FindObject("BUTTONUP")->alpha.Integer(), 0);
    EXPECT_EQ(menu->FindObject("BUTTONDOWN")->alpha.Integer(), 16);
    ASSERT_EQ(menu->view3D.view3DOpen, 1);

    // Down on the last button scrolls to the next six and the focus wraps to the first.
    Press(kGameKeyDown);
    // Scrolling adds six to the page's window and to the stored trackListStart. The first button
    // of window 6 is track 7, which becomes both the current and the free race track.
    EXPECT_EQ(menu->trackPage.listScroll, 6);
    EXPECT_EQ(TheGame->trackListStart, 6);
    EXPECT_EQ(FocusedName(), "BUTTON1");
    EXPECT_EQ(TheGame->currentTrack, 7);
    EXPECT_EQ(TheGame->freeRaceTrack, 7);
    // Up on the first button goes back and selects the window's last track.
    Press(kGameKeyUp);
    // The window goes back to 0, and its sixth button is track 6.
    EXPECT_EQ(menu->trackPage.listScroll, 0);
    EXPECT_EQ(TheGame->currentTrack, 6);
    EXPECT_EQ(FocusedName(), "BUTTON6");
}

// Start 18 is the last window for this list, so the down arrow is hidden. Neither the down key on
// BUTTON6 nor a tap on the arrow moves the window.
TEST_F(TrackPage, LastWindowStopsScrolling) {
    TheGame->trackListStart = 18;
    CurrentProfile().freeTrackSlot = 6;
    EnterTrackPage(kRaceFree);
    EXPECT_EQ(menu->FindObject("BUTTONDOWN")->alpha.Integer(), 0);
    Press(kGameKeyDown);
    EXPECT_EQ(menu->trackPage.listScroll, 18);
    EXPECT_EQ(FocusedName(), "BUTTON6");
    TapElement("BUTTONDOWN");
    EXPECT_EQ(menu->trackPage.listScroll, 18);
    // A stored window start that is no window is held to one.
    TheGame->trackListStart = -6;
    // Update reads the stored start again, so the value held to a window shows up in listScroll.
    menu->Update();
    EXPECT_EQ(menu->trackPage.listScroll, 0);
}

// A pen scroll selects track 7 at once but keeps slot 3 in pendingModel. When the preview swap
// runs after the fly-out, the third button of window 6 is made current: 6 + 3 = track 9.
TEST_F(TrackPage, PenScrollKeepsTheSlotForTheNextPreview) {
    CurrentProfile().freeTrackSlot = 3;
    EnterTrackPage(kRaceFree);
    TapElement("BUTTONDOWN");
    EXPECT_EQ(menu->trackPage.listScroll, 6);
    EXPECT_EQ(TheGame->currentTrack, 7);
    EXPECT_EQ(menu->pendingModel, 3);
    // The swap after the fly-out shows the same button of the new window (track 9).
    Ticks(12);
    EXPECT_EQ(menu->pendingModel, 0);
    EXPECT_EQ(TheGame->currentTrack, 9);
    EXPECT_EQ(menu->trackPreview.previewTrack, 9);
}

// Money is set to the entry fee of season 0, slot 1 plus an offset. At fee minus 1 the button is
// grey and Return stays on the page. At exactly the fee it is still drawn grey, yet Return reaches
// the ship page. At fee plus 1 it is drawn bright.
TEST_F(TrackPage, CareerAvailabilityAroundTheEntryFee) {
    const struct {
        int32_t moneyOverFee;
        int32_t alpha;
        bool confirms;
    } kCases[] = {{-1, 14, false}, {0, 14, true}, {1, 32, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.moneyOverFee);
        Profile& profile = CurrentProfile();
        profile.season = 0;
        profile.careerTrackSlot = 1;
        const int32_t fee = TheGame->trackCareer[0].entryFee;  // slot 1 of season 0 is track 1
        profile.money = fee + c.moneyOverFee;
        EnterTrackPage(kRaceCareer);
        ASSERT_EQ(TheGame->currentTrack, 1);
        EXPECT_EQ(TextColourOf("BUTTON1"), c.alpha);
        Press(kGameKeyReturn);
        Ticks(3);
        EXPECT_EQ(TheGame->menuPage == kPageShipChoice, c.confirms);
        // Leaving and clearing CurrentScreen lets the next case enter the page fresh.
        menu->Leave();
        CurrentScreen = nullptr;
    }
}

TEST_F(TrackPage, TrackInfoShowsFeeAndPrizeAndTheCupThenTheShipsRent) {
    // The fixture's career table: track t costs 1000 t to enter and pays 5000 t; ship s rents for 100 s.
    const struct {
        int32_t slot, track;
        const char16_t* entry;
        const char16_t* prize;
    } kCases[] = {
        {5, 20, u"Entry: $_20.000", u"Prize: $_100.000"},
        {6, 24, u"Entry: $_24.000", u"Prize: Vorn Cup"},
    };
    // Season 3 slots 5 and 6 map to tracks 20 and 24. Entry for track 20 is 1000 × 20 = 20.000 and
    // its prize 5000 × 20 = 100.000. For track 24 the prize line shows the cup name instead of a
    // sum.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.track);
        Profile& profile = CurrentProfile();
        profile.season = 3;
        profile.careerTrackSlot = c.slot;  // season 3's fifth and sixth tracks
        profile.careerShipSlot = 3;
        profile.money = 1000000;
        EnterTrackPage(kRaceCareer);
        EXPECT_EQ(TheGame->currentTrack, c.track);
        EXPECT_EQ(TheGame->careerTrack, c.track);
        EXPECT_EQ(FocusedName(), "BUTTON" + std::to_string(c.slot));
        ASSERT_NE(menu->FindObject("CAREERENTRY")->textSprite, nullptr);
        ASSERT_NE(menu->FindObject("CAREERPRIZE")->textSprite, nullptr);
        EXPECT_EQ(menu->FindObject("CAREERENTRY")->shownText, c.entry);
        EXPECT_EQ(menu->FindObject("CAREERPRIZE")->shownText, c.prize);

        // Confirming moves on to the ship page, where ship slot 3 shows a rent of 100 × 3 = 300.
        Press(kGameKeyReturn);
        Ticks(4);
        ASSERT_EQ(TheGame->menuPage, kPageShipChoice);
        ASSERT_NE(menu->FindObject("CAREERRENT")->textSprite, nullptr);
        EXPECT_EQ(menu->FindObject("CAREERRENT")->shownText, u"Rent: $_300");
        menu->Leave();
        CurrentScreen = nullptr;
    }
}

// Profile 1 is loaded and track 2 gets its sound path in index 1. The ghost path is then built
// from the profile's folder and that sound file's base name with .vrn. The file is written
// beforehand, so the page finds a ghost.
TEST_F(TrackPage, TimeTrialGhostIsShownDeletedAndGone) {
    TheGame->currentProfile = 1;
    TheGame->LoadProfile(1);
    std::snprintf(TheGame->trackSoundPaths[1], kSoundPathSize, "sounds\\tracks\\canyon.wav");
    CurrentProfile().freeTrackSlot = 2;
    TheGame->trackListStart = 0;
    char path[128];
    TheGame->currentTrack = 2;
    menu->BuildGhostPath(path, sizeof path);
    EXPECT_STREQ(path, "timetrial\\Login_2\\canyon.vrn");
    // The file is written with forward slashes, while BuildGhostPath names the same file with
    // backslashes.
    script_test::WriteProgramFile("timetrial/Login_2/canyon.vrn", "ghost");

    EnterTrackPage(kRaceTimeTrial);
    ASSERT_EQ(TheGame->currentTrack, 2);
    EXPECT_EQ(menu->GhostFileExists(), 1);
    ASSERT_NE(menu->FindObject("BUTTONDELGHOST"), nullptr);
    TapElement("BUTTONDELGHOST");
    EXPECT_EQ(menu->GhostFileExists(), 0);
    // The tap removes the file on disk, checked by trying to open it under the program folder.
    EXPECT_FALSE(std::ifstream(hl::ProgramFolderPath() + "timetrial/Login_2/canyon.vrn").good());
    // The button stays until the info is shown again; deleting again does nothing.
    ASSERT_NE(menu->FindObject("BUTTONDELGHOST"), nullptr);
    // A second delete of the missing file changes nothing. ShowTrackInfo then drops the button
    // because no ghost exists any more.
    menu->DeleteGhostFile();
    menu->ShowTrackInfo();
    EXPECT_EQ(menu->FindObject("BUTTONDELGHOST"), nullptr);
    // Another track's ghost is not this one's.
    TheGame->currentTrack = 3;
    menu->BuildGhostPath(path, sizeof path);
    EXPECT_STREQ(path, "timetrial\\Login_2\\track03.vrn");
}

// Slot 5 is locked from the start, so Right leaves the page unchanged. Once unlockAllOverride is
// set, the same key moves on to the ship page.
TEST_F(TrackPage, ConfirmingALockedTrackDoesNothing) {
    CurrentProfile().freeTrackSlot = 5;
    EnterTrackPage(kRaceFree);
    ASSERT_EQ(FocusedName(), "BUTTON5");
    Press(kGameKeyRight);
    Ticks(3);
    EXPECT_EQ(TheGame->menuPage, kPageTrackChoice);
    menu->unlockAllOverride = 1;
    Press(kGameKeyRight);
    Ticks(3);
    EXPECT_EQ(TheGame->menuPage, kPageShipChoice);
}

// Each race mode is run through the whole path: confirm track slot 1, then ship slot 1. Ship 1 is
// unlocked and money is set high, so neither lock nor fee blocks any mode.
TEST_F(TrackPage, FreeRaceTimeTrialAndCareerReachTheRaceAndComeBack) {
    for (int32_t mode : {kRaceFree, kRaceTimeTrial, kRaceCareer}) {
        SCOPED_TRACE(mode);
        Profile& profile = CurrentProfile();
        profile.money = 1000000;
        profile.freeTrackSlot = profile.careerTrackSlot = 1;
        profile.freeShipSlot = profile.careerShipSlot = 1;
        profile.shipsUnlocked[1] = 1;
        EnterTrackPage(mode);
        Press(kGameKeyReturn);
        Ticks(4);
        ASSERT_EQ(TheGame->menuPage, kPageShipChoice);
        // Career uses its own ship page script; free race and time trial share one.
        EXPECT_TRUE(menu->IsScriptFile(mode == kRaceCareer ? "menu/careership.cut" : "menu/freeship.cut"));
        EXPECT_EQ(FocusedName(), "BUTTON1");
        ASSERT_EQ(menu->view3D.view3DOpen, 1);
        // leaveCount going up is how the test sees that the race screen was entered.
        const uint32_t leaves = menu->leaveCount;
        Press(kGameKeyReturn);
        Ticks(4);
        // The stand-in race screen hands straight back to the menu.
        EXPECT_EQ(menu->leaveCount, leaves + 1);
        EXPECT_EQ(CurrentScreen, menu);
        EXPECT_EQ(TheGame->currentShip, 1);
        // In career, slot 1 resolves to CheckedSeason(season) + 1; the other modes keep track 1.
        EXPECT_EQ(TheGame->currentTrack, mode == kRaceCareer ? CheckedSeason(profile.season) + 1 : 1);
        menu->Leave();
        CurrentScreen = nullptr;
    }
}

// Tests of the ship choice page.
class ShipPage : public PagesFixture {};

// The cost of a career ship is the track's entry fee plus the ship's rent. Both tables are indexed
// by number minus 1: track 3 is trackCareer[2] and ship 2 is shipCareer[1].
TEST_F(ShipPage, CareerShipChoosableFromFeePlusRent) {
    const struct {
        int32_t moneyOverCost;
        int32_t alpha;
        bool grey;
        bool races;
    } kCases[] = {{-1, 14, true, false}, {0, 32, false, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.moneyOverCost);
        Profile& profile = CurrentProfile();
        profile.careerShipSlot = 2;
        TheGame->currentTrack = TheGame->careerTrack = 3;
        // One below fee plus rent, the button is grey, the shown ship gets a texture override and
        // Return starts no race. Exactly fee plus rent is enough.
        profile.money = TheGame->trackCareer[2].entryFee + TheGame->shipCareer[1].rent + c.moneyOverCost;
        EnterShipPage(kRaceCareer);
        ASSERT_EQ(FocusedName(), "BUTTON2");
        EXPECT_EQ(TextColourOf("BUTTON2"), c.alpha);
        ASSERT_NE(menu->view3D.shownShip, nullptr);
        EXPECT_EQ(menu->view3D.shownShipNumber, 2);
        EXPECT_EQ(menu->view3D.shownShip->textureOverride != nullptr, c.grey);
        // The sliders show the shown ship's ratings.
        EXPECT_EQ(menu->FindObject("SLIDERSPEED")->sprite->frame, 1);
        EXPECT_EQ(menu->FindObject("SLIDERACC")->sprite->frame, 4);
        const uint32_t leaves = menu->leaveCount;
        Press(kGameKeyReturn);
        Ticks(4);
        // A change in leaveCount means the race started.
        EXPECT_EQ(menu->leaveCount != leaves, c.races);
        menu->Leave();
        CurrentScreen = nullptr;
    }
}

// Down moves the focus and sets pendingModel and freeRaceShip at once. The shown ship and
// freeShipSlot follow only after the fly-out, checked after 15 ticks.
TEST_F(ShipPage, KeysMoveTheShipAndTheViewFliesOutAndBack) {
    CurrentProfile().freeShipSlot = 1;
    EnterShipPage(kRaceFree);
    ASSERT_EQ(FocusedName(), "BUTTON1");
    EXPECT_EQ(menu->FindObject("LOGO3")->sprite->frame, 2);
    Press(kGameKeyDown);
    EXPECT_EQ(FocusedName(), "BUTTON2");
    EXPECT_EQ(menu->pendingModel, 2);
    EXPECT_EQ(TheGame->freeRaceShip, 2);
    // Locked ship 2 can be looked at: after the fly-out it is shown grey.
    Ticks(15);
    EXPECT_EQ(menu->pendingModel, 0);
    EXPECT_EQ(menu->view3D.shownShipNumber, 2);
    EXPECT_EQ(CurrentProfile().freeShipSlot, 2);
    EXPECT_EQ(menu->view3D.shownShip->textureOverride, menu->view3D.greyMaterial);
}

// The settings swap is asked for by pendingModel -1 instead of a ship number. After it runs,
// iconIndex is -2, the gear is attached, the ship is detached and the sliders are removed.
TEST_F(ShipPage, SettingsButtonShowsTheGearAndEndsTheSliders) {
    EnterShipPage(kRaceFree);
    ASSERT_NE(menu->FindObject("SLIDERSPEED"), nullptr);
    // A tap on the button would also leave for the options page: the swap is driven directly.
    menu->pendingModel = -1;
    Ticks(12);
    EXPECT_EQ(menu->iconIndex, -2);
    EXPECT_EQ(menu->view3D.iconSettings->attached, 1);
    EXPECT_EQ(menu->view3D.shownShip->attached, 0);
    EXPECT_EQ(menu->FindObject("SLIDERSPEED"), nullptr);
    // Back to a ship: the sliders come back and the gear goes.
    menu->ShowShipModel(3);
    Ticks(1);
    EXPECT_NE(menu->FindObject("SLIDERSPEED"), nullptr);
    EXPECT_EQ(menu->view3D.iconSettings->attached, 0);
}

// Tests of the 3D view's camera, drag and lifetime.
class MenuView : public PagesFixture {};

// With pendingModel 4 set, the shown ship stays 1 for eight Animate3DView calls. The swap happens
// on the ninth call, which also clears pendingModel.
TEST_F(MenuView, SwapComesOnTheNinthFrameFromTheNearest) {
    EnterShipPage(kRaceFree);
    ASSERT_EQ(menu->view3D.view3DOpen, 1);
    menu->view3D.viewDistance = -85197;
    menu->pendingModel = 4;
    for (int frame = 1; frame <= 8; ++frame) {
        menu->Animate3DView();
        ASSERT_EQ(menu->view3D.shownShipNumber, 1) << frame;
    }
    menu->Animate3DView();
    EXPECT_EQ(menu->view3D.shownShipNumber, 4);
    EXPECT_EQ(menu->pendingModel, 0);
    // The ship page starts the camera beyond the far limit; it then eases in by 0.7.
    EXPECT_EQ(menu->view3D.viewDistance, -3296800);
    // With a ship focused the camera eases towards -1.1 by 0.7 a frame.
    menu->Animate3DView();
    // -72090 is -1.1 in 16.16 and 45875/65536 is 0.7, so each frame keeps 0.7 of the gap. Here the
    // gap of -3224710 becomes -2257288 after the flooring shift, which gives -2329378.
    const int32_t target = -72090;
    EXPECT_EQ(menu->view3D.viewDistance, target + static_cast<int32_t>((static_cast<int64_t>(-3296800 - target) * 45875) >> 16));
}

// A drag starts only near (74, 136); a press 70 pixels to the right starts none. While dragging,
// autoSpin is off.
TEST_F(MenuView, DragSpinsTheViewThenItSlowsToTheIdleTurn) {
    EnterShipPage(kRaceFree);
    // Far from the drag centre nothing starts.
    menu->OnPointer(Screen::kPointerDown, 74 + 70, 136);
    EXPECT_EQ(menu->view3D.drag.dragging, 0);
    menu->OnPointer(Screen::kPointerUp, 74 + 70, 136);

    menu->OnPointer(Screen::kPointerDown, 74, 136);
    ASSERT_EQ(menu->view3D.drag.dragging, 1);
    EXPECT_EQ(menu->view3D.autoSpin, 0);
    const int32_t startYaw = menu->view3D.viewYaw;
    for (int i = 0; i < 10; ++i) menu->Animate3DView();
    menu->OnPointer(Screen::kPointerMove, 74 + 25, 136);
    // A 25-pixel move turns viewYaw by 400, which is 16 per pixel.
    EXPECT_EQ(menu->view3D.viewYaw, startYaw + 400);
    menu->OnPointer(Screen::kPointerUp, 74 + 25, 136);
    // On release the spin takes over at 40, drops to 39 after one frame and settles at the idle
    // turn of -8.
    EXPECT_EQ(menu->view3D.autoSpin, 1);
    EXPECT_EQ(menu->view3D.spinYaw, 40);
    menu->Animate3DView();
    EXPECT_EQ(menu->view3D.spinYaw, 39);
    for (int i = 0; i < 2000; ++i) menu->Animate3DView();
    EXPECT_EQ(menu->view3D.spinYaw, -8);
}

TEST_F(MenuView, ADragHeldIntoARaceDoesNotTurnTheShipAfterIt) {
    Profile& profile = CurrentProfile();
    profile.freeShipSlot = 1;
    profile.shipsUnlocked[1] = 1;
    // Guards against drag state that outlasts a race: the pen is still down when Return starts the
    // race.
    EnterShipPage(kRaceFree);
    // A first drag tilts the view; the pen goes down again and stays while the race starts.
    menu->OnPointer(Screen::kPointerDown, 74, 136);
    menu->OnPointer(Screen::kPointerMove, 74, 136 + 60);
    menu->OnPointer(Screen::kPointerUp, 74, 136 + 60);
    Ticks(2);
    menu->OnPointer(Screen::kPointerDown, 74, 136);
    const uint32_t leaves = menu->leaveCount;
    Press(kGameKeyReturn);
    Ticks(4);
    ASSERT_EQ(menu->leaveCount, leaves + 1);
    // The pen came up during the race; the stand-in race hands back to the ship page.
    Ticks(20);
    ASSERT_EQ(TheGame->menuPage, kPageShipChoice);
    ASSERT_EQ(menu->view3D.view3DOpen, 1);
    // This is the turn as it stands after coming back from the race. A tap outside the drag area
    // must change none of it.
    const int32_t pitch = menu->view3D.viewPitch, yaw = menu->view3D.viewYaw;
    const int32_t spinPitch = menu->view3D.spinPitch, spinYaw = menu->view3D.spinYaw;
    // A tap beside the ship leaves its turn as it was.
    menu->OnPointer(Screen::kPointerDown, 74 + 70, 136);
    menu->OnPointer(Screen::kPointerUp, 74 + 70, 136);
    EXPECT_EQ(menu->view3D.viewPitch, pitch);
    EXPECT_EQ(menu->view3D.viewYaw, yaw);
    EXPECT_EQ(menu->view3D.spinPitch, spinPitch);
    EXPECT_EQ(menu->view3D.spinYaw, spinYaw);
}

TEST_F(MenuView, OpensOnceNeverWithoutAreaAndLeavingClosesIt) {
    EnterShipPage(kRaceFree);
    ASSERT_EQ(menu->view3D.view3DOpen, 1);
    Camera* camera = menu->view3D.camera3D;
    // A second Init3DView on an open view keeps the same camera.
    menu->Init3DView(0, 0, 50, 50, -50 * 65536);
    EXPECT_EQ(menu->view3D.camera3D, camera);
    menu->Release3DView();
    EXPECT_EQ(menu->view3D.view3DOpen, 0);
    // A zero height gives no view and builds no scene.
    menu->Init3DView(4, 66, 140, 0, -50 * 65536);
    EXPECT_EQ(menu->view3D.view3DOpen, 0);
    EXPECT_EQ(menu->view3D.scene3D, nullptr);
    menu->Init3DView(4, 66, 140, 140, -50 * 65536);
    ASSERT_EQ(menu->view3D.view3DOpen, 1);
    // Leave releases the view, the scene and the loaded ship models.
    menu->Leave();
    CurrentScreen = nullptr;
    EXPECT_EQ(menu->view3D.view3DOpen, 0);
    EXPECT_EQ(menu->view3D.scene3D, nullptr);
    EXPECT_EQ(menu->view3D.ships[1], nullptr);
}

// Tests of the track preview drawn in the 3D view.
class TrackPreview : public PagesFixture {};

TEST_F(TrackPreview, ForkedTrackIsShownWholeRedAtTheStartAndShadedByDistance) {
    TheGame->trackListStart = 0;
    CurrentProfile().freeTrackSlot = 1;
    CurrentProfile().freeRaceTrack = 1;
    EnterTrackPage(kRaceFree);
    // Track 5 has forks that rejoin.
    TheGame->currentTrack = 5;
    CurrentProfile().tracksUnlocked[4] = 1;
    menu->LoadTrackPreview(66);
    menu->ShowPreview(menu->PreviewFirstNode());
    const Track& t = *menu->trackPreview.preview;
    // Every track node gets one piece in the scene list, so the count of pieces equals
    // trackNodeCount. At least one node has a branch.
    ASSERT_GT(t.trackNodeCount, 0);
    int shown = 0;
    for (SceneNode* n = menu->view3D.scene3D->firstTrackPiece; n; n = n->next) ++shown;
    EXPECT_EQ(shown, t.trackNodeCount);
    int withBranch = 0;
    for (int32_t i = 0; i < t.trackNodeCount; ++i) withBranch += t.trackNodes[i]->branch != nullptr;
    EXPECT_GT(withBranch, 0);

    // The shading texture of each level, by its file name: level L is "deepL+1".
    Texture* shade[8];
    for (int32_t level = 0; level < 8; ++level) {
        const std::string name = "materials/deep" + std::to_string(level + 1) + ".bmp";
        shade[level] = TheTextureCache->GetOrLoad(std::u16string(name.begin(), name.end()).c_str(), 0, true);
    }
    Texture* red = TheTextureCache->GetOrLoad(u"materials/red.bmp", 0, true);
    // Distances in 16.16 from the camera point: one level per 2500 from 25000, the darkest from 42500.
    const struct {
        int32_t distance, level;
    } kCases[] = {{0, 0},         {24000, 0},    {25100, 0},    {27400, 0}, {27600, 1}, {30100, 2},
                  {32600, 3},     {37600, 5},    {42400, 6},    {42600, 7}, {45100, 7}, {655360, 7}};
    // A node from the middle of the list, not the start, is used. The camera point is moved from
    // it along each axis in turn, with y taken negative, and the shading must match on every axis.
    GameSceneObject* piece = t.trackNodes[t.trackNodeCount / 2]->pieceModel;
    ASSERT_NE(piece, t.firstNode->pieceModel);
    // For 37600: (37600 - 25000) / 2500 = 5.04, which gives level 5. Distances up to 27500 stay at
    // level 0, and from 42500 the level is held at 7. The start piece stays red throughout.
    for (const auto& c : kCases) {
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 at = piece->position;
            int32_t* along[3] = {&at.x, &at.y, &at.z};
            *along[axis] += axis == 1 ? -c.distance : c.distance;
            menu->trackPreview.previewCameraPoint = at;
            menu->ShadePreview(menu->PreviewFirstNode());
            EXPECT_EQ(piece->textureOverride, shade[c.level]) << c.distance << " along axis " << axis;
            EXPECT_EQ(t.firstNode->pieceModel->textureOverride, red);
        }
    }
    // A locked track is dark everywhere but at the start.
    CurrentProfile().tracksUnlocked[4] = 0;
    menu->ShadePreview(menu->PreviewFirstNode());
    // Every node after the first gets the darkest shade, whatever the camera point.
    for (int32_t i = 1; i < t.trackNodeCount; ++i) EXPECT_EQ(t.trackNodes[i]->pieceModel->textureOverride, shade[7]);
    EXPECT_EQ(t.firstNode->pieceModel->textureOverride, red);
    // The same track again builds nothing new.
    const Track* built = menu->trackPreview.preview;
    menu->LoadTrackPreview(66);
    EXPECT_EQ(menu->trackPreview.preview, built);
    // "END3D" hides it.
    menu->Release3DView();
    EXPECT_EQ(t.firstNode->active, 0);
    // Releases the texture references taken by GetOrLoad above.
    for (Texture* texture : shade) TheTextureCache->Release(texture);
    TheTextureCache->Release(red);
}

}  // namespace
