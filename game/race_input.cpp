/*
 * Turns pen and key events into the race's steering, pause and boost actions. Taps and drags pick
 * a steer direction from where they fall on the camera view, and the steering pad adds an offset
 * from its centre. PlayerControl hands the stored state to the ship each update. Both handlers
 * return 1 when the race cannot take input or the settings overlay has it. The pointer handler
 * also stops as soon as a pause or leave action has ended the race.
 */
#include "engine/core/sound_manager.h"
#include "engine/render3d/camera.h"
#include "engine/screens/game_key.h"
#include "game/game_app.h"
#include "game/race_screen.h"
#include "game/ship_control.h"

namespace {

// The keys the race gives a role of its own.
constexpr int32_t kKeyBoost = kGameKeyApp1;
constexpr int32_t kKeyPause = kGameKeyApp4;

}  // namespace

int32_t RaceScreen::PitchSteer(bool downward) const {
    // upDownKeyMode 1 turns the pitch around: with mode 1 a downward touch gives nose down,
    // otherwise it gives nose up.
    return (TheGame->upDownKeyMode == 1) == downward ? kSteerNoseDown : kSteerNoseUp;
}

ShipControl RaceScreen::PlayerControl() const {
    // A pointer steer, while non-zero, wins over the key steer.
    return ShipControl{input.pointerSteer ? input.pointerSteer : input.keySteer, input.steerHeldTicks,
                       input.padOffset[0], input.padOffset[1]};
}

bool RaceScreen::InPadBox(int32_t x, int32_t y) const {
    const int32_t w = FrameWidth(), h = FrameHeight();
    // A 90 by 90 box centred at the bottom middle of the frame; for a 240 by 320 frame it spans x
    // from 75 to 165 and y from 230 to 320, borders excluded.
    return w / 2 - 45 < x && x < w / 2 + 45 && h - 90 < y && y < h;
}

void RaceScreen::TouchSteer(int32_t x, int32_t y) {
    // The camera's rows, not the layout's: the settings overlay can resize the view in the race.
    const int32_t top = camera ? camera->viewY0 : layout.CameraTop;
    const int32_t bottom = camera ? camera->viewY1 : layout.CameraBottom;
    // The two diagonals through the view's centre split it into four triangles, one per direction.
    // For example, with width 240 and rows 0 to 200, middle is 100 and half is 100, and a tap at
    // (200, 110) gives dx 80 and dy 10, which is steer right.
    const int32_t middle = (top + bottom) / 2, half = middle - top;
    const int32_t w = FrameWidth();
    const int32_t dx = x - w / 2, dy = y - middle;
    if (!(-w / 2 < dx && dx < w / 2 && -half < dy && dy < half)) return;
    if (dx > 0 && -dx < dy && dy < dx) {
        input.pointerSteer = kSteerRight;
    } else if (dx < 0 && dx < dy && dy < -dx) {
        input.pointerSteer = kSteerLeft;
    } else if (dy > 0 && -dy < dx && dx < dy) {
        input.pointerSteer = PitchSteer(true);
    } else if (dy < 0 && dy < dx && dx < -dy) {
        input.pointerSteer = PitchSteer(false);
    } else {
        // Points on a diagonal, including the centre itself, keep the steer they had and don't
        // restart the held count.
        return;
    }
    input.steerHeldTicks = 0;
}

int32_t RaceScreen::OnPointer(int32_t type, int32_t x, int32_t y) {
    // Returning 1 here, as for the overlay, hands the event back unused; handled race events
    // return 0.
    if (!raceBuilt || !inputReady || shipCount == 0) return 1;
    if (settingsShown) {
        OnSettingsPointer(type, x, y);
        return 1;
    }
    GameApp& g = *TheGame;
    const int32_t w = FrameWidth(), h = FrameHeight();
    // The generation is kept so that after pausing or leaving the handler can tell whether the
    // race it was handling has ended.
    const int32_t generation = raceGeneration;
    if (type == kPointerDown) {
        input.penDown = 1;
        if (!raceStarted && countdownStartClock == 0) {
            StartCountdown();
            return 1;
        }
        // The paused race opens the settings overlay from the corner that closes it.
        if (paused && InSettingsCorner(x, y)) {
            OnSettingsPointer(type, x, y);
            return 1;
        }
        // Each press starts from no steer and no pad offset, so a new touch never carries over the
        // last one's direction.
        input.pointerSteer = input.steerHeldTicks = 0;
        input.padOffset[0] = input.padOffset[1] = 0;
#if !VORN_LANDSCAPE
        if (g.steeringPad) {
            input.padCentre[0] = input.padCentre[1] = 0;
            // The pad centre is set only when the press lands inside the pad box; moves later use
            // the pad only in that case.
            if (InPadBox(x, y)) {
                input.padCentre[0] = w / 2;
                input.padCentre[1] = h - 45;
            }
        }
#endif
        TouchSteer(x, y);
        // The bottom button zone starts 105 rows above the frame's bottom with the small HUD, and
        // 35 rows above it otherwise; for a frame 320 high that is row 215 or row 285.
        const int32_t zoneTop = h - 105 + (smallHud ? 0 : 70);
        const bool careerDone = g.raceMode == kRaceCareer && ships[playerIndex]->Finished();
        // The right side of the zone pauses, except for a career race the player has finished.
        if (x > w / 2 + 60 && y > zoneTop && !careerDone) {
            TogglePause();
            // Pausing or leaving can end the race, and then nothing more of it is read.
            if (RaceGone(generation)) return 0;
        }
        if (x < w / 2 - 60 && y > zoneTop) {
            UseBoostOrLeave();
            if (RaceGone(generation)) return 0;
        }
        if (ships[playerIndex]->Finished()) {
            // Once the player has finished, a tap above the bottom strip also leaves; the strip is
            // 105 rows tall on small screens and 45 otherwise.
            if (g.smallScreenLayout ? y <= h - 105 : y <= h - 45) UseBoostOrLeave();
        }
        return 0;
    }
    if (type == kPointerMove) {
        if (!input.penDown) return 0;
#if !VORN_LANDSCAPE
        if (g.steeringPad && InPadBox(input.padCentre[0], input.padCentre[1])) {
            input.padOffset[0] = x - w / 2;
            input.padOffset[1] = y - (h - 45);
        }
#endif
        TouchSteer(x, y);
        return 0;
    }
    if (type == kPointerUp) {
        input.penDown = 0;
        input.pointerSteer = 0;
#if !VORN_LANDSCAPE
        if (g.steeringPad) {
            // With the pad, lifting the pen clears it and returns early, so the held count is not
            // reset here.
            input.padCentre[0] = input.padCentre[1] = input.padOffset[0] = input.padOffset[1] = 0;
            return 0;
        }
#endif
        input.steerHeldTicks = 0;
    }
    return 0;
}

int32_t RaceScreen::OnKey(int32_t type, int32_t key, int32_t code) {
    if (!raceBuilt || shipCount == 0) return 1;
    // The overlay holds the race under it: no key reaches the race, and the back keys close the
    // overlay as its way back does.
    if (settingsShown) {
        if (type == kKeyDown && (key == kGameKeyEscape || key == kGameKeyBackspace)) {
            settingsShown = 0;
            HideSettings();
        }
        return 1;
    }
    GameApp& g = *TheGame;
    // An event with all three values at -1 acts as a pause-key release, unless the race is already
    // paused.
    if (type == -1 && key == -1 && code == -1) {
        if (paused) return 1;
        type = kKeyUp;
        key = kKeyPause;
    }
    const bool finished = ships[playerIndex]->Finished();
    // Return after the player has finished pauses the race before leaving, and this is checked
    // even before input is ready.
    if (key == kGameKeyReturn && type == kKeyDown && finished) {
        paused = 1;
        UseBoostOrLeave();
        return 1;
    }
    if (!inputReady) return 1;
    if (type == kKeyUp && !raceStarted && countdownStartClock == 0) {
        StartCountdown();
        return 1;
    }
    if (key == kKeyPause && type == kKeyUp) {
        // Channel 40's volume is set to 0 whenever the pause key is released with sound on, even
        // when the pause itself is refused.
        if (g.soundMode && g.soundManager) g.soundManager->SetChannelVolume(40, 0);
        if (!(g.raceMode == kRaceCareer && finished)) TogglePause();
        return 1;
    }
    if (key == kKeyBoost && type == kKeyDown) {
        UseBoostOrLeave();
        return 1;
    }
    // This relies on the four arrow keys lying together from left to down; pressing one restarts
    // the held count for key steering.
    if (raceStarted && key >= kGameKeyLeft && key <= kGameKeyDown) input.steerHeldTicks = 0;
    return 1;
}
