// The credits page and its version line.
#include <cstdio>

#include "engine/screens/game_frame.h"
#include "engine/screens/game_key.h"
#include "game/frontend/menu_screen.h"

// Both events are handled in the same update when posted together. The version text keeps five
// leading spaces, and snprintf cuts it to 31 characters.
void MenuScreen::UpdateCredits() {
    if (TakeEvent("STARTED")) OnPageStarted();
    if (TakeEvent("VERSIONNUM")) {
        char text[32];
        std::snprintf(text, sizeof text, "     V%s", GameFrame::kVersion);
        SetObjectText("MAINBAR2", text, 255, fontSmall);
    }
}

// Only key releases with nothing focused go back.
void MenuScreen::OnCreditsKey(int32_t type, int32_t key, int32_t) {
    if (type != kKeyUp || focusIndex >= 0) return;
    if (key == kGameKeyEscape || key == kGameKeyLeft || key == kGameKeyApp1) StartScript("ONBUTTONBACK");
}
