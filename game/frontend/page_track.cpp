// The track page of free race, time trial and career: six track buttons (the season's tracks in
// the career, a window of six that scrolls by six otherwise), the focused track's info, its
// preview, and in a time trial the button that deletes the track's ghost.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/sound_manager.h"
#include "engine/core/strings.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_flags.h"
#include "engine/screens/game_key.h"
#include "game/frontend/menu_screen.h"
#include "game/game_ranges.h"
#include "game/race_texts.h"
#include "game/game_app.h"
#include "game/ghost_name.h"
#include "game/game_scene_object.h"
#include "game/track.h"
#include "host/host.h"

namespace {

// Runs the track choice page for free race, time trial and career. Tracks are reached through
// slots 1 to 6: in the career a slot maps through careerSlotTrack, otherwise it is added to
// listScroll, which each update re-reads from game.trackListStart and holds to 0, 6, 12 or 18.
// Focusing or selecting a slot writes the track to the game and profile and sets pendingModel.
// Confirming checks money or the unlock flag, plays the track's sound and starts the button's
// script. The preview is built at a fitted scale, and in a time trial the delete-ghost button
// follows whether a ghost file exists.
constexpr int32_t kPreviewScale = 66;
constexpr int32_t kWhite = 0xFFFFFF;

// Slot tables indexed 1 to 6, entry 0 unused.
const char* const kButtons[7] = {"", "BUTTON1", "BUTTON2", "BUTTON3", "BUTTON4", "BUTTON5", "BUTTON6"};
const char* const kLabels[7] = {"", "ONBUTTON1", "ONBUTTON2", "ONBUTTON3", "ONBUTTON4", "ONBUTTON5", "ONBUTTON6"};

bool Career() { return TheGame->raceMode == kRaceCareer; }

Profile& CurrentProfile() { return TheGame->profiles[TheGame->currentProfile]; }

int32_t ClampSlot(int32_t slot) { return slot < 1 ? 1 : slot > 6 ? 6 : slot; }

// Tracks differ much in size, and one scale leaves the small ones a speck in the 3D view. The
// page builds each preview at the scale that puts its farthest piece at 0.6 of the view's
// half size, seen from the page's camera distance (0.6) through the menu camera (160 pixels to
// the unit at depth 1).
void LoadFittedPreview(MenuScreen& menu) {
    // Read before loading: if the preview already shows this track, LoadTrackPreview keeps it and
    // the fitting is skipped, so a preview already built at a fitted scale isn't measured as if it
    // were at kPreviewScale.
    const bool built = menu.trackPreview.previewTrack == TheGame->currentTrack;
    menu.LoadTrackPreview(kPreviewScale);
    if (built || !menu.trackPreview.preview) return;
    const Track& track = *menu.trackPreview.preview;
    double farthest = 0;
    // Largest distance from the preview camera to any node's piece.
    for (int32_t i = 0; i < track.trackNodeCount; ++i) {
        const GameSceneObject* piece = track.trackNodes[i] ? track.trackNodes[i]->pieceModel : nullptr;
        if (!piece) continue;
        const double dx = static_cast<double>(piece->position.x) - menu.trackPreview.previewCameraPosition.x;
        const double dy = static_cast<double>(piece->position.y) - menu.trackPreview.previewCameraPosition.y;
        const double dz = static_cast<double>(piece->position.z) - menu.trackPreview.previewCameraPosition.z;
        farthest = std::fmax(farthest, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    const int32_t half = std::min(menu.layout.Menu3DWidth, menu.layout.Menu3DHeight) / 2;
    // With no pieces or no view, the first build stays.
    if (farthest < 1 || half < 1) return;
    // With an 80 pixel half size the target is 80 × 0.6 × 65536 / 160 × 0.6 = 11796.48; a farthest
    // piece at 23592.96 then gives round(66 × 0.5) = 33.
    const double target = half * 0.6 * 65536 / 160 * 0.6;
    const int32_t scale = static_cast<int32_t>(std::lround(kPreviewScale * target / farthest));
    if (scale < 1 || scale == kPreviewScale) return;
    // FreePreview resets previewTrack to -1; without it LoadTrackPreview would see the same track
    // and return without rebuilding.
    menu.FreePreview();
    menu.LoadTrackPreview(scale);
}

// The window start as stored, held to one of the four windows.
int32_t CheckedScroll(int32_t scroll) {
    // E.g. 13 gives 12, -4 gives 0 and 25 gives 18.
    if (scroll < 0) return 0;
    if (scroll > 18) return 18;
    return scroll / 6 * 6;
}

int32_t EntryFee(int32_t track) { return TheGame->trackCareer[CheckedTrack(track) - 1].entryFee; }

}  // namespace

// The override accepts any track; in the career the money must reach the entry fee, otherwise the
// number must be in range and the track unlocked.
bool MenuScreen::TrackConfirmable(int32_t track) const {
    if (unlockAllOverride) return true;
    const Profile& profile = CurrentProfile();
    if (Career()) return profile.money >= EntryFee(track);
    return track >= 1 && track <= kTrackCount && profile.tracksUnlocked[track - 1] != 0;
}

bool MenuScreen::TrackShownAvailable(int32_t track) const {
    const Profile& profile = CurrentProfile();
    // Strictly more money than the fee, so money equal to the fee shows the name in the disabled
    // colour while TrackConfirmable accepts the track.
    if (Career()) return profile.money > EntryFee(track);
    return track >= 1 && track <= kTrackCount && profile.tracksUnlocked[track - 1] != 0;
}

void MenuScreen::GhostFileName(char* out, size_t size) const {
    const int32_t track = CheckedTrack(TheGame->currentTrack);
    ::GhostFileName(TheGame->trackSoundPaths[track - 1], track, out, size);
}

void MenuScreen::BuildGhostPath(char* out, size_t size) const {
    const int32_t track = CheckedTrack(TheGame->currentTrack);
    // The path is built from the profile index, the track's trackSoundPaths entry and its number.
    GhostPath(TheGame->currentProfile, TheGame->trackSoundPaths[track - 1], track, out, size);
}

// Existing means it opens for reading; the file is closed at once.
int32_t MenuScreen::GhostFileExists() const {
    char path[192];
    BuildGhostPath(path, sizeof path);
    std::FILE* file = host::OpenFile(std::string(path), "rb");
    if (!file) return 0;
    std::fclose(file);
    return 1;
}

void MenuScreen::DeleteGhostFile() {
    char path[192];
    BuildGhostPath(path, sizeof path);
    // An empty native path skips the removal; a failed removal is ignored.
    const std::string native = host::NativePath(Widen(path));
    if (!native.empty()) std::remove(native.c_str());
}

void MenuScreen::ShowTrackSlot(const char* element, int32_t n) {
    GameApp& game = *TheGame;
    if (n < 1 || n > 6) return;
    int32_t track = 0;
    if (Career()) {
        // A free slot past the last track returns and keeps whatever text it had.
        track = CheckedTrack(trackPage.careerSlotTrack[n]);
    } else {
        track = trackPage.listScroll + n;
        if (track > kTrackCount) return;
    }
    SetObjectText(element, game.trackInfo[track - 1].name, TrackShownAvailable(track) ? kWhite : disabledTextColour,
                  fontSmall);
}

void MenuScreen::ShowFreeTrackButton(const char* element, int32_t n) {
    ScriptActor* actor = FindObject(element);
    if (!actor) return;
    const int32_t track = trackPage.listScroll + n;
    if (track > kTrackCount) {
        // An empty slot is blanked and made a sprite rather than a button; a later window makes it
        // a button again below.
        SetObjectText(element, "", kWhite, fontSmall);
        actor->elementType = ScriptWord::SPRITE;
        return;
    }
    actor->elementType = ScriptWord::BUTTON;
    const bool unlocked = CurrentProfile().tracksUnlocked[track - 1] != 0;
    SetObjectText(element, TheGame->trackInfo[track - 1].name, unlocked ? kWhite : disabledTextColour, fontSmall);
}

void MenuScreen::ShowFreeTrackList() {
    for (int32_t n = 1; n <= 6; ++n) ShowFreeTrackButton(kButtons[n], n);
}

void MenuScreen::ShowTrackArrows() {
    // Alpha 0 hides an arrow at its end: up at window 0, down at window 18.
    if (ScriptActor* up = FindObject("BUTTONUP")) up->SetAlpha(trackPage.listScroll < 1 ? 0 : 16);
    if (ScriptActor* down = FindObject("BUTTONDOWN")) down->SetAlpha(trackPage.listScroll < 18 ? 16 : 0);
}

void MenuScreen::ScrollTrackList(int32_t step) {
    GameApp& game = *TheGame;
    if (step < 0 && trackPage.listScroll <= 0) return;
    if (step > 0 && trackPage.listScroll >= 18) return;
    trackPage.listScroll += step;
    // Stored in the game too, since UpdateTrackChoice re-reads listScroll from trackListStart each
    // update.
    game.trackListStart = trackPage.listScroll;
    // Scrolling up picks the new window's last track and scrolling down its first: from 6, up
    // gives window 0 and track 6, down gives window 12 and track 13.
    game.freeRaceTrack = step < 0 ? trackPage.listScroll + 6 : trackPage.listScroll + 1;
    game.currentTrack = game.freeRaceTrack;
    ShowFreeTrackList();
    ShowTrackArrows();
}

void MenuScreen::FocusTrackButton(const char* element, int32_t n) {
    GameApp& game = *TheGame;
    // Only the button now holding focus passes; the rest of the loop returns here.
    if (focusIndex < 0 || focusIndex != FindObjectIndex(element)) return;
    Profile& profile = CurrentProfile();
    if (Career()) {
        game.careerTrack = CheckedTrack(trackPage.careerSlotTrack[n]);
        game.currentTrack = profile.careerTrack = game.careerTrack;
    } else {
        game.freeRaceTrack = CheckedTrack(trackPage.listScroll + n);
        game.currentTrack = profile.freeRaceTrack = game.freeRaceTrack;
    }
    pendingModel = n;
    // The hint takes the track number less one.
    ShowHint(game.currentTrack - 1);
}

void MenuScreen::SelectTrackAt(const char* element, int32_t n, int32_t x, int32_t y) {
    GameApp& game = *TheGame;
    if (!IsPointOnObject(element, x, y)) return;
    // In free mode an empty slot past the last track can't be selected.
    if (!Career() && trackPage.listScroll + n > kTrackCount) return;
    const int32_t index = FindObjectIndex(element);
    Profile& profile = CurrentProfile();
    if (Career()) {
        game.careerTrack = CheckedTrack(trackPage.careerSlotTrack[n]);
        game.currentTrack = profile.careerTrack = game.careerTrack;
    } else {
        game.freeRaceTrack = trackPage.listScroll + n;
        game.currentTrack = profile.freeRaceTrack = game.freeRaceTrack;
    }
    // Tapping the button already focused doesn't request the preview again; that tap goes on to
    // confirm.
    if (!(focusBeforeTap == index && focusBeforeTap >= 0)) pendingModel = n;
    FocusObject(element);
}

void MenuScreen::ConfirmTrackAt(const char* element, const char* label, int32_t n, int32_t x, int32_t y) {
    GameApp& game = *TheGame;
    if (!IsPointOnObject(element, x, y)) return;
    // In the career the current track, just set by SelectTrackAt, is checked; in free mode the
    // slot's own track.
    const int32_t track = Career() ? CheckedTrack(game.currentTrack) : trackPage.listScroll + n;
    if (!TrackConfirmable(track)) return;
    if (game.soundManager) {
        const int32_t current = CheckedTrack(game.currentTrack);
        game.soundManager->PlayEx(Widen(game.trackSoundPaths[current - 1]).c_str(), 256, -1, false);
    }
    StartScript(label);
}

void MenuScreen::SelectTrackSlot(int32_t slot) {
    GameApp& game = *TheGame;
    // A negative slot skips the choice and only refreshes the info, the request and the icon
    // index.
    if (slot >= 0) {
        Profile& profile = CurrentProfile();
        const int32_t s = ClampSlot(slot);
        if (Career()) {
            game.careerTrack = CheckedTrack(trackPage.careerSlotTrack[s]);
            profile.careerTrackSlot = s;
        } else {
            game.freeRaceTrack = CheckedTrack(trackPage.listScroll + s);
            profile.freeTrackSlot = s;
        }
        RestoreCurrentTrack();
    }
    ShowTrackInfo();
    pendingModel = 0;
    iconIndex = slot > INT32_MIN ? slot - 1 : slot;  // a slot from a damaged save may be any number
    view3D.flagIndex = 0;
}

void MenuScreen::PreviewTrack(int32_t slot) {
    SelectTrackSlot(slot);
    // Without a 3D scene only the choice and the info change.
    if (!view3D.scene3D) return;
    LoadFittedPreview(*this);
    ShowPreview(PreviewFirstNode());
}

void MenuScreen::ShowEntryAndPrize() {
    const GameApp& game = *TheGame;
    const int32_t career = CheckedTrack(game.careerTrack);
    char money[kMoneyTextSize];
    // Always reads the career track, whatever the mode; the final track names its cup in place of
    // a prize sum.
    FormatMoney(game.trackCareer[career - 1].entryFee, money);
    SetObjectText("CAREERENTRY", (std::string("Entry: ") + money).c_str(), 255, fontSmall);
    FormatMoney(game.trackCareer[career - 1].prize, money);
    SetObjectText("CAREERPRIZE", (std::string("Prize: ") + (career == kFinalTrack ? "Vorn Cup" : money)).c_str(), 255,
                  fontSmall);
}

void MenuScreen::ShowTrackInfo() {
    GameApp& game = *TheGame;
    ShowEntryAndPrize();
    const int32_t career = CheckedTrack(game.careerTrack);
    ShowHint((Career() ? career : CheckedTrack(game.freeRaceTrack)) - 1);
    if (game.raceMode == kRaceTimeTrial && game.menuPage == kPageTrackChoice) {
        // Stopped first so a delete button left from the previous track goes away when this track
        // has no ghost file.
        StopScript("BUTTONDELGHOST");
        if (GhostFileExists()) StartScript("BUTTONDELGHOST");
    }
}

void MenuScreen::RestoreCurrentTrack() {
    GameApp& game = *TheGame;
    game.currentTrack = Career() ? game.careerTrack : game.freeRaceTrack;
}

void MenuScreen::UpdateTrackChoice() {
    GameApp& game = *TheGame;
    Profile& profile = CurrentProfile();
    trackPage.listScroll = CheckedScroll(game.trackListStart);
    if (TakeEvent("STARTED")) {
        OnPageStarted();
        ShowTitle(game.raceMode);
        // Focus moves as many steps as the stored slot, e.g. slot 4 means four FocusNext calls.
        const int32_t slot = ClampSlot(Career() ? profile.careerTrackSlot : profile.freeTrackSlot);
        for (int32_t i = 0; i < slot; ++i) FocusNext();
    }
    if (TakeEvent("CAREERDATA")) {
        ShowCareerNameCentred();
        if (ScriptActor* date = FindObject("CAREERDATE"))
            SetDateText("CAREERDATE", profile.year, CheckedSeason(profile.season), date->font1, -1);
        ShowEntryAndPrize();
    }
    if (TakeEvent("RACEFREERACE")) game.raceMode = kRaceFree;
    if (TakeEvent("RACETIMETRIAL")) game.raceMode = kRaceTimeTrial;
    if (TakeEvent("RACECAREER")) game.raceMode = kRaceCareer;
    if (TakeEvent("INIT3DTRACK")) {
        game.currentTrack = CheckedTrack(Career() ? profile.careerTrack : profile.freeRaceTrack);
        // Built only when there is no preview or it has no first node, so a preview already built
        // is kept.
        if (!trackPreview.preview || !PreviewFirstNode()) LoadFittedPreview(*this);
    }
    if (TakeEvent("ARROWS")) ShowTrackArrows();
    if (TakeEvent("FREEDATA")) RestoreCurrentTrack();
    // TRACKDATA1 to TRACKDATA6 each fill one slot's button.
    for (int32_t n = 1; n <= 6; ++n) {
        char event[16];
        std::snprintf(event, sizeof event, "TRACKDATA%d", static_cast<int>(n));
        if (TakeEvent(event)) ShowTrackSlot(kButtons[n], n);
    }
}

void MenuScreen::OnTrackChoicePointer(int32_t type, int32_t x, int32_t y) {
    DragModel(type, x, y);
    if (type != kPointerDown) return;
    // Taken before any action; the confirm loops below test StillHere against it and stop once it
    // reports false.
    const uint32_t leaves = leaveCount;
    if (IsPointOnObject("BUTTONDELGHOST", x, y)) {
        if (ScriptActor* del = FindObject("BUTTONDELGHOST"); del && del->sprite) del->sprite->SetFrame(1);
        Click();
        DeleteGhostFile();
    }
    if (!Career()) {
        const int32_t before = trackPage.listScroll;
        if (IsPointOnObject("BUTTONUP", x, y)) ScrollTrackList(-6);
        if (IsPointOnObject("BUTTONDOWN", x, y)) ScrollTrackList(6);
        // After a scroll, the stored free slot is requested again as the model.
        if (trackPage.listScroll != before) pendingModel = CurrentProfile().freeTrackSlot;
    }
    for (int32_t n = 1; n <= 6; ++n) SelectTrackAt(kButtons[n], n, x, y);
    if (IsPointOnObject("BUTTONSETTINGS", x, y)) pendingModel = -1;
    // A press that moved focus only selects; a second press on the focused element confirms.
    if (focusIndex != focusBeforeTap) return;
    if (focusIndex >= 0 && std::strcmp(actors[focusIndex]->objectName, "BUTTONBACK") == 0) return;
    for (int32_t n = 1; n <= 6 && StillHere(leaves); ++n) ConfirmTrackAt(kButtons[n], kLabels[n], n, x, y);
    if (StillHere(leaves) && IsPointOnObject("BUTTONSETTINGS", x, y)) StartScript("ONBUTTONSETTINGS");
}

int32_t MenuScreen::OnTrackChoiceKey(int32_t type, int32_t key, int32_t) {
    if (OnSettingsKey(type, key)) return 1;
    const char* focused = focusIndex >= 0 && focusIndex < actors.Count() ? actors[focusIndex]->objectName : nullptr;
    // On press, up on BUTTON1 or down on BUTTON6 moves the window by six and returns 0; at the
    // first or last window it returns 1 and nothing moves.
    if (type == kKeyDown && !Career() && focused) {
        if (key == kGameKeyUp && std::strcmp(focused, "BUTTON1") == 0) {
            if (trackPage.listScroll <= 0) return 1;
            ScrollTrackList(-6);
            return 0;
        }
        if (key == kGameKeyDown && std::strcmp(focused, "BUTTON6") == 0) {
            if (trackPage.listScroll >= 18) return 1;
            ScrollTrackList(6);
            return 0;
        }
    }
    if (type != kKeyUp) return 0;
    if ((key == kGameKeyUp || key == kGameKeyDown) && focused) {
        // On release, whichever track button now holds focus becomes the choice.
        for (int32_t n = 1; n <= 6; ++n) FocusTrackButton(kButtons[n], n);
        if (std::strcmp(focused, "BUTTONSETTINGS") == 0) TurnToSettingsIcon();
        return 0;
    }
    if (key == kGameKeyLeft || key == kGameKeyApp1 || key == kGameKeyEscape) {
        StartScript("ONBUTTONBACK");
        return 1;
    }
    if (key == kGameKeyApp4 || key == kGameKeyRight || key == kGameKeyReturn) {
        Click();
        int32_t px = 0, py = 0;
        // Right and return go through the tap path at the focused element's tap point: select,
        // then confirm unless on BUTTONBACK.
        if (!TapPointOfFocus(px, py)) return 1;
        for (int32_t n = 1; n <= 6; ++n) SelectTrackAt(kButtons[n], n, px, py);
        if (std::strcmp(focused, "BUTTONBACK") == 0) return 1;
        const uint32_t leaves = leaveCount;
        for (int32_t n = 1; n <= 6 && StillHere(leaves); ++n) ConfirmTrackAt(kButtons[n], kLabels[n], n, px, py);
        return 1;
    }
    return 0;
}
