// ui/layout_game.ini. Both HUD sizes keep the 3D view between the top panel and the lower one;
// the size sections place the lower panel's pieces where the in-race rebuild of the HUD puts
// them too, so switching the size in the race moves nothing.
#include "tools/data/race_layout.h"

#include <stdexcept>

#include "tools/data/bytes.h"
#include "tools/data/ship_designs.h"
#include "tools/writers/ini_writer.h"

namespace data::race {

namespace {

bool Wide(const Variant& v) { return v.width > v.height; }

}  // namespace

int ResultPanelWidth(const Variant& v) { return Wide(v) ? 304 : 232; }
int ResultPanelHeight(const Variant& v) { return Wide(v) ? 152 : 168; }
int ResultStripeWidth(const Variant& v) { return ResultPanelWidth(v) - 12; }

std::vector<LayoutValue> CommonLayout(const Variant& v) {
    const int w = v.width;
    const bool wide = Wide(v);
    // The result table: the track title at the top, the column heads, then six rows (five ships,
    // then the record or the sponsor line), all inside the panel. The panel is opaque: the race
    // goes on behind it.
    const int backY = wide ? 123 : 138;
    const int top = backY - ResultPanelHeight(v) / 2;
    const int rowY = top + (wide ? 64 : 66);
    const int line = wide ? 15 : 18;
    const int titleY = top + 4;
    const int prizeY = top + (wide ? 72 : 76);  // the career's message under the column heads
    const int left = (w - ResultPanelWidth(v)) / 2;
    const int timeX = left + ResultPanelWidth(v) - 10 - (8 * kSmallDigitWidth + 6);
    return {
        {"RaceDataX", left + 12}, {"RaceDataY", titleY},
        {"ResultPrizeY", prizeY}, {"ResultPrizeHeight", 24},
        {"CheckPNameX", 22}, {"CheckPNameY", kTopPanelHeight + 6}, {"CheckPNameAlpha", 22}, {"CheckPLineHeight", 14},
        {"CheckPLogoX", 4}, {"CheckPLogoY", kTopPanelHeight + 6 + 8},
        {"ResultBackY", backY}, {"ResultBackAlpha", 32},
        {"TimeSprX", 5}, {"TimeSprY", 7}, {"PosSprX", w - 64}, {"PosSprY", 7},
        {"PosNumSprX", w - 26}, {"PosNumSprY", 6}, {"TimeX", 52}, {"TimeY", 6},
        {"ResultTimeX", timeX}, {"ResultTimeY", rowY}, {"ResultTimeLine", line},
        // The names stand clear of the badges, so the heads over the two columns read apart.
        {"ResultCarX", left + 9}, {"ResultNameX", left + 36},
        {"ResultWRY", rowY},
        {"SpeedSliderX", w - kSpeedCoverRight + kSliderStart},
    };
}

std::vector<LayoutValue> SizeLayout(const Variant& v, bool small) {
    const int w = v.width, h = v.height;
    const int panel = small ? kTallPanelHeight : kThinPanelHeight;
    const int cameraBottom = h - panel;
    std::vector<LayoutValue> out = {
        {"Display2Y", h - panel},
        {"DisplayBoostX", small ? 11 : 0}, {"DisplayBoostY", h - panel + 5},
        {"ButtonBoostX", 0}, {"ButtonBoostY", h - (small ? kTallButtonHeight : kThinButtonHeight)},
        {"ButtonFreezeX", w - kButtonWidth}, {"ButtonFreezeY", h - (small ? kTallButtonHeight : kThinButtonHeight)},
        {"DisplaySpeed1X", w - kSpeedCoverRight + kSliderStart}, {"DisplaySpeed1Y", h - panel + 5 + kSpeedWindowTop},
        {"DisplaySpeed2X", w - kSpeedCoverRight}, {"DisplaySpeed2Y", h - panel + 5},
        {"CountdownY", (kTopPanelHeight + cameraBottom) / 2},
        {"CameraTop", kTopPanelHeight}, {"CameraBottom", cameraBottom},
    };
    // The hood model sits below and a little behind the eye, more so for the longer hulls (16.16);
    // set for hulls 1.35 times their design size, and moved with the hull's size.
    const double hoodY[6] = {0.20, 0.17, 0.18, 0.22, 0.21, 0.19};
    const double hoodZ[6] = {-0.30, -0.24, -0.26, -0.34, -0.36, -0.28};
    for (int n = 0; n < 6; ++n) {
        const std::string ship = "Ship" + std::to_string(n + 1);
        const double size = ShipScale(n + 1) / 1.35;
        out.push_back({ship + "HoodY", static_cast<int>(hoodY[n] * size * 65536)});
        out.push_back({ship + "HoodZ", static_cast<int>(hoodZ[n] * size * 65536)});
    }
    return out;
}

int LayoutOf(const std::vector<LayoutValue>& values, const std::string& key) {
    for (const LayoutValue& v : values)
        if (v.key == key) return v.value;
    throw std::runtime_error("no layout key " + key);
}

void AddLayout(DataFiles& files, const Variant& variant) {
    iniwriter::Text t;
    t.Comment("Race screen layout, " + std::to_string(variant.width) + "x" + std::to_string(variant.height) + ".");
    t.Section("common");
    for (const LayoutValue& v : CommonLayout(variant)) t.Int(v.key, v.value);
    t.Section("largescreen");
    for (const LayoutValue& v : SizeLayout(variant, false)) t.Int(v.key, v.value);
    t.Section("smallscreen");
    for (const LayoutValue& v : SizeLayout(variant, true)) t.Int(v.key, v.value);
    Put(files, "ui/layout_game.ini", t.Str());
}

}  // namespace data::race
