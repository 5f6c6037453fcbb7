// One race update's step of each ship: ship contacts, the effects of the node's object and the
// motion. The race screen owns one and calls Step for every ship in index order; the view step
// and the screen flash belong to the race screen and come in through the hooks.
#pragma once

#include <cstdint>

class Ship;

struct ShipStepper {
    Ship** ships = nullptr;
    int32_t shipCount = 0;
    int32_t playerIndex = 0;
    int32_t timeTrial = 0;
    int32_t announcerWindowStart = 0;
    int32_t lastPickupTime = 0;
    int32_t soundLatch = 0;  // a brake-field or booster sound is playing

    void* hookContext = nullptr;
    // The screen flash of a colour for a number of updates.
    void (*flash)(void* context, int32_t colour, int32_t updates) = nullptr;
    // The player's view step and the flash fade after the player's own motion.
    void (*playerViewStep)(void* context) = nullptr;

    // RaceScreen::StepShip (i).
    void Step(int32_t i);
    // The contacts of ship i with the others; the player hears its own.
    void CollideWithField(int32_t i);
    // The flash, sound and pickup of the player's node effect.
    void ShowNodeEffect(Ship& ship);
    // A brake-field or booster sound, not again while one plays.
    void PlayOnce(const Ship& ship, int32_t id);
    void TakePickup(Ship& ship, int32_t clock);
};
