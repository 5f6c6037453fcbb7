// How many tracks, ships and seasons the game has. Tracks and ships are numbered from 1, seasons
// from 0 (Spring); the career's last track, raced in Winter, holds the cup.
#pragma once

#include <cstdint>

inline constexpr int32_t kTrackCount = 24;
inline constexpr int32_t kFinalTrack = kTrackCount;
inline constexpr int32_t kShipCount = 6;
inline constexpr int32_t kSeasonCount = 4;
