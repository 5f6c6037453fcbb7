#include <cstdio>
#include <string>

#include "engine/core/paths.h"
#include "game/game_app.h"
#include "game/save_game.h"
#include "host/host.h"

void GameApp::WriteSaveGame() {
    if (selectionsFromProfile && currentProfile >= 0 && currentProfile < kProfileCount) {
        Profile& p = profiles[currentProfile];
        p.trackListStart = trackListStart;
        p.freeRaceTrack = freeRaceTrack;
        p.careerTrack = careerTrack;
        p.freeRaceShip = freeRaceShip;
        p.careerShip = careerShip;
    }
    uint8_t bytes[kSaveGameSize];
    SaveGameBytes(*this, bytes);

    // The old file stays until the new one is whole on disk.
    const std::u16string temp = MakePath(kSaveGameTempName);
    std::FILE* f = host::OpenFile(temp, "wb");
    if (!f) return;
    bool ok = std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || !host::ReplaceFile(temp, MakePath(kSaveGameName))) return;
    saveNeeded = 0;
}

void GameApp::ReadSaveGame() {
    currentProfile = 0;
    std::FILE* f = host::OpenFile(MakePath(kSaveGameName), "rb");
    if (!f) {
        ApplySaveGameDefaults(*this);
        return;
    }
    uint8_t bytes[kSaveGameSize];
    const size_t size = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    ApplySaveGameBytes(*this, bytes, size);
}
