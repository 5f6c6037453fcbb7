/*
 * Update returns 1 and changes nothing. PulseTint steps the tint of objects masked to a single
 * RGB565 channel.
 */
#include "game/game_scene_object.h"

int32_t GameSceneObject::Update(ControllerList* /*list*/, Camera* /*camera*/) { return 1; }

void GameSceneObject::PulseTint() {
    ++pulseCounter;
    if (tintAnd != 0xFFE0 && tintAnd != 0xF81F && tintAnd != 0x07FF) return;
    // p alternates between 0 and 4 every four calls, so the set channel swings between full and a
    // lower value, e.g. 31 then 27 in the low field.
    const int32_t p = pulseCounter & 4;
    if (tintOr & 0x1F) {
        tintOr = static_cast<uint16_t>(31 - p);
    } else if (tintOr & 0x6E0) {
        tintOr = static_cast<uint16_t>(0x6E0 - 32 * p);
    } else if (tintOr & 0xF800) {
        tintOr = static_cast<uint16_t>(0xF800 - 2048 * p);
    }
}
