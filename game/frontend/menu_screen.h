// The screen "Menu". For now it shows an empty dark page and keeps the game's per-entry duties.
#pragma once

#include "engine/screens/screen.h"

class MenuScreen : public Screen {
public:
    explicit MenuScreen(Display* display) : Screen(display, "Menu") {}
    void Enter(int32_t argument) override;
    void Leave() override;
};
