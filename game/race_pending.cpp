/*
 * Gives the race screen's start-panel and checkpoint-list methods empty bodies.
 */
#include "game/race_screen.h"

void RaceScreen::HideStartPanel() {}
void RaceScreen::ClearCheckpointList() {}
