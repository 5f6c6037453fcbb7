/*
 * Resets, writes and reads one player's fixed-layout save record. The layout is the 30-byte name
 * at 0, five ints from 30, the track flags from 50, seven ship flags from 146 and eleven selection
 * ints from 174, which end at byte 218.
 */
#include "game/game_ranges.h"
#include "game/profile.h"

#include <cstring>

using namespace save_bytes;

namespace {

// Offsets inside the record.
constexpr size_t kYear = 30, kTracks = 50, kShips = 146, kSelections = 174;

}  // namespace

void Profile::Reset(int32_t y, int32_t s, int32_t m) {
    *this = Profile{};
    std::strcpy(name, "<EMPTY");
    year = y;
    season = s;
    money = m;
    extra = 1;
    skill = 1;
    for (int32_t t = 0; t < 4; ++t) tracksUnlocked[t] = 1;
    shipsUnlocked[1] = 1;
    freeRaceShip = careerShip = freeRaceTrack = careerTrack = 1;
    freeTrackSlot = careerTrackSlot = freeShipSlot = careerShipSlot = 1;
    // 1.0 in 16.16.
    opponentStrength = 65536;
}

void Profile::Write(uint8_t* r) const {
    std::memcpy(r, name, kNameBytes);
    const int32_t head[] = {year, season, money, extra, skill};
    for (size_t i = 0; i < 5; ++i) PutInt(r + kYear + 4 * i, head[i]);
    for (size_t i = 0; i < kTrackCount; ++i) PutInt(r + kTracks + 4 * i, tracksUnlocked[i]);
    for (size_t i = 0; i < 7; ++i) PutInt(r + kShips + 4 * i, shipsUnlocked[i]);
    const int32_t tail[] = {freeRaceShip,  careerShip,     freeRaceTrack,  careerTrack, freeTrackSlot,   careerTrackSlot,
                            freeShipSlot, careerShipSlot, trackListStart, cockpitView, opponentStrength};
    for (size_t i = 0; i < 11; ++i) PutInt(r + kSelections + 4 * i, tail[i]);
}

void Profile::Read(const uint8_t* r, size_t available) {
    // The name is taken only when all 30 of its bytes are there.
    if (available >= kNameBytes) {
        std::memcpy(name, r, kNameBytes);
        // A 30-byte name has no terminator of its own.
        name[30] = name[31] = 0;
    }
    int32_t* head[] = {&year, &season, &money, &extra, &skill};
    // A short record leaves the later fields as they were. E.g. with 100 bytes, year to skill and
    // track flags 0 to 11 are read, because flag 11 ends at byte 98 and flag 12 would end at 102.
    for (size_t i = 0; i < 5; ++i) ReadInt(r, available, kYear + 4 * i, *head[i]);
    for (size_t i = 0; i < kTrackCount; ++i) ReadInt(r, available, kTracks + 4 * i, tracksUnlocked[i]);
    for (size_t i = 0; i < 7; ++i) ReadInt(r, available, kShips + 4 * i, shipsUnlocked[i]);
    int32_t* tail[] = {&freeRaceShip,  &careerShip,     &freeRaceTrack,  &careerTrack, &freeTrackSlot,   &careerTrackSlot,
                       &freeShipSlot, &careerShipSlot, &trackListStart, &cockpitView, &opponentStrength};
    for (size_t i = 0; i < 11; ++i) ReadInt(r, available, kSelections + 4 * i, *tail[i]);
    // Truncation is toward zero: 13 becomes 12 and -7 becomes -6.
    trackListStart = ListStart(trackListStart);
}
