/*
 * Runs one ship's part of a race update: contacts with the other ships unless in a time trial, the
 * node's brake, booster or pickup, that effect's flash and sound, then the motion. Sounds go
 * through the ship's environment and the flash through the stepper's hook, and each is skipped
 * when unset. soundLatch is shared by all ships.
 */
#include "game/ship_stepper.h"

#include <algorithm>

#include "game/ship.h"
#include "game/ship_collide.h"
#include "game/ship_math.h"
#include "game/sound_effects.h"
#include "game/track_node.h"

using namespace shipmath;

namespace {

void Play(const Ship& ship, int32_t id, int32_t volume) {
    const ShipEnvironment* env = ship.environment;
    if (env && env->playSound) env->playSound(id, volume, -1, 0);
}

// A brake field slows the ship, a booster speeds it up; the effect is shown after the move.
void TakeNodeObject(Ship& ship) {
    ship.previousNodeEffect = ship.nodeEffect;
    ship.nodeEffect = kEffectNone;
    switch (ship.currentNode->nodeObjectType) {
        case kNodeObjectBrake:
            ship.nodeEffect = kEffectSlowed;
            // Only a ship moving forward is braked; the booster below scales any speed.
            if (ship.speed > 0) ship.speed = MulShift16(ship.speed, 52429);
            break;
        case kNodeObjectBooster:
            ship.nodeEffect = kEffectSpedUp;
            ship.speed = MulShift16(ship.speed, 81920);
            break;
        case kNodeObjectPickup:
            ship.nodeEffect = kEffectPickup;
            break;
        default:
            break;
    }
}

}  // namespace

void ShipStepper::Step(int32_t i) {
    if (i < 0 || i >= shipCount || !ships[i]) return;
    Ship& ship = *ships[i];
    if (!timeTrial) CollideWithField(i);
    if (ship.TouchesNodeObject()) TakeNodeObject(ship);
    // The shared latch reopens once any stepped ship is off the wall.
    if (soundLatch && ship.wallTouch == 0) soundLatch = 0;
    // Only index 0, not playerIndex, shows effects, and not after that ship has finished.
    if (i == 0 && ship.nodeEffect != kEffectNone && !ship.Finished()) ShowNodeEffect(ship);

    if (!ship.computerDriven) {
        ship.MovePlayer();
        if (i == playerIndex && playerViewStep) playerViewStep(hookContext);
    } else if (!ship.isGhost) {
        ship.MoveAI();
    }
}

void ShipStepper::CollideWithField(int32_t i) {
    Ship& ship = *ships[i];
    const int32_t h = CollideShips(ships, shipCount, i);
    if (i == playerIndex && h >= 0 && ships[h]) {
        const int32_t difference = VectorLength(Sub(ships[h]->forward, ship.forward));
        // The volume is the forward-vector difference capped at 65535 and shifted down 9 bits:
        // 65535 gives 127, 1024 gives 2.
        Play(ship, kSfxCrash, std::min(difference, 65535) >> 9);
    }
}

void ShipStepper::ShowNodeEffect(Ship& ship) {
    const int32_t clock = ship.RaceClock();
    auto flashFor = [this](int32_t colour, int32_t updates) {
        if (flash) flash(hookContext, colour, updates);
    };
    // Crashes and the brake restart the announcer window; only a full crash adds to crashCount.
    switch (ship.nodeEffect) {
        case kEffectCrash:
            announcerWindowStart = clock;
            ++ship.crashCount;
            flashFor(-1, 32);
            Play(ship, kSfxCrash, 100);
            break;
        case kEffectLightCrash:
            announcerWindowStart = clock;
            flashFor(-1, 32);
            Play(ship, kSfxCrash, 100);
            break;
        case kEffectSlowed:
            announcerWindowStart = clock;
            flashFor(0xF800, 64);
            PlayOnce(ship, kSfxSlow);
            break;
        case kEffectSpedUp:
            flashFor(31, 64);
            PlayOnce(ship, kSfxSpeedUp);
            break;
        case kEffectPickup:
            flashFor(31, 32);
            Play(ship, kSfxPickup, 255);
            TakePickup(ship, clock);
            break;
        default:
            break;
    }
}

// Step clears the latch again.
void ShipStepper::PlayOnce(const Ship& ship, int32_t id) {
    if (soundLatch) return;
    Play(ship, id, 255);
    soundLatch = 1;
}

void ShipStepper::TakePickup(Ship& ship, int32_t clock) {
    TrackNode* node = ship.currentNode;
    GameSceneObject* object = node ? node->nodeObject : nullptr;
    // Taken only while the object shows, more than 32 clock units after this node's last take, and
    // below 7 boosts: with pickupClock 100, clock 132 is refused and 133 takes it.
    if (object && object->hideCounter == 0 && clock - node->pickupClock > 32 && ship.boosts < 7) {
        ++ship.boosts;
        object->hideCounter = 100;
        lastPickupTime = clock;
        node->pickupClock = clock;
    }
}
