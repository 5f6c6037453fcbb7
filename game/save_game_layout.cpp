// The byte layout of savegame.vrn.
#include "game/save_game.h"

#include <cstring>

#include "game/game_app.h"
#include "game/random.h"

using namespace save_bytes;

namespace {

// Four profile records fill the first 872 bytes; the twelve 4-byte settings follow up to 920.
constexpr size_t kSettings = kProfileCount * Profile::kRecordSize;  // 872
// The gaps fit 24 tracks: 96 bytes of times, 32-byte holder names from 1016 to 1784, and 96 bytes
// of logos ending at 1880.
constexpr size_t kRecordTimes = 920, kRecordHolders = 1016, kRecordLogos = 1784;
constexpr size_t kSettingCount = 12;

// The settings in file order.
template <typename Game>
auto Settings(Game& g) {
    // Every entry has the type of &g.musicVolume, so each setting must share that field's type;
    // the template serves the const game when writing and the mutable one when reading.
    struct List {
        decltype(&g.musicVolume) at[kSettingCount];
    };
    return List{{&g.musicVolume, &g.effectsVolume, &g.soundQuality, &g.textureDither, &g.textureOption, &g.engineFlames,
                 &g.smallScreenLayout, &g.upDownKeyMode, &g.analogKeyMode, &g.trackListStart, &g.inGameMusic,
                 &g.playerEngineOnly}};
}

}  // namespace

void SaveGameBytes(const GameApp& g, uint8_t* out) {
    // Zero fill leaves any byte no field covers at 0.
    std::memset(out, 0, kSaveGameSize);
    for (size_t p = 0; p < kProfileCount; ++p) g.profiles[p].Write(out + p * Profile::kRecordSize);
    auto settings = Settings(g);
    // Setting i sits at 872 + 4i, e.g. index 9, trackListStart, at 908.
    for (size_t i = 0; i < kSettingCount; ++i) PutInt(out + kSettings + 4 * i, *settings.at[i]);
    for (size_t t = 0; t < kTrackCount; ++t) {
        PutInt(out + kRecordTimes + 4 * t, g.recordTimes[t]);
        std::memcpy(out + kRecordHolders + 32 * t, g.recordHolders[t], 32);
        PutInt(out + kRecordLogos + 4 * t, g.recordLogos[t]);
    }
}

void ApplySaveGameDefaults(GameApp& g) {
    g.smallScreenLayout = 0;
    g.textureDither = 1;
    g.textureOption = 0;
    g.upDownKeyMode = 1;
    g.analogKeyMode = 1;
    g.engineFlames = 1;
    g.trackListStart = 0;
    for (int32_t t = 0; t < kTrackCount; ++t) {
        g.recordTimes[t] = 0;
        std::memset(g.recordHolders[t], 0, 32);
        // Each default logo is drawn from 1..5, taking one Random value per track.
        g.recordLogos[t] = 1 + Random() % 5;
    }
}

void ApplySaveGameBytes(GameApp& g, const uint8_t* bytes, size_t size) {
    g.currentProfile = 0;
    if (size > kSaveGameSize) size = kSaveGameSize;
    // A short file gets the defaults first, then the fields it holds overwrite them.
    if (size < kSaveGameSize) ApplySaveGameDefaults(g);
    for (size_t p = 0; p < kProfileCount; ++p) {
        const size_t base = p * Profile::kRecordSize;
        if (size > base) g.profiles[p].Read(bytes + base, size - base);
    }
    // Profile 0 is loaded before the settings are read.
    g.LoadProfile(0);
    auto settings = Settings(g);
    for (size_t i = 0; i < kSettingCount; ++i) ReadInt(bytes, size, kSettings + 4 * i, *settings.at[i]);
    g.trackListStart = ListStart(g.trackListStart);
    for (size_t t = 0; t < kTrackCount; ++t) {
        ReadInt(bytes, size, kRecordTimes + 4 * t, g.recordTimes[t]);
        // A holder name is copied only when all 32 of its bytes are present.
        if (kRecordHolders + 32 * (t + 1) <= size) std::memcpy(g.recordHolders[t], bytes + kRecordHolders + 32 * t, 32);
    }
    for (size_t t = 0; t < kTrackCount; ++t) ReadInt(bytes, size, kRecordLogos + 4 * t, g.recordLogos[t]);
}

