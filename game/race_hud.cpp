#include "game/race_screen.h"

void RaceScreen::CreateHud() {}
void RaceScreen::RebuildHud() {}
void RaceScreen::UpdateHud() {}
void RaceScreen::UpdateHudStatus() {}
void RaceScreen::UpdateTurnArrow() {}
void RaceScreen::ShowCheckpointEntry(int32_t) {}
void RaceScreen::ShowStartPanel() {}
void RaceScreen::ShowTrackTitle() {}
void RaceScreen::BlinkStartTimes() {}
void RaceScreen::CreateTrackMarkers() {}
void RaceScreen::DeleteHud() {}
