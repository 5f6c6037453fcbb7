// Small pieces the HUD, the result table and the end messages share: text sprites, row names,
// logo frames and the race time text of a display.
#pragma once

#include <cstdint>
#include <string>

#include "game/race_texts.h"

class Font;
class RaceScreen;
class Sprite;
class SpriteLayer;

namespace race_hud_text {

// The text rendered with the font (no wrapping, no colour) and added to the layer with the
// flags added; null without a font.
Sprite* Add(SpriteLayer* layer, Font* font, const char* text, int32_t x, int32_t y, int32_t z, uint32_t flags);

// Ship i's name, with " (G)" for the time trial's ghost that carries the player's name.
std::string RowName(const RaceScreen& race, int32_t i);

// The logo frame of a ship number, held to the six logos.
int32_t LogoFrame(int32_t shipNumber);

// "mm:ss.hh"; a negative time shows as 0.
void FormatTime(char (&out)[kRaceTimeTextSize], int32_t time);

}  // namespace race_hud_text
