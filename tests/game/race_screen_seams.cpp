// Stand-ins for race steps the HUD and results tests reach but do not test, for builds where
// the race's own files are not in yet; the race's definitions take their place when linked.
#include "game/race_screen.h"

__attribute__((weak)) void RaceScreen::SilenceEngines() {}
__attribute__((weak)) void RaceScreen::UpdateEngineSound(int32_t) {}
