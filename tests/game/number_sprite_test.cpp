/*
 * Checks the sprite rows that show a fixed-length text of digits and separators. Create places one
 * sprite per character on the layer. SetText and SetAlpha change frames and alpha in place, and
 * DeleteNumberSprite takes the sprites off the layer and clears the caller's pointer.
 */
#include "game/number_sprite.h"

#include <gtest/gtest.h>

#include "engine/graphics2d/sprite_layer.h"
#include "tests/game/race_hud_fixture.h"

namespace {

using race_hud_test::Frames;
using race_hud_test::SpriteXs;

class NumberSpriteTest : public script_test::EngineFixture {
protected:
    void WriteFixtures() override { race_hud_test::WriteFrames("ui/digits8", 8, 10, 12, 0xFFFF00); }
    SpriteLayer layer;
};

TEST_F(NumberSpriteTest, DigitsKeepAGapAndSeparatorsCloseUp) {
    NumberSprite* n = NumberSprite::Create("ui/digits8.spr", "00:00.00", 10, 7, 3000, &layer);
    // Between two digits the step is 11 pixels, next to a separator 8: 10, 21, then ':' at 29,
    // then 37.
    EXPECT_EQ(SpriteXs(*n), (std::vector<int32_t>{10, 21, 29, 37, 48, 56, 64, 75}));
    // Digits use frames 0 to 9, ':' frame 10 and '.' frame 11.
    EXPECT_EQ(Frames(*n), (std::vector<int32_t>{0, 0, 10, 0, 0, 11, 0, 0}));
    for (int32_t i = 0; i < n->length; ++i) {
        EXPECT_EQ(n->sprites[i]->y, 7);
        EXPECT_EQ(n->sprites[i]->z, 3000);
    }
    EXPECT_EQ(layer.sprites.Count(), 8);
    n->SetText("12:34.56");
    EXPECT_EQ(Frames(*n), (std::vector<int32_t>{1, 2, 10, 3, 4, 11, 5, 6}));
    n->SetAlpha(10);
    EXPECT_EQ(n->alpha, 10);
    for (int32_t i = 0; i < n->length; ++i) EXPECT_EQ(n->sprites[i]->alpha, 10);
    DeleteNumberSprite(n);
    EXPECT_EQ(n, nullptr);
    EXPECT_EQ(layer.sprites.Count(), 0);
}

TEST_F(NumberSpriteTest, LengthIsFixedAtCreationAndHeldToTheSpriteSlots) {
    NumberSprite* one = NumberSprite::Create("ui/digits8.spr", "5", 0, 0, 1, &layer);
    // A longer text later shows only as many characters as were made.
    one->SetText("12");
    EXPECT_EQ(Frames(*one), (std::vector<int32_t>{1}));
    // Thirteen characters are more than the slots, so the row is held to kMaxLength sprites.
    NumberSprite* wide = NumberSprite::Create("ui/digits8.spr", "0123456789012", 0, 0, 1, &layer);
    EXPECT_EQ(wide->length, NumberSprite::kMaxLength);
    EXPECT_EQ(layer.sprites.Count(), 1 + NumberSprite::kMaxLength);
    DeleteNumberSprite(one);
    DeleteNumberSprite(wide);
    EXPECT_EQ(layer.sprites.Count(), 0);
}

}  // namespace
