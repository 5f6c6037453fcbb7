// The race screen's HUD, result table and in-race settings overlay state: the sprites, fonts and
// number displays on the race's HUD layer. Filled by the HUD, results and settings code; the
// result table shows in the HUD's rows.
#pragma once

#include <cstdint>

class Font;
class NumberSprite;
class Sprite;
class Track;

struct RaceHud {
    static constexpr int32_t kRows = 6;
    static constexpr int32_t kSpots = 10;
    static constexpr int32_t kMarks = 300;

    // The race's track, whose distance tables the progress bar reads; set by the race.
    const Track* track = nullptr;

    Font* hudFont = nullptr;
    Font* messageFont = nullptr;
    Font* listFont = nullptr;
    Sprite* timeLabel = nullptr;
    Sprite* positionLabel = nullptr;
    Sprite* hudPanel = nullptr;
    Sprite* topPanel = nullptr;
    Sprite* tvLogo = nullptr;
    Sprite* boostGauge = nullptr;
    Sprite* speedSlider = nullptr;
    Sprite* speedCover = nullptr;
    Sprite* boostButton = nullptr;
    Sprite* pauseButton = nullptr;
    NumberSprite* lapTimeDisplay = nullptr;
    NumberSprite* positionDisplay = nullptr;
    Sprite* trackTitle = nullptr;
    Sprite* sponsorText = nullptr;
    Sprite* resultPanel = nullptr;
    Sprite* rowStripes[kRows] = {};
    Sprite* rowNames[kRows] = {};
    Sprite* rowLogos[kRows] = {};
    NumberSprite* rowTimes[kRows] = {};
    Sprite* progressSpots[kSpots] = {};
    Sprite* lapLines[kMarks] = {};
    Sprite* checkLines[kMarks] = {};
    Sprite* turnArrow = nullptr;
    int32_t turnArrowShown = 0;
    int32_t turnArrowDir = 0;  // 0 none, 1 left, 2 right, 4 up, 8 down
    int32_t blinkCounter = 0;
};

// The result table's steps and figures, and the career's message lines.

struct RaceResults {
    static constexpr int32_t kMessageLines = 3;

    int32_t resultPanelStep = 0;
    int32_t rowSteps[RaceHud::kRows] = {};
    int32_t winnerTime = -1;
    int32_t secondTime = -1;
    int32_t recordRow = 0;
    int32_t prizeAmount = 0;
    // The place (1 to 5) and amount settled at the first results step; the career messages
    // tell these, whatever later finishers do to the order.
    int32_t paidPlace = 0;
    Sprite* messageSprites[kMessageLines] = {};
};

// The settings overlay, its way back, and the paused race's button that opens it.
struct SettingsOverlay {
    static constexpr int32_t kChecks = 7;
    static constexpr int32_t kSliders = 3;

    Sprite* settingsBackground = nullptr;
    Sprite* settingsExit = nullptr;
    Sprite* settingsOpener = nullptr;
    Sprite* settingsChecks[kChecks] = {};
    Sprite* settingsSliders[kSliders] = {};
};
