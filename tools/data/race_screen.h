// The race screen's art, by kind; each adds its files to the set (content.h's AddRaceScreen runs
// them all).
#pragma once

#include "tools/data/data_files.h"

namespace data::race {

// Top panel, lower panels.
void AddPanels(DataFiles& files, const Variant& variant);
// Boost gauge, speed slider and covers.
void AddGauges(DataFiles& files, const Variant& variant);
// Boost and pause buttons of both panels.
void AddButtons(DataFiles& files, const Variant& variant);
// Digits, turn arrow, progress spots and marks, countdown, the cup's channel logo.
void AddMarks(DataFiles& files, const Variant& variant);
// Result and start panel, row stripes, ship logos.
void AddResultArt(DataFiles& files, const Variant& variant);
// Engine flames and nitro pick-ups seen in the 3D view.
void AddBillboards(DataFiles& files, const Variant& variant);
// The in-race settings overlay.
void AddSettingsOverlay(DataFiles& files, const Variant& variant);
// Where the settings overlay's panel lies on the frame (the middle of its border line).
struct SettingsPanelBox {
    double left, top, right, bottom;
};
SettingsPanelBox SettingsPanel(const Variant& variant);

}  // namespace data::race
