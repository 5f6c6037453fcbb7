/*
 * Lays out one sprite per character in a sprite layer at creation, then changes only their frames
 * and alpha. The character count is fixed at creation, so later texts reuse the same sprites and
 * positions. Destroy removes the sprites from the layer, and DeleteNumberSprite also frees the
 * object.
 */
#include "game/number_sprite.h"

#include <cstring>

#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"
#include "game/layout_position.h"

namespace {

constexpr int32_t kDigitGap = 3;
constexpr int32_t kColonFrame = 10;
constexpr int32_t kPointFrame = 11;

bool IsSeparator(char c) { return c == ':' || c == '.'; }

int32_t FrameOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c == ':') return kColonFrame;
    if (c == '.') return kPointFrame;
    // Any other character, including the zero bytes past a shorter text, shows frame 0, the digit
    // 0.
    return 0;
}

// Copies at most kMaxLength characters and zero-fills the rest, so the text is always terminated;
// a null text becomes empty.
void CopyText(char (&out)[NumberSprite::kMaxLength + 1], const char* in) {
    size_t n = in ? strnlen(in, NumberSprite::kMaxLength) : 0;
    std::memcpy(out, in ? in : "", n);
    std::memset(out + n, 0, sizeof out - n);
}

}  // namespace

NumberSprite* NumberSprite::Create(const char* file, const char* text, int32_t x, int32_t y, int32_t z,
                                   SpriteLayer* layer) {
    NumberSprite* display = new NumberSprite();
    CopyText(display->text, text);
    display->length = static_cast<int32_t>(std::strlen(display->text));
    display->layer = layer;
    int32_t cursor = LayoutPosition(x);
    for (int32_t i = 0; i < display->length; ++i) {
        const char c = display->text[i];
        Sprite* sprite = new Sprite();
        sprite->Load(file, true);
        layer->AddSprite(sprite, cursor, y, z, 0, 0, 0);
        if (c >= '0' && c <= '9') {
            cursor += kDigitGap;
        } else if (IsSeparator(c)) {
            // A separator closes up on the digit before it.
            sprite->SetPosition(cursor - kDigitGap, y, z);
            cursor -= kDigitGap;
        }
        cursor += sprite->width;
        sprite->SetFrame(FrameOf(c));
        display->sprites[i] = sprite;
    }
    return display;
}

void NumberSprite::SetText(const char* newText) {
    CopyText(text, newText);
    for (int32_t i = 0; i < length; ++i)
        if (sprites[i]) sprites[i]->SetFrame(FrameOf(text[i]));
}

void NumberSprite::SetAlpha(int32_t value) {
    alpha = value;
    for (int32_t i = 0; i < length; ++i)
        if (sprites[i]) sprites[i]->SetAlpha(value);
}

void NumberSprite::Destroy() {
    // Every slot is cleared, so SetText and SetAlpha skip them afterwards.
    for (Sprite*& sprite : sprites) {
        if (sprite && layer) layer->DeleteSprite(sprite);
        sprite = nullptr;
    }
}

void DeleteNumberSprite(NumberSprite*& display) {
    if (!display) return;
    display->Destroy();
    delete display;
    display = nullptr;
}
