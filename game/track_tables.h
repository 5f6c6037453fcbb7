// The fixed tables that turn a piece's entry side and exit direction into its orientation and
// model, by TubeSide.
#pragma once

#include <cstdint>

#include "game/tube_side.h"

struct OrientationRecord {
    int32_t climbKind;
    int16_t angleX;  // 1/4096 turn
    int16_t angleY;
    int16_t angleZ;
};

// Row: the side the piece is entered through; column: the exit direction.
constexpr int32_t kOrientationIndex[6][6] = {
    {-1, 7, 6, 5, 8, 9},       {0, -1, 2, 1, 3, 4},       {11, 10, -1, 12, 13, 14},
    {17, 16, 15, -1, 18, 19},  {20, 24, 22, 23, -1, 21},  {25, 28, 27, 29, 26, -1},
};

constexpr OrientationRecord kOrientationRecords[30] = {
    {0, 0, 0, 0},          {0, 0, 0, 0},           {0, 0, 0, 2048},        {2, 0, 0, -1024},
    {2, 0, 0, 1024},       {0, 0, -1024, 0},       {0, 0, -1024, 0},       {0, 0, 1024, 2048},
    {1, -1024, 0, -1024},  {1, -1024, 2048, -1024}, {0, 0, 1024, 0},       {0, 0, 1024, 0},
    {0, 0, -1024, 2048},   {1, 1024, 0, -1024},    {1, -1024, 0, 1024},    {0, 0, 2048, 0},
    {0, 0, 2048, 0},       {0, 0, 2048, 2048},     {2, 2048, 0, -1024},    {2, 2048, 0, 1024},
    {1, 1024, 0, 0},       {1, 1024, 0, 0},        {1, -1024, 0, 2048},    {2, -1024, -1024, 2048},
    {2, -1024, 1024, 2048}, {1, -1024, 0, 0},      {1, -1024, 0, 0},       {1, -1024, 2048, 0},
    {2, -1024, 1024, 0},   {2, -1024, -1024, 0},
};

// 'x' the plain model, any other character the bent model "<name>_<c>.g3d".
constexpr const char* kModelVariants[6] = {"x2x045", "0x2x45", "x0x245", "2x0x45", "4444xx", "5555xx"};
