// The credits page and its version line.
#include "game/frontend/menu_screen.h"

void MenuScreen::UpdateCredits() {}
void MenuScreen::OnCreditsKey(int32_t, int32_t, int32_t) {}
