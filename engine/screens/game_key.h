// The key numbers screens receive in OnKey and hold in their key mask. A key the device layer
// does not map arrives with its virtual-key code as its number.
#pragma once

#include <cstdint>

enum GameKey : int32_t {
    kGameKeyLeft = 0,
    kGameKeyRight = 1,
    kGameKeyUp = 2,
    kGameKeyDown = 3,
    kGameKeySpace = 4,
    kGameKeyEscape = 5,
    kGameKeyReturn = 6,
    kGameKeyApp5 = 7,
    kGameKeyApp1 = 8,
    kGameKeyApp2 = 9,
    kGameKeyApp3 = 10,
    kGameKeyApp4 = 11,
    kGameKeyBackspace = 15,
};

// Bit of a key in Screen::keyState (keys 0 to 15 only).
constexpr uint32_t GameKeyBit(GameKey key) { return 1u << key; }
