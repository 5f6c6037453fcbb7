// The help page: six topics, each a few pages of text from the menu's layout file.
#include "game/frontend/menu_screen.h"

void MenuScreen::UpdateHelp() {}
void MenuScreen::OnHelpKey(int32_t, int32_t, int32_t) {}
void MenuScreen::OnHelpPointer(int32_t, int32_t, int32_t) {}
void MenuScreen::ShowHelpPage(const char16_t*) {}
