// savegame.vrn: the four profiles, the settings and the per-track records as 1,880 bytes of
// little-endian fields, without header, version or checksum.
#pragma once

#include <cstddef>
#include <cstdint>

class GameApp;

inline constexpr size_t kSaveGameSize = 1880;
inline constexpr const char16_t* kSaveGameName = u"savegame.vrn";

// The game's fields as the file holds them.
void SaveGameBytes(const GameApp& game, uint8_t* out);
// A file's bytes into the game: profile 0 becomes the current one; a file shorter than the
// layout gives the fields past its end the defaults of a missing file; bytes past the layout
// do not count.
void ApplySaveGameBytes(GameApp& game, const uint8_t* bytes, size_t size);
// The settings and records of a game without save game.
void ApplySaveGameDefaults(GameApp& game);
