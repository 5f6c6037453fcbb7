#include "game/race_screen.h"

void RaceScreen::ShowResults() {}
void RaceScreen::UpdateRaceMessages(int32_t) {}
void RaceScreen::LeaveRace() {}
void RaceScreen::FlashRecordTime() {}
