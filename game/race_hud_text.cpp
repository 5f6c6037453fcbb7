/*
 * Builds the small text pieces the HUD, result table and end messages share: a font-rendered
 * sprite placed on a layer, a ship row's display name, a logo frame and a race-time string that
 * never shows below zero.
 */
#include "game/race_hud_text.h"

#include <cstring>

#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite_layer.h"
#include "game/game_app.h"
#include "game/race_screen.h"
#include "game/ship.h"

namespace race_hud_text {

Sprite* Add(SpriteLayer* layer, Font* font, const char* text, int32_t x, int32_t y, int32_t z, uint32_t flags) {
    // Without a font or a layer nothing is rendered or added, and callers get null back.
    if (!font || !layer) return nullptr;
    Sprite* sprite = font->RenderTextA(text, 1000, 0, 0, Font::kOutlineNone, Font::kAlignLeft, -1);
    layer->AddSprite(sprite, x, y, z, 0, flags, 0);
    return sprite;
}

std::string RowName(const RaceScreen& race, int32_t i) {
    const Ship* ship = race.ships[i];
    if (!ship) return std::string();
    std::string name(ship->shipName, strnlen(ship->shipName, sizeof ship->shipName));
    const Ship* player = race.ships[race.playerIndex];
    // Only row 1 in a time trial is checked: a ship there whose name matches the player's,
    // compared within the name buffer, is tagged as the ghost.
    if (TheGame->raceMode == kRaceTimeTrial && i == 1 && player &&
        std::strncmp(ship->shipName, player->shipName, sizeof ship->shipName) == 0)
        name += " (G)";
    return name;
}

// Ship numbers are 1-based and logo frames 0-based, so ship 3 gives frame 2.
int32_t LogoFrame(int32_t shipNumber) { return CheckedShip(shipNumber) - 1; }

void FormatTime(char (&out)[kRaceTimeTextSize], int32_t time) { FormatRaceTime(out, time < 0 ? 0 : time, '.'); }

}  // namespace race_hud_text
