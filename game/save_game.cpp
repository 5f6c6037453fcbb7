/*
 * Moves the game's state to and from the save file. WriteSaveGame copies the current selections
 * into the active profile, serialises through SaveGameBytes and writes the file whole; on failure
 * saveNeeded stays set, so a later CapMoneyAndSave tries again, and the error box shows once a
 * run. ReadSaveGame starts at profile 0 and hands whatever bytes it read, with their count, to
 * ApplySaveGameBytes, or applies the defaults when the file cannot be opened.
 */
#include <cstdio>
#include <string>

#include "engine/core/paths.h"
#include "engine/core/program_hooks.h"
#include "engine/core/strings.h"
#include "game/game_app.h"
#include "game/save_game.h"
#include "host/host.h"

namespace {

// Once a run: every menu entry tries again, and the box would come back each time.
void TellSaveFailed(GameApp& game, const std::u16string& path) {
    if (game.saveFailureTold) return;
    game.saveFailureTold = true;
    // Sized for one byte per character plus a terminator, which is then dropped.
    std::string narrow(path.size() + 1, '\0');
    WideToNarrow(path.c_str(), narrow.data());
    narrow.pop_back();
    host::DebugOutput(("Cannot write the save game " + narrow + "\n").c_str());
    const ProgramHooks& hooks = TheProgramHooks;
    host::MessageBox(hooks.boxOwner ? hooks.boxOwner() : 0,
                     u"Failed to write file:\n" + path + u"\nthe game cannot be saved.", hooks.boxTitle,
                     host::kBoxIconExclamation);
}

}  // namespace

void GameApp::WriteSaveGame() {
    // Selections go into the profile only when they come from one and the index is in range.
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
    const std::u16string path = MakePath(kSaveGameName);
    if (!host::WriteWholeFile(path, bytes, sizeof bytes)) {
        TellSaveFailed(*this, path);
        return;
    }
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
    // A short file leaves the rest of the buffer unset; only size bytes are handed on, and bytes
    // beyond 1880 are never read.
    const size_t size = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    ApplySaveGameBytes(*this, bytes, size);
}

void GameApp::CapMoneyAndSave() {
    if (currentProfile >= 0 && currentProfile < kProfileCount) {
        Profile& profile = profiles[currentProfile];
        if (profile.money > kMoneyCap) profile.money = kMoneyCap;
    }
    // Money is capped even when nothing else changed, but the file is written only when saveNeeded
    // is set.
    if (saveNeeded) WriteSaveGame();
}
