// The race screen's layout (ui/layout_game.ini) for one build variant, and the sizes of the
// race art that the layout is built around.
#pragma once

#include <string>
#include <vector>

#include "tools/data/data_files.h"

namespace data::race {

// Rows above the 3D view: the top panel with the lap time, the place and the progress bar.
constexpr int kTopPanelHeight = 45;
// The lower panel: a thin strip under a large 3D view, or a tall panel with big buttons.
constexpr int kThinPanelHeight = 35;
constexpr int kTallPanelHeight = 95;
// Button sizes of the thin strip and of the tall panel.
constexpr int kButtonWidth = 60;
constexpr int kThinButtonHeight = 22;
constexpr int kTallButtonHeight = 60;
// The speed gauge's cover sits this far left of the frame's right edge in both panels; the
// slider runs in its window.
constexpr int kSpeedCoverRight = 144;
constexpr int kSpeedCoverWidth = 84;
constexpr int kSpeedCoverHeight = 26;
constexpr int kSpeedWindowLeft = 4;  // in the cover
constexpr int kSpeedWindowRight = 80;
constexpr int kSpeedWindowTop = 2;
constexpr int kSpeedWindowBottom = 17;
constexpr int kSliderWidth = 8;
constexpr int kSliderHeight = 15;
constexpr int kSliderStart = 6;  // the slider's x at rest, in the cover
// Digits of the lap time and place, and of the result rows.
constexpr int kDigitWidth = 10, kDigitHeight = 16;
constexpr int kSmallDigitWidth = 7, kSmallDigitHeight = 11;
// The bottom-right corner where a tap opens the settings overlay (while paused) and closes it:
// the paused race shows its opener button there, and RESUME keeps clear of it.
constexpr int kSettingsCorner = 30;
constexpr int kOpenerSize = 26;
// The boost gauge: one pip per boost.
constexpr int kBoostGaugeWidth = 56, kBoostGaugeHeight = 8;

struct LayoutValue {
    std::string key;
    int value;
};

// Keys in the order the game reads them.
std::vector<LayoutValue> CommonLayout(const Variant& variant);
// "smallscreen" (tall panel) when small, else "largescreen".
std::vector<LayoutValue> SizeLayout(const Variant& variant, bool small);
// One value of either list; throws for a key that is not there.
int LayoutOf(const std::vector<LayoutValue>& values, const std::string& key);

// Result panel and row stripe sizes for the frame.
int ResultPanelWidth(const Variant& variant);
int ResultPanelHeight(const Variant& variant);
int ResultStripeWidth(const Variant& variant);
constexpr int kResultStripeHeight = 14;

void AddLayout(DataFiles& files, const Variant& variant);

}  // namespace data::race
