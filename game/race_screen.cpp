#include "game/race_screen.h"

#include "game/game_app.h"

RaceScreen::RaceScreen(FrameSurface* display) : ScriptScreen(display, "Race") {}

RaceScreen::~RaceScreen() = default;

// Until races are built it passes straight on to "Menu".
void RaceScreen::Enter(int32_t) {
    if (TheGame) TheGame->ClearShipLoadFlags();
    if (application) application->ChangeScreen("Menu", 0);
}

void RaceScreen::Leave() { ScriptScreen::Leave(); }
void RaceScreen::Update() {}
int32_t RaceScreen::OnPointer(int32_t, int32_t, int32_t) { return 1; }
int32_t RaceScreen::OnKey(int32_t, int32_t, int32_t) { return 1; }
