// The six sides a tube piece is entered and left through (world axes of the 16.16 coordinates).
// Piece strings, node links, node advance, the computer driver, contacts and the camera share them.
#pragma once

#include <cstdint>

enum TubeSide : int32_t {
    kSidePlusX = 0,
    kSideMinusZ = 1,
    kSideMinusX = 2,
    kSidePlusZ = 3,
    kSideMinusY = 4,
    kSidePlusY = 5,
};

constexpr int32_t kTubeSideCount = 6;
constexpr int32_t kOppositeSide[kTubeSideCount] = {kSideMinusX, kSidePlusZ, kSidePlusX, kSideMinusZ, kSidePlusY, kSideMinusY};

// The four sides a ship can travel through level, as opposed to climbing or falling.
constexpr bool IsLevelSide(int32_t side) { return side >= kSidePlusX && side <= kSidePlusZ; }
constexpr bool IsVerticalSide(int32_t side) { return side == kSideMinusY || side == kSidePlusY; }
constexpr bool RunsAlongZ(int32_t side) { return side == kSideMinusZ || side == kSidePlusZ; }
