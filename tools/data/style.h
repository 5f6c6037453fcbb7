// The art direction: one palette for every image of the set, and the typefaces.
#pragma once

#include <cstdint>

namespace data::style {

struct Colour {
    double r, g, b;
};

constexpr Colour Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

constexpr Colour kBackground = Hex(0x0B1020);
constexpr Colour kPanel = Hex(0x16213A);
constexpr Colour kSteel = Hex(0x53728E);  // what cannot be chosen now
constexpr Colour kCyan = Hex(0x22D3EE);
constexpr Colour kMagenta = Hex(0xE040FB);
constexpr Colour kAmber = Hex(0xFFB300);
constexpr Colour kText = Hex(0xE8F1FF);

enum class Face { Bold, BoldOblique, Book, CondensedBoldOblique };

}  // namespace data::style
