// The game's sound: start-up with the settings of the save game, the sound list race\sounds.txt,
// music by list position and effects by number.
#include <cstdio>

#include "engine/core/fixed_math.h"
#include "engine/core/sound_manager.h"
#include "engine/core/strings.h"
#include "game/game_app.h"
#include "game/game_tables.h"
#include "game/sound_effects.h"
#include "game/table_text.h"
#include "host/host.h"

// The defaults are set first, then ReadSaveGame may replace them; sound mode 0 leaves soundManager
// null, which every sound call below checks.
void GameApp::StartSound() {
    effectsVolume = 256;
    musicVolume = 256;
    soundQuality = 2;
    inGameMusic = 1;
    playerEngineOnly = 0;
    soundManager = nullptr;
    ReadSaveGame();
    if (soundMode != 0) {
        // Volumes are held to 0..256 and quality to 0..4 only for the manager; the fields keep the
        // values as read.
        const int32_t music = Clamp(musicVolume, 0, 256), effects = Clamp(effectsVolume, 0, 256);
        soundManager = new SoundManager();
        soundManager->Init(Clamp(soundQuality, 0, 4), music, effects);
        soundManager->SetMusicVolume(music);
        soundManager->SetEffectsVolume(effects);
    }
    // Read in every sound mode: the track sound names also name the ghost files.
    ReadSoundsFile();
}

void GameApp::ReadSoundsFile() {
    TableText table("sounds.txt");
    // Effects are preloaded only when the whole table was read.
    if (ReadSoundsTable(*this, table)) PreloadSoundEffects();
}

void GameApp::PreloadSoundEffects() {
    if (!soundManager) return;
    // The loop stops at the smaller of effectCount and the size of the path array.
    for (int32_t i = 0; i < effectCount && i < kEffectPathCount; ++i) {
        char16_t wide[kSoundPathSize];
        NarrowToWide(wide, effectPaths[i]);
        soundManager->Preload(wide);
    }
}

void GameApp::PlayMusic(int32_t index, int32_t factor) {
    // Music needs sound mode 2 or more, while effects need any nonzero mode; an index outside the
    // read list plays nothing.
    if (soundMode < 2 || !soundManager || index < 0 || index >= musicCount || index >= kMusicPathCount) return;
    char16_t wide[kSoundPathSize];
    NarrowToWide(wide, musicPaths[index]);
    soundManager->PlayMusic(wide, factor);
}

int32_t GameApp::PlaySound(int32_t id, int32_t volume, int32_t channel, int32_t loop) {
    // The unsigned cast turns a negative id into a huge value, so one compare rejects both ends;
    // -1 means nothing played.
    if (soundMode == 0 || static_cast<uint32_t>(id) >= static_cast<uint32_t>(kSoundEffectCount) || !soundManager) return -1;
    const SoundEffect& e = kSoundEffects[id];
    if (e.channel == SoundChannel::Silent) return -1;
    char16_t path[kSoundPathSize];
    char narrow[kSoundPathSize];
    std::snprintf(narrow, sizeof narrow, "sounds\\%s", e.file);
    NarrowToWide(path, narrow);
    // Free effects ignore the channel and loop arguments.
    if (e.channel == SoundChannel::Free) return soundManager->Play(path, volume);
    return soundManager->PlayEx(path, volume, channel, loop != 0);
}

void FadeMusicOut(SoundManager* sound, int32_t volume, uint32_t stepMs) {
    // n runs from 32 down to 0, which makes 33 steps. Volume 256 gives 256, 248, … 0, with a sleep
    // after each step.
    constexpr int32_t kSteps = 32;
    for (int32_t n = kSteps; n >= 0; --n) {
        if (sound) sound->SetMusicVolume(volume * n / kSteps);
        host::Sleep(stepMs);
    }
}
