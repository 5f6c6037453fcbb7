/*
 * Runs the settings overlay that a race screen shows over its HUD layer. A pointer-down in the
 * bottom-right corner, or on the overlay's exit sprite, flips settingsShown. That calls
 * ShowSettings, which builds tick boxes and sliders from the current game and profile values, or
 * HideSettings, which deletes them and restarts the engine sounds. While the overlay is up, each
 * later pointer-down changes at most one control, writes the new value back to the game or profile
 * and sets saveNeeded. SwitchFlames adds or removes the engine-flame effect groups, and may run
 * race updates itself while the overlay is open.
 */
#include "engine/core/sound_manager.h"
#include "engine/graphics2d/filter_layer.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/screen.h"
#include "game/attached_sprite.h"
#include "game/game_app.h"
#include "game/race_screen.h"
#include "game/ship.h"
#include "game/sound_effects.h"

using namespace SpriteFlags;

namespace {

// Size in pixels of the bottom-right square that toggles the overlay; the settings opener is also
// placed against it.
constexpr int32_t kCornerSize = 30;
// Volumes are kept as a slider step times 64, so a stored 200 shows as step 3 and step 4 stores
// 256.
constexpr int32_t kVolumeStep = 64;
// Number of slider steps used when showing a stored value; a tap on a slider uses the sprite's own
// frame count instead.
constexpr int32_t kSliderSteps = 5;

// Clamps into 0..4, so -1 shows as step 0 and 7 as step 4.
int32_t SliderStep(int32_t value) { return value < 0 ? 0 : value >= kSliderSteps ? kSliderSteps - 1 : value; }

// Needs both a nonzero sound mode and a sound manager; the music slider checks separately for
// sound mode 2 or higher.
bool SoundOn(const GameApp& game) { return game.soundMode != 0 && game.soundManager; }

// The rectangle of a sprite, edges included; its position is the centre when it is grabbed by
// the centre on either axis.
bool OnSprite(const Sprite& s, int32_t x, int32_t y, int32_t& left) {
    // left is passed back so HitSlider can measure the pointer from the sprite's left edge; a
    // point exactly on the right or bottom edge still counts as a hit.
    left = s.x;
    int32_t top = s.y;
    if (s.flags & (GRAB_HCENTER | GRAB_VCENTER)) {
        left -= s.width / 2;
        top -= s.height / 2;
    }
    return x >= left && x <= left + s.width && y >= top && y <= top + s.height;
}

}  // namespace

// Engine channels are muted first, and the background is created at depth 6000 so every control at
// 6100 draws above it.
void RaceScreen::ShowSettings() {
    GameApp& game = *TheGame;
    MuteEngineChannels();
    overlay.settingsBackground = hudLayer->CreateSprite(u"menu\\settings_bg.spr", 0, 0, 6000, 0, 0, 0);
    const Profile& profile = game.profiles[game.currentProfile];
    // Frame 1 means ticked. For smallScreenLayout, textureOption and upDownKeyMode the box is
    // ticked when the stored value is not 1, and OnSettingsPointer stores 1 - frame for them. The
    // order here must match the switch cases in OnSettingsPointer.
    const int32_t set[SettingsOverlay::kChecks] = {profile.cockpitView != 0, game.smallScreenLayout != 1,
                                                   game.textureDither != 0,  game.textureOption != 1,
                                                   game.engineFlames != 0,   game.upDownKeyMode != 1,
                                                   game.analogKeyMode != 0};
    for (int32_t k = 0; k < SettingsOverlay::kChecks; ++k) {
        // Tick boxes are stacked 15 pixels apart from y 140; sliders below are 30 apart from y 60.
        overlay.settingsChecks[k] = hudLayer->CreateSprite(u"menu\\check.spr", 50, 140 + 15 * k, 6100, 0, 0, 0);
        overlay.settingsChecks[k]->SetFrame(set[k]);
    }
    // Music and effects show their volume divided by 64; quality is shown as stored.
    const int32_t steps[SettingsOverlay::kSliders] = {game.musicVolume / kVolumeStep,
                                                      game.effectsVolume / kVolumeStep, game.soundQuality};
    for (int32_t k = 0; k < SettingsOverlay::kSliders; ++k) {
        overlay.settingsSliders[k] = hudLayer->CreateSprite(u"menu\\slider1.spr", 80, 60 + 30 * k, 6100, 0, 0, 0);
        overlay.settingsSliders[k]->SetFrame(SliderStep(steps[k]));
    }
    // Created at 0,0 first so its size is known, then moved flush into the bottom-right corner.
    Sprite* exit = hudLayer->CreateSprite(u"menu\\settings_exit.spr", 0, 0, 6100, 0, 0, 0);
    exit->SetPosition(display->width - exit->width, display->height - exit->height, 6100);
    overlay.settingsExit = exit;
}

// Each pointer is set to null after deletion, so HitCheck and HitSlider ignore the controls and
// ShowSettingsOpener's state test stays correct.
void RaceScreen::HideSettings() {
    hudLayer->DeleteSprite(overlay.settingsBackground);
    overlay.settingsBackground = nullptr;
    hudLayer->DeleteSprite(overlay.settingsExit);
    overlay.settingsExit = nullptr;
    for (Sprite*& s : overlay.settingsChecks) {
        hudLayer->DeleteSprite(s);
        s = nullptr;
    }
    for (Sprite*& s : overlay.settingsSliders) {
        hudLayer->DeleteSprite(s);
        s = nullptr;
    }
    // Engines restart with the tune they were left in; only the player's engine when
    // playerEngineOnly is set.
    StartEngines(TheGame->playerEngineOnly != 0, EngineTune::kAsLeft);
    // The flash layer is resized to the display height less 140 for a small HUD or 80 otherwise.
    if (flashLayer) flashLayer->SetSize(display->width, display->height - (smallHud ? 140 : 80));
}

// Strictly inside the last 29 pixels on each axis for a corner size of 30.
bool RaceScreen::InSettingsCorner(int32_t x, int32_t y) const {
    return x > display->width - kCornerSize && y > display->height - kCornerSize;
}

void RaceScreen::ShowSettingsOpener(bool shown) {
    // Nothing happens when the opener is already in the requested state or there is no HUD layer.
    if (shown == (overlay.settingsOpener != nullptr) || !hudLayer) return;
    if (!shown) {
        hudLayer->DeleteSprite(overlay.settingsOpener);
        overlay.settingsOpener = nullptr;
        return;
    }
    Sprite* opener = hudLayer->CreateSprite(u"ui\\butt_settings.spr", 0, 0, 5500, 0, 0, 0);
    // Taking the position as the sprite's left and top edge, this centres it 15 pixels in from
    // each edge; on a 320-wide display with a 20-wide sprite x is 295, so it spans 295..315 around
    // 305.
    opener->SetPosition(display->width - (kCornerSize + opener->width) / 2,
                        display->height - (kCornerSize + opener->height) / 2, 5500);
    overlay.settingsOpener = opener;
}

int32_t RaceScreen::HitCheck(Sprite* check, int32_t x, int32_t y) {
    int32_t left = 0;
    if (!check || !OnSprite(*check, x, y, left)) return 0;
    // Any nonzero frame turns to 0, and frame 0 turns to 1.
    check->SetFrame(check->frame == 0 ? 1 : 0);
    return 1;
}

int32_t RaceScreen::HitSlider(Sprite* slider, int32_t x, int32_t y) {
    int32_t left = 0;
    // Returns -1 on a miss; a zero or negative width is rejected before it can divide.
    if (!slider || slider->width <= 0 || !OnSprite(*slider, x, y, left)) return -1;
    const int32_t frames = slider->FrameCount();
    // The offset is multiplied in 64 bits. With width 100 and 5 frames, an offset of 50 gives 250
    // / 100 = step 2, and a tap on the right edge gives 5, clamped to 4.
    int32_t step = static_cast<int32_t>(static_cast<int64_t>(x - left) * frames / slider->width);
    if (step > frames - 1) step = frames - 1;
    if (step < 0) step = 0;
    slider->SetFrame(step);
    return step;
}

// Only pointer-down events are handled, and every path returns 1.
int32_t RaceScreen::OnSettingsPointer(int32_t type, int32_t x, int32_t y) {
    if (type != Screen::kPointerDown) return 1;
    int32_t left = 0;
    // The exit sprite counts only while the overlay is shown; a tap in the corner toggles even
    // when the exit sprite covers it too, since both lead to the same branch.
    const bool onExit = settingsShown && overlay.settingsExit && OnSprite(*overlay.settingsExit, x, y, left);
    if (InSettingsCorner(x, y) || onExit) {
        settingsShown = !settingsShown;
        if (settingsShown)
            ShowSettings();
        else
            HideSettings();
        return 1;
    }
    // With the overlay hidden, no other tap reaches the controls.
    if (!settingsShown) return 1;
    GameApp& game = *TheGame;
    Profile& profile = game.profiles[game.currentProfile];

    for (int32_t k = 0; k < SettingsOverlay::kChecks; ++k) {
        if (!HitCheck(overlay.settingsChecks[k], x, y)) continue;
        game.saveNeeded = 1;
        const int32_t frame = overlay.settingsChecks[k]->frame;
        // frame is the value after HitCheck toggled it, so case k writes the box's new state.
        switch (k) {
            case 0:
                profile.cockpitView = frame;
                hoodView = frame;
                break;
            case 1:
                // The stored layout value is the inverse of the tick, and the HUD is rebuilt at
                // once to show it.
                game.smallScreenLayout = 1 - frame;
                RebuildHud();
                break;
            case 2:
                game.textureDither = frame;
                break;
            case 3:
                game.textureOption = 1 - frame;
                break;
            case 4:
                game.engineFlames = frame;
                SwitchFlames();
                break;
            case 5:
                // Ticked as on the options page: the keys' pitch swapped from the default.
                game.upDownKeyMode = 1 - frame;
                // The analog mode follows the up/down mode, and tick box 6 is updated to match so
                // both boxes show the same state.
                game.analogKeyMode = game.upDownKeyMode;
                if (overlay.settingsChecks[6]) overlay.settingsChecks[6]->SetFrame(game.analogKeyMode != 0);
                break;
            default:
                game.analogKeyMode = frame;
                break;
        }
        return 1;
    }

    for (int32_t k = 0; k < SettingsOverlay::kSliders; ++k) {
        const int32_t s = HitSlider(overlay.settingsSliders[k], x, y);
        if (s < 0) continue;
        game.saveNeeded = 1;
        // Tested before the new volume is stored, so sound effects are preloaded only when one
        // slider leaves zero while both were silent; from music 0 and effects 0, moving music to
        // step 2 preloads and stores 128.
        const bool bothSilent = game.musicVolume == 0 && game.effectsVolume == 0;
        if (k == 0) {
            // Music volume reaches the sound manager only in sound mode 2 or higher, but is stored
            // in every mode.
            if (game.soundMode >= 2 && game.soundManager) game.soundManager->SetMusicVolume(kVolumeStep * s);
            if (s > 0 && bothSilent) game.PreloadSoundEffects();
            game.musicVolume = kVolumeStep * s;
        } else if (k == 1) {
            if (SoundOn(game)) game.soundManager->SetEffectsVolume(kVolumeStep * s);
            if (s > 0 && bothSilent) game.PreloadSoundEffects();
            game.effectsVolume = kVolumeStep * s;
            // Restarting with the running tune lets UpdateEngineSound set the engine channels
            // again after the effects volume change.
            StartEngines(TheGame->playerEngineOnly != 0, EngineTune::kRunning);
        } else {
            if (SoundOn(game)) game.soundManager->SetQuality(s);
            game.soundQuality = s;
        }
        return 1;
    }
    return 1;
}

// In a time trial only group 0 is touched, since the loop stops at the second ship.
void RaceScreen::SwitchFlames() {
    GameApp& game = *TheGame;
    const bool timeTrial = game.raceMode == kRaceTimeTrial;
    auto eachGroup = [&](auto action) {
        for (int32_t i = 0; i < shipCount; ++i) {
            if (i > 0 && timeTrial) break;
            if (flameGroups[i]) action(flameGroups[i]);
        }
    };
    if (!game.engineFlames) {
        eachGroup([&](EffectGroup* g) { g->RemoveFromScene(scene); });
        return;
    }
    // Two race steps with the flames in and out of the scene settle them on the ships.
    eachGroup([&](EffectGroup* g) { g->AddToScene(scene); });
    // Update returns at once while settingsShown is set, so it is cleared around each call and set
    // again afterwards.
    Screen* running = CurrentScreen;
    for (int32_t pass = 0; pass < 2; ++pass) {
        settingsShown = 0;
        Update();
        settingsShown = 1;
        // An update may end the race and switch screens; then the flame groups are left alone.
        if (CurrentScreen != running) return;
        // After the first update the groups come out of the scene, and after the second they go
        // back in.
        eachGroup([&](EffectGroup* g) {
            if (pass == 0)
                g->RemoveFromScene(scene);
            else
                g->AddToScene(scene);
        });
    }
}
