// The main menu: the race modes, records, help, credits and settings, the exit, and the tap at
// the bottom of the screen that returns to the profiles page.
#include <cstring>

#include "engine/core/application.h"
#include "engine/core/sound_manager.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_flags.h"
#include "engine/screens/game_frame.h"
#include "engine/screens/game_key.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "host/host.h"

namespace {

// Buttons are numbered 1 to 6 for BUTTON1-6 and 7 for settings; 0 means none.
constexpr int32_t kSettingsButton = 7;
// Step time given to FadeMusicOut when leaving for the profiles page.
constexpr uint32_t kFadeStepMs = 20;

// 1 to 6 for "BUTTON1" to "BUTTON6", 7 for "BUTTONSETTINGS", 0 for anything else.
int32_t ButtonNumber(const char* name) {
    if (!name) return 0;
    if (std::strcmp(name, "BUTTONSETTINGS") == 0) return kSettingsButton;
    // name[7] must end the string, so BUTTON3 gives 3 but BUTTON12 and BUTTON7 give 0.
    if (std::strncmp(name, "BUTTON", 6) == 0 && name[6] >= '1' && name[6] <= '6' && name[7] == '\0') return name[6] - '0';
    return 0;
}

const char* ButtonName(int32_t button) {
    static const char* const kNames[8] = {"", "BUTTON1", "BUTTON2", "BUTTON3", "BUTTON4", "BUTTON5", "BUTTON6",
                                          "BUTTONSETTINGS"};
    // Numbers outside 1-7 give an empty name.
    return button >= 1 && button <= 7 ? kNames[button] : "";
}

const char* ButtonLabel(int32_t button) {
    static const char* const kLabels[8] = {"", "ONBUTTON1", "ONBUTTON2", "ONBUTTON3", "ONBUTTON4", "ONBUTTON5", "ONBUTTON6",
                                           "ONBUTTONSETTINGS"};
    return button >= 1 && button <= 7 ? kLabels[button] : "";
}

}  // namespace

void MenuScreen::ShowMainMenuChoice(int32_t button) {
    GameApp& game = *TheGame;
    // iconIndex and pendingModel are set before the range check, so an out-of-range button still
    // clears the pending model.
    iconIndex = button - 1;
    pendingModel = 0;
    // View angles of each button's icon; kKeep leaves an angle as it is.
    constexpr int32_t kKeep = Sprite::kKeep;
    // Rows are indexed by button, and row 0 is never used. A raceMode or remembered of -1 leaves
    // the game's value alone, so button 7 changes only the yaw.
    static const struct {
        int32_t pitch, yaw, raceMode, remembered;
    } kChoices[8] = {
        {}, {-512, 1024, 0, 1}, {1024, 0, 1, 2}, {1024, kKeep, 2, 3}, {1024, kKeep, -1, 4},
        {kKeep, 0, -1, 5}, {0, kKeep, -1, 6}, {kKeep, -1024, -1, -1},
    };
    if (button < 1 || button > 7) return;
    const auto& c = kChoices[button];
    if (c.pitch != kKeep) view3D.viewPitch = c.pitch;
    if (c.yaw != kKeep) view3D.viewYaw = c.yaw;
    if (c.raceMode >= 0) game.raceMode = c.raceMode;
    if (c.remembered >= 0) game.mainMenuButton = c.remembered;
}

void MenuScreen::ActivateMainMenuButton(int32_t button) {
    GameApp& game = *TheGame;
    const Profile& profile = game.profiles[game.currentProfile];
    // Buttons 1-3 select race modes 0-2. Button 3 takes the career track and the others take the
    // free-race track, both passed through CheckedTrack.
    if (button >= 1 && button <= 3) {
        // The mode is the button's at once, whether or not its icon had time to turn up.
        game.raceMode = button - 1;
        game.mainMenuButton = button;
        game.currentTrack = CheckedTrack(button == 3 ? profile.careerTrack : profile.freeRaceTrack);
        // Button 3 leaves pendingModel as it was, and buttons 4-6 change neither mode nor model
        // before their script starts.
        if (button != 3) pendingModel = button;
    } else if (button == kSettingsButton) {
        pendingModel = kSettingsButton;
    }
    if (button >= 1 && button <= 7) StartScript(ButtonLabel(button));
    if (button == kSettingsButton) Click();
}

void MenuScreen::UpdateMainMenu() {
    GameApp& game = *TheGame;
    if (TakeEvent("STARTED")) {
        OnPageStarted();
        // FocusNext runs once per remembered button number, e.g. three times for mainMenuButton 3,
        // and the hint follows that number.
        for (int32_t i = 0; i < game.mainMenuButton; ++i) FocusNext();
        ShowHint(game.mainMenuButton);
    }
    if (TakeEvent("CAREERDATA")) {
        ShowCareerNameCentred();
    }
    if (TakeEvent("EXIT")) {
        if (TheGameFrame) TheGameFrame->StartExit();
    }
}

void MenuScreen::OnMainMenuKey(int32_t type, int32_t key, int32_t) {
    // Settings keys are offered first, and a key they take goes no further.
    if (OnSettingsKey(type, key)) return;
    if (type != kKeyUp) return;
    // Up and Down read the widget already focused and queue its model when it is a numbered
    // button. They show its hint either way, which passes 0 when the focus is off the buttons.
    if ((key == kGameKeyUp || key == kGameKeyDown) && focusIndex >= 0) {
        const int32_t button = ButtonNumber(actors[focusIndex]->objectName);
        if (button) pendingModel = button;
        ShowHint(button);
        return;
    }
    if (key == kGameKeyApp1) {
        Click();
        StartScript("ONBUTTONEXIT");
        return;
    }
    if (key == kGameKeyApp4 || key == kGameKeyReturn || key == kGameKeyRight) {
        Click();
        int32_t px = 0, py = 0;
        // Select keys act at the focused widget's tap point, activating the first button under it
        // from 1 up. Without a point, nothing follows the click.
        if (!TapPointOfFocus(px, py)) return;
        for (int32_t button = 1; button <= 7; ++button) {
            if (!IsPointOnObject(ButtonName(button), px, py)) continue;
            ActivateMainMenuButton(button);
            return;
        }
    }
}

void MenuScreen::OnMainMenuPointer(int32_t type, int32_t x, int32_t y) {
    GameApp& game = *TheGame;
    if (type != kPointerDown) return;
    const int32_t w = display->width, h = display->height;
    // The target is the bottom tenth of the screen, middle half: on 320x240 that is y above 216
    // and x between 80 and 240.
    if (y > h * 9 / 10 && x > w / 4 && x < w * 3 / 4) {
        SoundManager* sound = game.soundManager;
        const int32_t volume = sound ? sound->GetMusicVolume() : 0;
        // The music fades and stops, then gets its old volume back, so the volume is not left at
        // the faded level.
        FadeMusicOut(sound, volume, kFadeStepMs);
        if (sound) {
            sound->StopMusic();
            sound->SetMusicVolume(volume);
        }
        game.menuPage = kPageProfiles;
        game.previousMenuPage = kPageProfiles;
        // Both page fields are set to the profiles page before the screen change.
        application->ChangeScreen("Race", 0);
        return;
    }
    for (int32_t button = 1; button <= 7; ++button) {
        const int32_t index = FindObjectIndex(ButtonName(button));
        if (index < 0 || !IsPointOnObject(ButtonName(button), x, y)) continue;
        // A tap activates a button only if the focus is on it now and focusBeforeTap shows it was
        // already there. Otherwise, with the focus on it now, only its model is queued.
        const bool activated = focusIndex == index && focusBeforeTap == index;
        if (activated) {
            ActivateMainMenuButton(button);
            return;
        }
        if (focusIndex == index) pendingModel = button;
    }
}
