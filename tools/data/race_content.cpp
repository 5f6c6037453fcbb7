/*
 * Adds the race screen's files for one variant by running the race adders in turn, each writing
 * its layout, HUD art or overlay into the same files.
 */
#include "tools/data/content.h"
#include "tools/data/race_layout.h"
#include "tools/data/race_screen.h"

namespace data {

void AddRaceScreen(DataFiles& files, const Variant& variant) {
    race::AddLayout(files, variant);
    race::AddPanels(files, variant);
    race::AddGauges(files, variant);
    race::AddButtons(files, variant);
    race::AddMarks(files, variant);
    race::AddResultArt(files, variant);
    race::AddBillboards(files, variant);
    race::AddSettingsOverlay(files, variant);
}

}  // namespace data
