#include "game/race_screen.h"

#include "game/game_app.h"

void RaceScreen::Enter(int32_t) {
    if (TheGame) TheGame->ClearShipLoadFlags();
    if (application) application->ChangeScreen("Menu", 0);
}
