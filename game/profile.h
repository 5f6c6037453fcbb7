// One player's career and choices, and its 218-byte record inside the save game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/game_ranges.h"

inline constexpr int32_t kProfileCount = 4;

struct Profile {
    static constexpr size_t kRecordSize = 218;
    static constexpr size_t kNameBytes = 30;  // stored bytes of the name array

    // A free slot named "<EMPTY" with tracks 1-4 and ship 1 unlocked.
    void Reset(int32_t year, int32_t season, int32_t money);
    void Write(uint8_t* record) const;
    // Reads the fields whose bytes lie within the first `available` bytes of the record; the
    // others keep their values. trackListStart comes back a multiple of 6.
    void Read(const uint8_t* record, size_t available);

    char name[32] = {};
    int32_t year = 0;
    int32_t season = 0;
    int32_t money = 0;
    int32_t extra = 0;
    int32_t skill = 0;
    int32_t tracksUnlocked[kTrackCount] = {};
    int32_t shipsUnlocked[kShipCount + 1] = {};  // by ship number; entry 0 unused
    int32_t freeRaceShip = 0;
    int32_t careerShip = 0;
    int32_t freeRaceTrack = 0;
    int32_t careerTrack = 0;
    int32_t freeTrackSlot = 0;
    int32_t careerTrackSlot = 0;
    int32_t freeShipSlot = 0;
    int32_t careerShipSlot = 0;
    int32_t trackListStart = 0;
    int32_t cockpitView = 0;
    int32_t opponentStrength = 0;  // 16.16
};

// Little-endian fields of the save game, each read only when all its bytes are there.
namespace save_bytes {

inline void PutInt(uint8_t* at, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    at[0] = static_cast<uint8_t>(u);
    at[1] = static_cast<uint8_t>(u >> 8);
    at[2] = static_cast<uint8_t>(u >> 16);
    at[3] = static_cast<uint8_t>(u >> 24);
}

inline int32_t GetInt(const uint8_t* at) {
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

// Reads the int at `offset` when it lies within `available` bytes.
inline void ReadInt(const uint8_t* base, size_t available, size_t offset, int32_t& target) {
    if (offset + 4 <= available) target = GetInt(base + offset);
}

// A trackListStart brought to a multiple of 6, truncated toward zero.
inline int32_t ListStart(int32_t v) { return v / 6 * 6; }

}  // namespace save_bytes
