// The race screen's parts that keep state of their own between updates: the camera's motion, the
// setup values, the input, the announcer, the screen flash and the player's finish sequence.
// The race screen owns one of each; its steps read and write them.
#pragma once

#include <cstdint>

// The chase and hood camera's motion: its angles, the slow orbit sway and the chase distance.
struct RaceCamera {
    int32_t cameraPitch = 0;
    int32_t cameraYaw = 0;
    int32_t orbitPhase = 0;
    int32_t orbitPitch = 0;
    int32_t orbitYaw = 0;
    int32_t cameraDistance = -399770;
};

// race\setup.txt.
struct RaceSetup {
    int32_t autoThrottle = 0;
    int32_t aiSpeedLimitSetting = 0;
    int32_t wallSpeedSetting = 0;
    int32_t radiusFractionSetting = 0;
    int32_t radiusSettingA = 0;
    int32_t radiusSettingB = 0;
    int32_t cameraSwitch = 0;
    int32_t tubeRadiusFactor = 0;
    int32_t speedRowCount = 0;
    int32_t setupRows[10][3] = {};
    int32_t cameraRow[3] = {};  // near and far bounds of the chase distance, pitch bias
};

// The pen's and keys' steering.
struct RaceInput {
    int32_t penDown = 0;
    int32_t keySteer = 0;
    int32_t pointerSteer = 0;
    int32_t steerHeldTicks = 0;
    int32_t padCentre[2] = {};
    int32_t padOffset[2] = {};
};

// The comment waiting to be spoken and the clocks its timing reads (the window start is the
// ship stepper's, which times the pickups by it too).
struct Announcer {
    int32_t pendingComment = 0;
    int32_t pendingCommentClock = 0;
    int32_t positionChangeClock = 0;
};

// 16.16 strength of the screen flash and what each update takes off it.
struct ScreenFlash {
    int32_t flashLevel = 0;
    int32_t flashStep = 0;
};

// The player's finish: its sounds' clock, the voice picked, the record voice still to come.
struct RaceFinish {
    int32_t finishClock = 0;
    int32_t finishSeen = 0;
    int32_t finishVoice = 0;
    int32_t recordVoicePending = 0;
    int32_t careerFinishClock = 0;
};
