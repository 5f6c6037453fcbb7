// The career win page: the trophy, the cheer and the step to a harder career.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/sound_manager.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_flags.h"
#include "engine/screens/game_key.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/random.h"
#include "host/host.h"

namespace {

// Runs the career win page from script events: INIT3DWIN sets up the 3D view, shows the pilot's
// name and plays one of two cheers, WINRESTART writes the lines about a higher level, and ENDWIN
// fades and stops the music, raises the opponents' strength by five percent and saves. Keys lead
// back only when nothing is focused.
constexpr uint32_t kFadeStepMs = 10;
constexpr int64_t kStrengthStep = 68813;  // 1.05 in 16.16

// Adds GRAB_CENTER to the element's text sprite, when there is one.
void CentreText(ScriptScreen& screen, const char* element) {
    if (ScriptActor* a = screen.FindObject(element); a && a->textSprite) a->textSprite->AddFlags(SpriteFlags::GRAB_CENTER);
}

}  // namespace

void MenuScreen::UpdateWin() {
    GameApp& game = *TheGame;
    if (TakeEvent("STARTED")) OnPageStarted();
    if (TakeEvent("INIT3DWIN")) {
        Init3DView(layout.Win3DLeft, layout.Win3DTop, layout.Win3DWidth, layout.Win3DHeight, -50 * 65536);
        const Profile& profile = game.profiles[game.currentProfile];
        const std::string line = ShownPilotName(profile.name) + " !";
        SetObjectText("WINTEXT2", line.c_str(), 0xFFFFFF, nullptr);
        CentreText(*this, "WINTEXT2");
        // The choice is drawn with or without sound, so the numbers that follow stay the same.
        const bool even = Random() % 2 == 0;
        if (game.soundManager) game.soundManager->Play(even ? u"sounds\\congrats2.wav" : u"sounds\\congrats.wav", 256);
    }
    if (TakeEvent("WINRESTART")) {
        SetObjectText("WINTEXT4", "Continue your career", 255, fontText);
        SetObjectText("WINTEXT5", "on a higher level!", 255, fontText);
        CentreText(*this, "WINTEXT4");
        CentreText(*this, "WINTEXT5");
    }
    if (TakeEvent("ENDWIN")) {
        SoundManager* sound = game.soundManager;
        const int32_t volume = sound ? sound->GetMusicVolume() : 0;
        // Passing no manager when sound is off skips the fade; the volume and stop below still
        // run.
        FadeMusicOut(game.soundMode != 0 ? sound : nullptr, volume, kFadeStepMs);
        if (sound) {
            // The volume read before the fade is set back before stopping, so the setting ends as
            // it was before the fade.
            sound->SetMusicVolume(volume);
            sound->StopMusic();
        }
        Profile& profile = game.profiles[game.currentProfile];
        // The product is taken in 64 bits, shifted back by 16 and clamped: 65536 becomes 68813,
        // 100000 becomes 105000.
        const int64_t stronger = static_cast<int64_t>(profile.opponentStrength) * kStrengthStep >> 16;
        profile.opponentStrength = static_cast<int32_t>(
            stronger > std::numeric_limits<int32_t>::max()   ? std::numeric_limits<int32_t>::max()
            : stronger < std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                             : stronger);
        game.WriteSaveGame();
    }
}

void MenuScreen::OnWinKey(int32_t type, int32_t key, int32_t) {
    // Only on release, and only while no element holds focus.
    if (type != kKeyUp || focusIndex >= 0) return;
    if (key == kGameKeyLeft || key == kGameKeyApp1 || key == kGameKeyApp4) StartScript("ONBUTTONBACK");
}
