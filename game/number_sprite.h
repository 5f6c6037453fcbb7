// A short text of digits, ':' and '.' shown as one sprite per character, in a sprite layer.
// Frames of the digit file: 0 to 9 the digits, 10 ':', 11 '.'.
#pragma once

#include <cstdint>

class Sprite;
class SpriteLayer;

class NumberSprite {
public:
    static constexpr int32_t kMaxLength = 10;

    // A new display of `text` (its first kMaxLength characters) from x on: each digit is followed
    // by a 3-pixel gap, a separator starts at the end of the digit before it. The sprite file is
    // required.
    static NumberSprite* Create(const char* file, const char* text, int32_t x, int32_t y, int32_t z,
                                SpriteLayer* layer);
    // The frames of the characters, up to the length given at creation.
    void SetText(const char* newText);
    void SetAlpha(int32_t value);
    // Deletes the sprites from the layer; the object stays for the caller to delete.
    void Destroy();

    char text[kMaxLength + 1] = {};
    int32_t length = 0;
    int32_t alpha = 32;
    Sprite* sprites[kMaxLength] = {};
    SpriteLayer* layer = nullptr;
};

// Destroys and deletes the display and clears the pointer; nothing for none.
void DeleteNumberSprite(NumberSprite*& display);
