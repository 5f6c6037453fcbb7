// Reads arbitrary bytes as one of the game tables of race\: the first byte picks the table (and
// for a track table the track), the rest is its text. Beyond the sanitizers it checks that every
// text the game keeps ends within its field and that the list counts stay within their lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/game_app.h"
#include "game/game_tables.h"
#include "game/table_text.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

template <size_t N>
void CheckText(const char (&text)[N]) {
    Check(std::memchr(text, 0, N) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20) return 0;
    GameApp* game = new GameApp();
    TableText table(reinterpret_cast<const char*>(data + 1), static_cast<int32_t>(size - 1));
    const uint8_t pick = data[0];
    switch (pick % 6) {
        case 0: ReadSetupTable(*game, table); break;
        case 1: ReadCareerTable(*game, table); break;
        case 2: ReadShipDataTable(*game, table); break;
        case 3: ReadNamesTable(*game, table); break;
        case 4:
            game->careerYear = pick >> 3;
            game->careerSeason = (pick >> 4) - 4;  // seasons outside 0..3 too
            ReadTrackInfoTable(*game, 1 + (pick / 6) % kTrackCount, table);
            break;
        default: ReadSoundsTable(*game, table); break;
    }
    Check(game->musicCount >= 0 && game->musicCount <= kMusicPathCount);
    Check(game->effectCount >= 0 && game->effectCount <= kEffectPathCount);
    for (const auto& s : game->shipData) CheckText(s.name);
    for (const auto& t : game->trackInfo) CheckText(t.name);
    for (const auto& n : game->pilotNames) CheckText(n);
    for (const auto& p : game->musicPaths) CheckText(p);
    for (const auto& p : game->effectPaths) CheckText(p);
    for (const auto& p : game->shipSoundPaths) CheckText(p);
    for (const auto& p : game->trackSoundPaths) CheckText(p);
    for (const auto& p : game->trackSoundNames) CheckText(p);
    for (const auto& p : game->shipFileNames) CheckText(p);
    delete game;
    return 0;
}
