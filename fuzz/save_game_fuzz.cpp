// Reads arbitrary bytes as savegame.vrn into a game, then writes the game back. Beyond the
// sanitizers it checks that the current player's name stays within its field and that a file of
// the whole layout comes back byte for byte, but for the list starts brought to multiples of 6.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/game_app.h"
#include "game/save_game.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GameApp* game = new GameApp();
    for (Profile& p : game->profiles) p.Reset(1, 0, 1000);
    ApplySaveGameBytes(*game, data, size);
    Check(std::memchr(game->playerName, 0, sizeof game->playerName) != nullptr);
    for (const Profile& p : game->profiles) Check(std::memchr(p.name, 0, sizeof p.name) != nullptr);

    uint8_t out[kSaveGameSize];
    SaveGameBytes(*game, out);
    if (size >= kSaveGameSize) {
        for (size_t i = 0; i < kSaveGameSize; ++i) {
            const size_t inProfile = i % Profile::kRecordSize;
            const bool listStart = (i < 872 && inProfile >= 206 && inProfile < 210) || (i >= 908 && i < 912);
            if (!listStart) Check(out[i] == data[i]);
        }
    }
    delete game;
    return 0;
}
