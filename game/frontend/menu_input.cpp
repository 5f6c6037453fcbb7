// Keys and pen on the menu: the gate, the menu's own key repeat, the pen rules every page shares
// and the routing to the page handlers.
#include <cstring>

#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/game_key.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/sound_effects.h"

namespace {

// A profile name starting with '<' marks an empty slot. On the pilots page, Back and Next are
// refused while such a slot is current.
bool NameIsEmptySlot() {
    const Profile& profile = TheGame->profiles[TheGame->currentProfile];
    return profile.name[0] == '<';
}

}  // namespace

// Runs once per update. The counter grows each update, and OnKey zeroes it on each key down. With
// a key held, the first repeat comes when the counter passes 20, that is after 21 updates (about
// 420 ms at 20 ms each). The repeat resets the counter through OnKey and lowers the threshold to
// 10, so later repeats come every 11 updates. Releasing the key puts the threshold back to 20.
void MenuScreen::RepeatHeldKey() {
    ++keyRepeat.repeatCounter;
    if (keyRepeat.heldKey < 0) {
        keyRepeat.repeatThreshold = 20;
    } else if (keyRepeat.repeatCounter > keyRepeat.repeatThreshold) {
        const int32_t key = keyRepeat.heldKey;
        const uint32_t leaves = leaveCount;
        // Lets the repeated Left through OnKey's gate, which drops a Left key that is not a repeat
        // and carries virtualKey 0.
        repeatingKey_ = true;
        OnKey(kKeyDown, key, 0);
        repeatingKey_ = false;
        // The repeated key may have switched screens; if so, nothing more of this menu is touched.
        if (!StillHere(leaves)) return;
        keyRepeat.repeatThreshold = 10;
    }
    // Menu input stays on only while a script runs; OnPageStarted turns it on again.
    if (!scriptRunning) menuInputEnabled = 0;
}

void MenuScreen::PlayMoveSound(int32_t type, int32_t key) {
    // Only a key down of Up or Down plays the move sound.
    if (type == kKeyDown && (key == kGameKeyUp || key == kGameKeyDown)) TheGame->PlaySound(kSfxMenuMove, 255, -1, 0);
}

// Key downs are swallowed while the script's input is off, and every key is swallowed while the
// menu's input is off. A key that passes is recorded for repeat. The page's keyFirst handler then
// gets the key and may consume it; otherwise the base script, the page's key handler and the move
// sound follow. Always returns 1.
int32_t MenuScreen::OnKey(int32_t type, int32_t key, int32_t virtualKey) {
    if (type == kKeyDown && !inputEnabled) return 1;
    if (!menuInputEnabled) return 1;
    if (key == kGameKeyLeft && virtualKey == 0 && !repeatingKey_) return 1;
    if (type == kKeyDown) {
        keyRepeat.heldKey = key;
        keyRepeat.repeatCounter = 0;
    } else if (type == kKeyUp) {
        keyRepeat.heldKey = -1;
    }
    const uint32_t leaves = leaveCount;
    // A nonzero result means the page took the key, so neither the script nor the page's key
    // handler sees it.
    if (DispatchKeyFirst(type, key, virtualKey)) return 1;
    if (!StillHere(leaves)) return 1;
    ScriptScreen::OnKey(type, key, virtualKey);
    DispatchKey(type, key, virtualKey);
    if (!StillHere(leaves)) return 1;
    PlayMoveSound(type, key);
    return 1;
}

int32_t MenuScreen::DispatchKeyFirst(int32_t type, int32_t key, int32_t virtualKey) {
    const PageHandlers* h = HandlersFor(TheGame->menuPage);
    // Returns 0 for a page with no keyFirst handler; in the table, only the profiles and track
    // pages have one.
    if (!h || !h->keyFirst) return 0;
    return (this->*h->keyFirst)(type, key, virtualKey);
}

void MenuScreen::DispatchKey(int32_t type, int32_t key, int32_t virtualKey) {
    // The profiles and track pages are absent from this list; their keys reach them only through
    // DispatchKeyFirst.
    static constexpr int32_t kOrder[] = {kPageMainMenu, kPageShipChoice, kPageRecords, kPageOptions,
                                         kPageHelp,     kPageCredits,    kPageWin};
    const uint32_t leaves = leaveCount;
    for (int32_t page : kOrder) {
        if (TheGame->menuPage != page) continue;
        const PageHandlers* h = HandlersFor(page);
        if (h && h->key) (this->*h->key)(type, key, virtualKey);
        if (!StillHere(leaves)) return;
    }
}

int32_t MenuScreen::OnPointer(int32_t type, int32_t x, int32_t y) {
    // Pen downs are ignored while the script's input is off. The shared pen rules run first, then
    // the current page's pointer handler.
    if (type == kPointerDown && !inputEnabled) return 1;
    const uint32_t leaves = leaveCount;
    HandleCommonPointer(type, x, y);
    if (!StillHere(leaves)) return 1;
    static constexpr int32_t kOrder[] = {kPageTrackChoice, kPageProfiles, kPageMainMenu, kPageShipChoice,
                                         kPageOptions,     kPageRecords,  kPageHelp};
    for (int32_t page : kOrder) {
        if (TheGame->menuPage != page) continue;
        // The options page receives pen downs only.
        if (page == kPageOptions && type != kPointerDown) continue;
        const PageHandlers* h = HandlersFor(page);
        if (h && h->pointer) (this->*h->pointer)(type, x, y);
        if (!StillHere(leaves)) return 1;
    }
    return 1;
}

// Takes x by reference, so the page handlers see the clamped value. An x past the right edge
// becomes width - 20; for example, x 245 on a 240-wide frame becomes 220.
void MenuScreen::HandleCommonPointer(int32_t type, int32_t& x, int32_t y) {
    GameApp& game = *TheGame;
    const int32_t page = game.menuPage;
    // The edit buttons hold the pen on the pilots page only; their mode outlives the page.
    if (page == kPageProfiles && profiles.profilePageMode < 0) return;
    if (x > display->width - 1) x = display->width - 20;
    if (!menuInputEnabled) return;
    // Every pen down plays the move sound, and also a click when it lands on an actor that is not
    // a plain sprite. The exception is the pilots page while its mode is nonzero.
    if (type == kPointerDown && !(page == kPageProfiles && profiles.profilePageMode != 0)) {
        // A replayed tap keeps the focus the real tap found.
        if (!replayingTap_) focusBeforeTap = focusIndex;
        game.PlaySound(kSfxMenuMove, 255, -1, 0);
        const ScriptActor* under = ActorAtPoint(x, y);
        if (under && under->elementType != ScriptWord::SPRITE) game.PlaySound(kSfxMenuClick, 255, -1, 0);
    }
    const uint32_t leaves = leaveCount;
    // Pen moves are not passed to the base script.
    if (type != kPointerMove) ScriptScreen::OnPointer(type, x, y);
    if (!StillHere(leaves) || type != kPointerDown) return;

    const bool focusMoved = focusIndex >= 0 && focusIndex != focusBeforeTap;
    if ((page == kPageMainMenu || page == kPageShipChoice) && focusMoved) {
        const char* name = actors[focusIndex]->objectName;
        int32_t hint = 0;
        // BUTTON1 to BUTTON6 show hints 1 to 6. BUTTONSETTINGS shows hint 7 on the main menu and
        // no hint on the ship page. Any other name, such as "BUTTON12", shows hint 0.
        if (std::strncmp(name, "BUTTON", 6) == 0 && name[6] >= '1' && name[6] <= '6' && name[7] == '\0')
            hint = name[6] - '0';
        else if (std::strcmp(name, "BUTTONSETTINGS") == 0)
            hint = page == kPageMainMenu ? 7 : -1;
        if (hint >= 0) ShowHint(hint);
    }
    if (page == kPageHelp && focusMoved && helpInputState == 0) return;

    const bool onBack0 = IsPointOnObject("BUTTONBACK0", x, y);
    if (IsPointOnObject("BUTTONBACK", x, y) || onBack0) {
        // On the help and records pages, Back does nothing while helpInputState is 0.
        if ((page == kPageHelp || page == kPageRecords) && helpInputState == 0) return;
        RemoveHint();
        if (page == kPageProfiles && NameIsEmptySlot()) return;
        game.PlaySound(kSfxMenuClick, 255, -1, 0);
        // The help page's "Prev" turns a page back; its own handler does that.
        if (page == kPageHelp && !onBack0) return;
        // The back script runs only when the page has an object named BUTTONBACK, even when the
        // tap hit BUTTONBACK0.
        if (FindObject("BUTTONBACK")) StartScript("ONBUTTONBACK");
        return;
    }
    // A replayed tap never replays again: a focusable BUTTONNEXT would otherwise call itself.
    if (!replayingTap_ && IsPointOnObject("BUTTONNEXT", x, y)) {
        if ((page == kPageHelp || page == kPageRecords) && !inputEnabled) return;
        // When the tap itself just focused BUTTONNEXT, the target is the element that had the
        // focus before the tap.
        int32_t target = focusIndex;
        if (target >= 0 && std::strcmp(actors[target]->objectName, "BUTTONNEXT") == 0) target = focusBeforeTap;
        if (target >= 0 && target < actors.Count() && actors[target]->sprite) {
            if (page == kPageProfiles && NameIsEmptySlot()) return;
            game.PlaySound(kSfxMenuClick, 255, -1, 0);
            const Sprite* s = actors[target]->sprite;
            // Taps 41 px right of the target's left edge and 1 px below its top, clamped to the
            // frame. For example, a sprite at x 210 on a 240-wide frame gives 251, which is
            // clamped to 239.
            int32_t tx = s->x + 41;
            if (tx > display->width - 1) tx = display->width - 1;
            // The flag keeps focusBeforeTap as the real tap left it, and stops the replay from
            // handling BUTTONNEXT again.
            replayingTap_ = true;
            OnPointer(kPointerDown, tx, s->y + 1);
            replayingTap_ = false;
            return;
        }
    }
    if (RunMouseFile(x, y)) {
        // A tap that loaded the main menu's script also sets the page to the main menu.
        if (std::strcmp(scriptFileName, "MENU\\MAIN.CUT") == 0) game.SetMenuPage(kPageMainMenu);
        return;
    }
    RunMouseScript(x, y);
}

// Searches the table linearly for the page. It returns null for a page that is not listed, such as
// kPageFreeRace, so every dispatcher does nothing for that page.
const MenuScreen::PageHandlers* MenuScreen::HandlersFor(int32_t page) {
    static const PageHandlers kPages[] = {
        {kPageProfiles, &MenuScreen::UpdateProfiles, &MenuScreen::OnProfilesKey, nullptr, &MenuScreen::OnProfilesPointer},
        {kPageMainMenu, &MenuScreen::UpdateMainMenu, nullptr, &MenuScreen::OnMainMenuKey, &MenuScreen::OnMainMenuPointer},
        {kPageTrackChoice, &MenuScreen::UpdateTrackChoice, &MenuScreen::OnTrackChoiceKey, nullptr,
         &MenuScreen::OnTrackChoicePointer},
        {kPageShipChoice, &MenuScreen::UpdateShipChoice, nullptr, &MenuScreen::OnShipChoiceKey,
         &MenuScreen::OnShipChoicePointer},
        {kPageRecords, &MenuScreen::UpdateRecords, nullptr, &MenuScreen::OnRecordsKey, &MenuScreen::OnRecordsPointer},
        {kPageOptions, &MenuScreen::UpdateOptions, nullptr, &MenuScreen::OnOptionsKey, &MenuScreen::OnOptionsPointer},
        {kPageHelp, &MenuScreen::UpdateHelp, nullptr, &MenuScreen::OnHelpKey, &MenuScreen::OnHelpPointer},
        {kPageCredits, &MenuScreen::UpdateCredits, nullptr, &MenuScreen::OnCreditsKey, nullptr},
        {kPageWin, &MenuScreen::UpdateWin, nullptr, &MenuScreen::OnWinKey, nullptr},
    };
    for (const PageHandlers& h : kPages)
        if (h.page == page) return &h;
    return nullptr;
}

void MenuScreen::Click() { TheGame->PlaySound(kSfxMenuClick, 255, -1, 0); }

bool MenuScreen::OnSettingsKey(int32_t type, int32_t key) {
    // Only a key down of App2 counts. The held key is cleared so the key does not repeat into the
    // settings script.
    if (type != kKeyDown || key != kGameKeyApp2) return false;
    keyRepeat.heldKey = -1;
    StartScript("ONBUTTONSETTINGS");
    Click();
    return true;
}

// Shares the 41 px and 1 px offsets of the BUTTONNEXT replay but does not clamp x; a sprite at
// (100, 50) gives (141, 51).
bool MenuScreen::TapPointOfFocus(int32_t& x, int32_t& y) {
    if (focusIndex < 0 || focusIndex >= actors.Count() || !actors[focusIndex]->sprite) return false;
    focusBeforeTap = focusIndex;
    const Sprite* s = actors[focusIndex]->sprite;
    x = s->x + 41;
    y = s->y + 1;
    return true;
}

void MenuScreen::TurnToSettingsIcon() {
    // Both values are read by the 3D view's animation.
    pendingModel = -1;
    view3D.viewYaw = -1024;
}
