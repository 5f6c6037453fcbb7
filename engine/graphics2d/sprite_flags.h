// The 32-bit flag word of a sprite, with the keyword table that sprite descriptions write it with.
#pragma once

#include <cstdint>

#include "engine/core/ini_file.h"

namespace SpriteFlags {
constexpr uint32_t ALPHA_NONE = 0x0;
constexpr uint32_t ALPHA_LAYER = 0x1;
constexpr uint32_t ALPHA_PIXEL = 0x2;
constexpr uint32_t ALPHA_SEMI = 0x4;
constexpr uint32_t ALPHA_AUTO = 0x8;
constexpr uint32_t TRANS_NONE = 0x0;
constexpr uint32_t TRANS_COLOR = 0x10;
constexpr uint32_t RZ_NONE = 0x0;
constexpr uint32_t RZ_ZOOMED = 0x100;
constexpr uint32_t RZ_ROTOZOOMED = 0x200;
constexpr uint32_t RZ_HQZOOMED = 0x800;
constexpr uint32_t BLT_NORMAL = 0x0;
constexpr uint32_t BLT_LIGHTEN = 0x1000;
constexpr uint32_t BLT_DARKEN = 0x2000;
constexpr uint32_t BLT_DYNAMIC = 0x4000;
constexpr uint32_t FLIP_NONE = 0x0;
constexpr uint32_t FLIP_HORIZONTAL = 0x10000;
constexpr uint32_t FLIP_VERTICAL = 0x20000;
constexpr uint32_t FLIP_BOTH = 0x30000;
constexpr uint32_t ROTATE_NONE = 0x0;
constexpr uint32_t ROTATE_90 = 0x100000;
constexpr uint32_t ROTATE_180 = 0x200000;
constexpr uint32_t ROTATE_270 = 0x300000;
constexpr uint32_t GRAB_TOP = 0x0;
constexpr uint32_t GRAB_LEFT = 0x0;
constexpr uint32_t GRAB_TOPLEFT = 0x0;
constexpr uint32_t GRAB_BOTTOM = 0x1000000;
constexpr uint32_t GRAB_RIGHT = 0x2000000;
constexpr uint32_t GRAB_HCENTER = 0x4000000;
constexpr uint32_t GRAB_VCENTER = 0x8000000;
constexpr uint32_t GRAB_CENTER = 0xC000000;
constexpr uint32_t INVISIBLE = 0x80000000;
constexpr uint32_t COLORCORRECT = 0x200000;
constexpr uint32_t GRAYSCALE = 0x10000;
constexpr uint32_t FLIPHORZ = 0x10;
constexpr uint32_t FLIPVERT = 0x20;

constexpr uint32_t kZoomMask = 0xF00;
// What the blitters dispatch on: alpha, key, blend and the mirror and turn bits (which no
// blitter draws).
constexpr uint32_t kBlendMask = 0xFFF0F7;
constexpr uint32_t kHorizontalGrab = 0x6000000;
constexpr uint32_t kVerticalGrab = 0x9000000;
}  // namespace SpriteFlags

// The 36 keywords in table order, ended by a null row; installed into a document with
// IniFile::SetKeywordTable.
IniKeyword* SpriteFlagKeywords();
