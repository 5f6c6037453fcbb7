// The game's sound: start-up with the settings of the save game, the sound list race\sounds.txt,
// music by list position and effects by number.
#include <cstdio>

#include "engine/core/sound_manager.h"
#include "engine/core/strings.h"
#include "game/game_app.h"
#include "game/game_tables.h"
#include "game/table_text.h"

namespace {

enum class Channel { Free, Callers, Silent };

struct EffectEntry {
    const char* file;
    Channel channel;
};

constexpr Channel F = Channel::Free, C = Channel::Callers;

constexpr EffectEntry kEffects[kSoundEffectCount] = {
    {"menumov.wav", F},        {"menumov2.wav", F},       {"menubutton.wav", F},         {"menuclick.wav", F},
    {"ready1.wav", F},         {"ready2.wav", F},         {"ready3.wav", F},             {"racestart.wav", F},
    {"racestart2.wav", F},     {"racestart3.wav", F},     {"racelap.wav", F},            {"racecheck.wav", F},
    {"racecheck2.wav", F},     {"racecheck3.wav", F},     {"raceend.wav", F},            {"raceend2.wav", F},
    {"racewin.wav", F},        {"racewin2.wav", F},       {"racewin3.wav", F},           {"racelose.wav", F},
    {"racelose2.wav", F},      {"racepersonalrecord.wav", F}, {"_engine_tame.wav", C},   {"_engine_octane.wav", C},
    {"_engine_rockin.wav", C}, {"_engine_light.wav", C},  {"_engine_jonesin.wav", C},    {"_engine_whiney.wav", C},
    {"_crash.wav", F},         {"_speedup.wav", F},       {"_speedup2.wav", F},          {"_slow.wav", F},
    {"_pickup.wav", F},        {"boost.wav", F},          {"_engine_millenium.wav", C},  {"_checkbeep.wav", F},
    {"_dirbeep.wav", F},       {"amazing.wav", F},        {"beautiful.wav", F},          {nullptr, Channel::Silent},
    {nullptr, Channel::Silent}, {"exceptional.wav", F},   {"killing.wav", F},            {"tooeasy.wav", F},
    {"lead1.wav", F},          {"lead2.wav", F},          {"close.wav", F},              {"closerace.wav", F},
    {"goodstart.wav", F},      {nullptr, Channel::Silent}, {"laststretch2.wav", F},      {"nextlap.wav", C},
    {"nextlap2.wav", C},       {"final.wav", C},          {"winrace.wav", F},            {"loserace.wav", F},
    {"loserace.wav", F},
};

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

}  // namespace

void GameApp::StartSound() {
    effectsVolume = 256;
    musicVolume = 256;
    soundQuality = 2;
    inGameMusic = 1;
    playerEngineOnly = 0;
    soundManager = nullptr;
    ReadSaveGame();
    if (soundMode != 0) {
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
    if (ReadSoundsTable(*this, table)) PreloadSoundEffects();
}

void GameApp::PreloadSoundEffects() {
    if (!soundManager) return;
    for (int32_t i = 0; i < effectCount && i < kEffectPathCount; ++i) {
        char16_t wide[kSoundPathSize];
        NarrowToWide(wide, effectPaths[i]);
        soundManager->Preload(wide);
    }
}

void GameApp::PlayMusic(int32_t index, int32_t factor) {
    if (soundMode < 2 || !soundManager || index < 0 || index >= musicCount || index >= kMusicPathCount) return;
    char16_t wide[kSoundPathSize];
    NarrowToWide(wide, musicPaths[index]);
    soundManager->PlayMusic(wide, factor);
}

int32_t GameApp::PlaySound(int32_t id, int32_t volume, int32_t channel, int32_t loop) {
    if (soundMode == 0 || static_cast<uint32_t>(id) >= static_cast<uint32_t>(kSoundEffectCount) || !soundManager) return -1;
    const EffectEntry& e = kEffects[id];
    if (e.channel == Channel::Silent) return -1;
    char16_t path[kSoundPathSize];
    char narrow[kSoundPathSize];
    std::snprintf(narrow, sizeof narrow, "sounds\\%s", e.file);
    NarrowToWide(path, narrow);
    if (e.channel == Channel::Free) return soundManager->Play(path, volume);
    return soundManager->PlayEx(path, volume, channel, loop != 0);
}
