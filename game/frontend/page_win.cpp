// The career win page: the trophy, the cheer and the step to a harder career.
#include "game/frontend/menu_screen.h"

void MenuScreen::UpdateWin() {}
void MenuScreen::OnWinKey(int32_t, int32_t, int32_t) {}
