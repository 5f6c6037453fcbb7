// The sound effects the game plays by number, with the file each plays and whether it keeps the
// caller's channel and loop flag. The data generator writes the same files into race\sounds.txt.
#pragma once

#include <cstdint>

enum SoundEffectId : int32_t {
    kSfxMenuIn = 0,
    kSfxMenuOut = 1,
    kSfxMenuMove = 2,
    kSfxMenuClick = 3,
    kSfxReady = 4,  // 4-6, one at random
    kSfxRaceStart = 7,  // 7-9, one at random
    kSfxLap = 10,
    kSfxCheckpoint = 11,  // 11-13, one at random
    kSfxRaceEnd = 14,  // 14-15
    kSfxWin = 16,  // 16-18
    kSfxLose = 19,  // 19-20
    kSfxPersonalRecord = 21,
    kSfxEngineBase = 21,  // + ship number 1..6
    kSfxCrash = 28,
    kSfxSpeedUp = 29,
    kSfxSpeedUp2 = 30,
    kSfxSlow = 31,
    kSfxPickup = 32,
    kSfxBoost = 33,
    kSfxFieldEngine = 34,
    kSfxCheckBeep = 35,
    kSfxDirectionBeep = 36,
    kSfxAmazing = 37,
    kSfxBeautiful = 38,
    kSfxSilent39 = 39,
    kSfxSilent40 = 40,
    kSfxExceptional = 41,
    kSfxKilling = 42,
    kSfxTooEasy = 43,
    kSfxLead = 44,  // 44-45
    kSfxClose = 46,
    kSfxCloseRace = 47,
    kSfxGoodStart = 48,
    kSfxSilent49 = 49,
    kSfxLastStretch = 50,
    kSfxNextLap = 51,  // 51-53
    kSfxFinalLap = 53,
    kSfxWinRace = 54,
    kSfxLoseRace = 55,
    kSfxLoseRace2 = 56,
    kSoundEffectCount = 57,
};

// Free effects take any free channel and never loop; the others play on the caller's channel.
enum class SoundChannel : uint8_t { Free, Callers, Silent };

struct SoundEffect {
    const char* file;  // under sounds\, nullptr for an id that plays nothing
    SoundChannel channel;
};

namespace sound_effect_table {
inline constexpr SoundChannel F = SoundChannel::Free, C = SoundChannel::Callers;
inline constexpr SoundEffect kNone = {nullptr, SoundChannel::Silent};
inline constexpr SoundEffect kEntries[kSoundEffectCount] = {
    {"menumov.wav", F},        {"menumov2.wav", F},       {"menubutton.wav", F},         {"menuclick.wav", F},
    {"ready1.wav", F},         {"ready2.wav", F},         {"ready3.wav", F},             {"racestart.wav", F},
    {"racestart2.wav", F},     {"racestart3.wav", F},     {"racelap.wav", F},            {"racecheck.wav", F},
    {"racecheck2.wav", F},     {"racecheck3.wav", F},     {"raceend.wav", F},            {"raceend2.wav", F},
    {"racewin.wav", F},        {"racewin2.wav", F},       {"racewin3.wav", F},           {"racelose.wav", F},
    {"racelose2.wav", F},      {"racepersonalrecord.wav", F}, {"_engine_tame.wav", C},   {"_engine_octane.wav", C},
    {"_engine_rockin.wav", C}, {"_engine_light.wav", C},  {"_engine_jonesin.wav", C},    {"_engine_whiney.wav", C},
    {"_crash.wav", F},         {"_speedup.wav", F},       {"_speedup2.wav", F},          {"_slow.wav", F},
    {"_pickup.wav", F},        {"boost.wav", F},          {"_engine_millenium.wav", C},  {"_checkbeep.wav", F},
    {"_dirbeep.wav", F},       {"amazing.wav", F},        {"beautiful.wav", F},          kNone,
    kNone, {"exceptional.wav", F},  {"killing.wav", F},            {"tooeasy.wav", F},
    {"lead1.wav", F},          {"lead2.wav", F},          {"close.wav", F},              {"closerace.wav", F},
    {"goodstart.wav", F},      kNone, {"laststretch2.wav", F},     {"nextlap.wav", C},
    {"nextlap2.wav", C},       {"final.wav", C},          {"winrace.wav", F},            {"loserace.wav", F},
    {"loserace.wav", F},
};
}  // namespace sound_effect_table

inline constexpr const SoundEffect (&kSoundEffects)[kSoundEffectCount] = sound_effect_table::kEntries;
