// The options page: sliders and checks written straight into the settings. The script engine
// moves the focus, ticks checks and steps sliders; this page reads the widgets and applies them.
#include <cstring>

#include "engine/core/sound_manager.h"
#include "engine/graphics2d/sprite.h"
#include "engine/screens/game_key.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"

namespace {

// Slider steps 0-4 give volumes 0, 64, 128, 192 and 256.
constexpr int32_t kVolumeStep = 64;
constexpr int32_t kMaxVolume = 256;

// Sliders are told apart by their Setting; every check shares Setting::Check and is reached
// through its field.
enum class Setting { MusicVolume, EffectsVolume, Quality, Check };

// A check stores its value, or 1 - value when `inverted`.
struct Widget {
    const char* name;
    Setting setting;
    // Accessor to the stored int; null for sliders, which never call it.
    int32_t* (*field)(GameApp&);
    // For example, a ticked DOPPLER (value 1) stores playerEngineOnly 0.
    bool inverted;
};

// A tap applies every widget whose object the point lies on, in table order.
const Widget kWidgets[] = {
    {"SLIDERMUSICVOLUME", Setting::MusicVolume, nullptr, false},
    {"SLIDERSNDVOLUME", Setting::EffectsVolume, nullptr, false},
    {"SLIDERSNDQUALITY", Setting::Quality, nullptr, false},
    {"INGAMEMUSIC", Setting::Check, [](GameApp& g) { return &g.inGameMusic; }, false},
    {"DOPPLER", Setting::Check, [](GameApp& g) { return &g.playerEngineOnly; }, true},
    {"CHECKCOCKPIT", Setting::Check, [](GameApp& g) { return &g.profiles[g.currentProfile].cockpitView; }, false},
    {"CHECKSMALL", Setting::Check, [](GameApp& g) { return &g.smallScreenLayout; }, true},
    {"CHECK", Setting::Check, [](GameApp& g) { return &g.textureDither; }, false},
    {"CHECKTEX", Setting::Check, [](GameApp& g) { return &g.textureOption; }, true},
    {"CHECKDIR", Setting::Check, [](GameApp& g) { return &g.engineFlames; }, false},
    {"INVKEYS", Setting::Check, [](GameApp& g) { return &g.upDownKeyMode; }, true},
};

// Both slider element types step the same way.
bool IsSlider(const ScriptActor* a) {
    return a->elementType == ScriptWord::SLIDER || a->elementType == ScriptWord::SLIDER2;
}

// A slider with more steps than the volume has still stores at most the full volume.
int32_t VolumeOf(int32_t step) {
    // Step 5 would give 320 and is held at 256; negative steps give 0.
    const int32_t v = step * kVolumeStep;
    return v < 0 ? 0 : v > kMaxVolume ? kMaxVolume : v;
}

// The quality slider has no separate step for quality 2: its third step is quality 3.
int32_t QualityOf(int32_t step) { return step == 2 ? 3 : step; }
// A stored quality 2 shows at step 2, and becomes 3 once the slider is applied.
int32_t StepOfQuality(int32_t quality) { return quality == 3 ? 2 : quality; }

// The preload test reads both stored volumes before this one is written, so it fires only when
// leaving the state where both are 0.
void ApplyVolume(Setting setting, int32_t step) {
    GameApp& game = *TheGame;
    const int32_t volume = VolumeOf(step);
    SoundManager* sound = game.soundManager;
    if (setting == Setting::MusicVolume) {
        // Music reaches the sound manager only in sound mode 2 or above, and effects only in mode
        // 1 or above; the stored volume changes in every mode.
        if (sound && game.soundMode >= 2) sound->SetMusicVolume(volume);
    } else if (sound && game.soundMode >= 1) {
        sound->SetEffectsVolume(volume);
    }
    // The output closes while both volumes are 0 and takes the loaded effects with it.
    if (volume > 0 && game.musicVolume == 0 && game.effectsVolume == 0) game.PreloadSoundEffects();
    (setting == Setting::MusicVolume ? game.musicVolume : game.effectsVolume) = volume;
}

}  // namespace

void MenuScreen::UpdateOptions() {
    GameApp& game = *TheGame;
    if (TakeEvent("STARTED")) {
        OnPageStarted();
        FocusNext();
    }
    if (TakeEvent("INITSLIDER")) {
        // Volumes map to steps by division, e.g. 192 to 3 and 100 to 1.
        SetWidgetFrame("SLIDERMUSICVOLUME", game.musicVolume / kVolumeStep);
        SetWidgetFrame("SLIDERSNDVOLUME", game.effectsVolume / kVolumeStep);
        SetWidgetFrame("SLIDERSNDQUALITY", StepOfQuality(game.soundQuality));
    }
    if (TakeEvent("INITCHECK")) {
        for (const Widget& w : kWidgets) {
            if (w.setting != Setting::Check) continue;
            const int32_t value = *w.field(game);
            // Only ticked checks are set to frame 1; unticked ones keep their current frame. An
            // inverted check counts as ticked when its value is anything but 1.
            if (w.inverted ? value != 1 : value != 0) SetWidgetFrame(w.name, 1);
        }
    }
    if (TakeEvent("ENDSETTINGS")) {
        // Each calling page that matches loads its script, in the order main, track, ship. The
        // race mode picks the career or free-race file.
        auto calledFrom = [&](int32_t page) { return game.previousMenuPage == page || game.optionsCaller == page; };
        const bool career = game.raceMode == kRaceCareer;
        if (calledFrom(kPageMainMenu)) LoadScript("menu\\main.cut");
        if (calledFrom(kPageTrackChoice)) LoadScript(career ? "menu\\careertrack.cut" : "menu\\freetrack.cut");
        if (calledFrom(kPageShipChoice)) LoadScript(career ? "menu\\careership.cut" : "menu\\freeship.cut");
    }
}

// Reached by taps and, through OnOptionsKey, by keys. Every hit on a widget marks the settings for
// saving, even when its value is unchanged.
void MenuScreen::OnOptionsPointer(int32_t, int32_t x, int32_t y) {
    GameApp& game = *TheGame;
    for (const Widget& w : kWidgets) {
        if (!IsPointOnObject(w.name, x, y)) continue;
        game.saveNeeded = 1;
        const int32_t v = GetWidgetValue(w.name);
        switch (w.setting) {
            case Setting::MusicVolume:
            case Setting::EffectsVolume:
                ApplyVolume(w.setting, v);
                break;
            case Setting::Quality:
                // Quality is left alone in sound mode 0.
                if (game.soundMode >= 1) {
                    game.soundQuality = QualityOf(v);
                    if (game.soundManager) game.soundManager->SetQuality(game.soundQuality);
                }
                break;
            case Setting::Check:
                *w.field(game) = w.inverted ? 1 - v : v;
                // INVKEYS also copies its stored value into analogKeyMode.
                if (std::strcmp(w.name, "INVKEYS") == 0) game.analogKeyMode = game.upDownKeyMode;
                break;
        }
    }
}

void MenuScreen::OnOptionsKey(int32_t type, int32_t key, int32_t) {
    GameApp& game = *TheGame;
    // App4 and Escape go back on release, before any focus check.
    if (type == kKeyUp && (key == kGameKeyApp4 || key == kGameKeyEscape)) {
        Click();
        StartScript("ONBUTTONBACK");
        return;
    }
    // Everything else acts on key presses and needs a focused widget with a sprite.
    if (type != kKeyDown || focusIndex < 0 || focusIndex >= actors.Count()) return;
    const ScriptActor* focused = actors[focusIndex];
    const Sprite* s = focused->sprite;
    if (!s) return;
    // Keys reach the widget as a tap on it; the script's first element is never applied.
    auto apply = [&](int32_t x, int32_t y) {
        if (focusIndex != 0) OnOptionsPointer(kPointerDown, x, y);
    };
    const bool check = focused->elementType == ScriptWord::CHECK;
    if (IsSlider(focused) && (key == kGameKeyRight || key == kGameKeyLeft)) {
        game.saveNeeded = 1;
        // px starts at the sprite's x and is handed to the slider query for the key's direction;
        // the tap lands one pixel below the sprite's top.
        int32_t px = s->x;
        if (key == kGameKeyRight)
            GetSliderValuePoint(focused->objectName, &px, nullptr);
        else
            GetSliderValuePoint2(focused->objectName, &px, nullptr);
        apply(px, s->y + 1);
        return;
    }
    // Return on anything but a check goes back only when the widget 10 pixels into the focused
    // sprite is BUTTONNEXT.
    if (key == kGameKeyReturn && !check) {
        const ScriptActor* under = ActorAtPoint(s->x + 10, s->y + 1);
        if (under && std::strcmp(under->objectName, "BUTTONNEXT") == 0) {
            Click();
            StartScript("ONBUTTONBACK");
        }
        return;
    }
    // Right, Return and Left all reach a check as a tap one pixel inside its sprite.
    if (check && (key == kGameKeyRight || key == kGameKeyReturn || key == kGameKeyLeft)) {
        game.saveNeeded = 1;
        apply(s->x + 1, s->y + 1);
    }
}
