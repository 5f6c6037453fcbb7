#include "game/race_screen.h"

void RaceScreen::ShowSettings() {}
void RaceScreen::HideSettings() {}
int32_t RaceScreen::OnSettingsPointer(int32_t, int32_t, int32_t) { return 1; }
