// The ship page, the last before a race: six ship buttons with their logos, the focused ship
// turning in the 3D view, its rating sliders, the rent in the career, and the start of the race.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/application.h"
#include "engine/core/sound_manager.h"
#include "engine/core/strings.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_flags.h"
#include "engine/screens/game_key.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/game_ranges.h"
#include "game/game_scene.h"
#include "game/race_texts.h"
#include "game/ship.h"
#include "host/host.h"

namespace {

// Drives the ship choice page from its script's events and from keys and pointer input.
// UpdateShipChoice answers the page script's events by filling the ship buttons, the rating
// sliders and the career text. The key and pointer handlers first select a ship, which sets
// pendingModel, and then confirm it, which plays the ship's sound and starts that button's script.
// ShowShipModel clears pendingModel as it swaps the model in the 3D view and records the choice in
// the game and the profile; -1 stands for the settings icon. StartRace fades the music and leaves
// for the race screen when the script raises STARTFREERACE.
constexpr int32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFadeStepMs = 50;
// Beyond the far limit, so the camera starts from it and eases in.
constexpr int32_t kShipSwapDistance = -3296800;

// Indexed by ship number 1 to 6, so entry 0 is an unused blank and n needs no minus one; all three
// tables share that order.
const char* const kButtons[7] = {"", "BUTTON1", "BUTTON2", "BUTTON3", "BUTTON4", "BUTTON5", "BUTTON6"};
const char* const kLabels[7] = {"", "ONBUTTON1", "ONBUTTON2", "ONBUTTON3", "ONBUTTON4", "ONBUTTON5", "ONBUTTON6"};
const char* const kLogos[7] = {"", "LOGO1", "LOGO2", "LOGO3", "LOGO4", "LOGO5", "LOGO6"};

bool Career() { return TheGame->raceMode == kRaceCareer; }

Profile& CurrentProfile() { return TheGame->profiles[TheGame->currentProfile]; }

// Holds a stored slot to 1..6, e.g. 0 gives 1 and 9 gives 6, so it can serve as a count of focus
// steps.
int32_t ClampSlot(int32_t slot) { return slot < 1 ? 1 : slot > 6 ? 6 : slot; }

std::string RentText() {
    char money[kMoneyTextSize];
    // Always the rent of game.careerShip, whatever the race mode.
    FormatMoney(TheGame->shipCareer[CheckedShip(TheGame->careerShip) - 1].rent, money);
    return std::string("Rent: ") + money;
}

}  // namespace

// Outside the career only the profile's unlock flag counts.
bool MenuScreen::ShipChoosable(int32_t ship) const {
    const GameApp& game = *TheGame;
    const Profile& profile = CurrentProfile();
    const int32_t n = CheckedShip(ship);
    if (Career()) {
        // Fee plus rent is summed in 64 bits so two large values can't wrap; with fee 5000 and
        // rent 2000, money 6999 fails and 7000 passes.
        const int64_t cost = static_cast<int64_t>(game.trackCareer[CheckedTrack(game.currentTrack) - 1].entryFee) +
                             game.shipCareer[n - 1].rent;
        return profile.money >= cost;
    }
    return profile.shipsUnlocked[n] != 0;
}

// Prefers the ratings carried by the model in the 3D view, falls back to the ship table when no
// model is shown, then refreshes the rent line.
void MenuScreen::ShowShipStats() {
    if (view3D.shownShip) {
        SetWidgetFrame("SLIDERSPEED", view3D.shownShip->speedRating);
        SetWidgetFrame("SLIDERACC", view3D.shownShip->accelRating);
        SetWidgetFrame("SLIDERCONT", view3D.shownShip->controlRating);
    } else {
        const ShipData& data = TheGame->shipData[CheckedShip(view3D.shownShipNumber) - 1];
        SetWidgetFrame("SLIDERSPEED", data.speedRating);
        SetWidgetFrame("SLIDERACC", data.accelerationRating);
        SetWidgetFrame("SLIDERCONT", data.controlRating);
    }
    SetObjectText("CAREERRENT", RentText().c_str(), 255, fontSmall);
}

void MenuScreen::ShowShipButton(const char* element, const char* logo, int32_t n) {
    const int32_t ship = CheckedShip(n);
    // One byte longer than the name field and zeroed, so a name that fills its whole field still
    // ends in a terminator.
    char name[sizeof TheGame->shipData[0].name + 1] = {};
    std::memcpy(name, TheGame->shipData[ship - 1].name, sizeof TheGame->shipData[0].name);
    // A ship that can't be chosen keeps its name, drawn in the disabled colour.
    SetObjectText(element, name, ShipChoosable(ship) ? kWhite : disabledTextColour, fontSmall);
    // The logo sprite has one frame per ship, frame 0 for ship 1.
    if (ScriptActor* l = FindObject(logo); l && l->sprite) l->sprite->SetFrame(ship - 1);
}

void MenuScreen::FocusShipButton(const char* element, int32_t n) {
    GameApp& game = *TheGame;
    // Called for every button after a focus move; only the button that now holds focus gets past
    // this check.
    if (focusIndex < 0 || focusIndex != FindObjectIndex(element)) return;
    pendingModel = n;
    // Writes the choice to the game and to the profile field for the mode; SelectShipAt writes
    // only the game's.
    game.currentShip = n;
    if (Career())
        game.careerShip = CurrentProfile().careerShip = n;
    else
        game.freeRaceShip = CurrentProfile().freeRaceShip = n;
    ShowHint(n);
}

void MenuScreen::SelectShipAt(const char* element, int32_t n, int32_t x, int32_t y) {
    GameApp& game = *TheGame;
    if (!IsPointOnObject(element, x, y)) return;
    const int32_t index = FindObjectIndex(element);
    // A tap on the button already focused before the tap doesn't request the model again; that tap
    // is the one that goes on to confirm.
    if (!(focusBeforeTap == index && focusBeforeTap >= 0)) pendingModel = n;
    game.currentShip = n;
    if (Career())
        game.careerShip = n;
    else
        game.freeRaceShip = n;
    FocusObject(element);
}

void MenuScreen::ConfirmShipAt(const char* element, const char* label, int32_t x, int32_t y) {
    GameApp& game = *TheGame;
    if (!IsPointOnObject(element, x, y)) return;
    // unlockAllOverride lets any ship through, even one the player can't afford.
    if (!ShipChoosable(game.currentShip) && !unlockAllOverride) return;
    if (game.soundManager)
        game.soundManager->PlayEx(Widen(game.shipSoundPaths[CheckedShip(game.currentShip) - 1]).c_str(), 256, -1,
                                  false);
    if (Career()) ShowTitle(-1);
    StartScript(label);
}

void MenuScreen::ShowShipModel(int32_t n) {
    GameApp& game = *TheGame;
    // -1 means the settings icon: the ship leaves the scene, the settings icon is added back, and
    // ENDSHIPDATA runs.
    if (n == -1) {
        if (view3D.shownShip) TakeOutOfScene(view3D.shownShip);
        if (view3D.iconSettings) {
            TakeOutOfScene(view3D.iconSettings);
            AddToScene(view3D.iconSettings);
        }
        iconIndex = -2;
        view3D.viewYaw = -1024;
        pendingModel = 0;
        view3D.flagIndex = 0;
        StartScript("ENDSHIPDATA");
        return;
    }
    if (n < 1) return;
    iconIndex = n - 1;
    view3D.viewPitch = 0;
    // The request is cleared before the early returns below, so asking for the ship already shown,
    // or having no 3D scene, still uses it up.
    pendingModel = 0;
    view3D.flagIndex = 0;
    // The same ship still attached needs no swap; its pose and the camera distance stay as they
    // are.
    if (n == view3D.shownShipNumber && view3D.shownShip && view3D.shownShip->attached) return;
    if (!view3D.scene3D) return;
    if (view3D.iconSettings && view3D.iconSettings->attached) {
        // Coming back from the settings icon, the data script starts again only if its sliders are
        // gone.
        if (!FindObject("SLIDERSPEED")) StartScript("STARTSHIPDATA");
        TakeOutOfScene(view3D.iconSettings);
    }
    if (view3D.shownShip) TakeOutOfScene(view3D.shownShip);
    // A number above 6 shows ship 1.
    view3D.shownShipNumber = n > 6 ? 1 : n;
    const int32_t ship = view3D.shownShipNumber;
    Profile& profile = CurrentProfile();
    if (Career()) {
        game.careerShip = game.currentShip = ship;
        profile.careerShipSlot = ship;
    } else {
        game.freeRaceShip = game.currentShip = ship;
        profile.freeShipSlot = ship;
    }
    view3D.shownShip = view3D.ships[ship];
    if (view3D.shownShip) {
        // A ship the player can't choose is drawn in the grey material.
        view3D.shownShip->textureOverride = ShipChoosable(ship) ? nullptr : view3D.greyMaterial;
        view3D.shownShip->SetRenderMode(game.textureDither | 4);
        AddToScene(view3D.shownShip);
        // The pose is reset so each ship starts level and facing the same way, however the last
        // drag left it.
        view3D.shownShip->position = Vec3{};
        view3D.shownShip->SetRotation(0, 0, 0, 0);
        view3D.shownShip->forward = Vec3{0, 0, 65536};
        view3D.shownShip->upVector = Vec3{0, 65536, 0};
        view3D.shownShip->pitch = view3D.shownShip->yaw = view3D.shownShip->roll = 0;
        view3D.shownShip->forcedLod = 0;
    }
    view3D.viewDistance = kShipSwapDistance;
    view3D.bobPhase += 877;
    ShowShipStats();
}

void MenuScreen::StartRace() {
    GameApp& game = *TheGame;
    // Music fades only when sound is on and a manager exists; the screen changes either way.
    if (game.soundMode != 0 && game.soundManager) {
        SoundManager* sound = game.soundManager;
        const int32_t volume = sound->GetMusicVolume();
        FadeMusicOut(sound, volume, kFadeStepMs);
    }
    application->ChangeScreen("Race", 0);
}

void MenuScreen::UpdateShipChoice() {
    GameApp& game = *TheGame;
    Profile& profile = CurrentProfile();
    if (TakeEvent("STARTED")) {
        OnPageStarted();
        // Coming from the options page, focus moves one step; otherwise it moves to the stored
        // slot, e.g. slot 3 means three FocusNext calls.
        const int32_t moves =
            game.previousMenuPage == kPageOptions ? 1 : ClampSlot(Career() ? profile.careerShipSlot : profile.freeShipSlot);
        for (int32_t i = 0; i < moves; ++i) FocusNext();
        if (!titleSprites[1]) ShowTitle(game.raceMode);
        ShowHint(CheckedShip(game.currentShip));
    }
    if (TakeEvent("CAREERDATA")) {
        ShowCareerNameCentred();
        if (ScriptActor* date = FindObject("CAREERDATE"))
            SetDateText("CAREERDATE", profile.year, CheckedSeason(profile.season), date->font1, -1);
        SetObjectText("CAREERRENT", RentText().c_str(), 255, fontSmall);
    }
    if (TakeEvent("SHIPSLIDERS")) {
        SetObjectText("SLIDERSPEED", "Speed", 255, fontText);
        SetObjectText("SLIDERACC", "Acc", 255, fontText);
        SetObjectText("SLIDERCONT", "Control", 255, fontText);
    }
    if (TakeEvent("INITFREESLIDER")) ShowShipStats();
    for (int32_t n = 1; n <= kShipCount; ++n) {
        char event[16];
        // Builds SHIPDATA1, SHIPDATA2 and so on; each event fills just that button.
        std::snprintf(event, sizeof event, "SHIPDATA%d", static_cast<int>(n));
        if (TakeEvent(event)) ShowShipButton(kButtons[n], kLogos[n], n);
    }
    if (TakeEvent("STARTFREERACE")) StartRace();
}

void MenuScreen::OnShipChoiceKey(int32_t type, int32_t key, int32_t) {
    if (OnSettingsKey(type, key)) return;
    if (type != kKeyUp) return;
    // Name of the focused actor, or null when no valid actor is focused, read before the calls
    // below move focus.
    const char* focused = focusIndex >= 0 && focusIndex < actors.Count() ? actors[focusIndex]->objectName : nullptr;
    // Up and down act on release; FocusShipButton turns whichever ship button now holds focus into
    // the choice.
    if ((key == kGameKeyUp || key == kGameKeyDown) && focused) {
        for (int32_t n = 1; n <= kShipCount; ++n) FocusShipButton(kButtons[n], n);
        if (std::strcmp(focused, "BUTTONNEXT") == 0) FocusPrevious();
        if (std::strcmp(focused, "BUTTONSETTINGS") == 0) TurnToSettingsIcon();
        return;
    }
    if (key == kGameKeyLeft || key == kGameKeyApp1 || key == kGameKeyEscape) {
        StartScript("ONBUTTONBACK");
        return;
    }
    if (key == kGameKeyRight || key == kGameKeyApp4 || key == kGameKeyReturn) {
        Click();
        int32_t px = 0, py = 0;
        // Confirming goes through the pointer path: the focused element's tap point is fed to
        // select and then confirm, and without such a point nothing happens.
        if (!TapPointOfFocus(px, py)) return;
        for (int32_t n = 1; n <= kShipCount; ++n) SelectShipAt(kButtons[n], n, px, py);
        if (std::strcmp(focused, "BUTTONBACK") == 0) return;
        for (int32_t n = 1; n <= kShipCount; ++n) ConfirmShipAt(kButtons[n], kLabels[n], px, py);
    }
}

void MenuScreen::OnShipChoicePointer(int32_t type, int32_t x, int32_t y) {
    // Every pointer event may drag the model; selection and confirmation only follow a press.
    DragModel(type, x, y);
    if (type != kPointerDown) return;
    for (int32_t n = 1; n <= kShipCount; ++n) SelectShipAt(kButtons[n], n, x, y);
    // -1 asks ShowShipModel for the settings icon.
    if (IsPointOnObject("BUTTONSETTINGS", x, y)) pendingModel = -1;
    // A press that moved focus only selects; a second press on the same, now focused, element
    // confirms it.
    if (focusIndex != focusBeforeTap) return;
    if (focusIndex >= 0 && std::strcmp(actors[focusIndex]->objectName, "BUTTONBACK") == 0) return;
    for (int32_t n = 1; n <= kShipCount; ++n) ConfirmShipAt(kButtons[n], kLabels[n], x, y);
    if (IsPointOnObject("BUTTONSETTINGS", x, y)) StartScript("ONBUTTONSETTINGS");
}
