// The options page: sliders and checks written straight into the settings.
#include "game/frontend/menu_screen.h"

void MenuScreen::UpdateOptions() {}
void MenuScreen::OnOptionsKey(int32_t, int32_t, int32_t) {}
void MenuScreen::OnOptionsPointer(int32_t, int32_t, int32_t) {}
