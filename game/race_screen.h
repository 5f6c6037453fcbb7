// The screen "Race". Until races are built it passes straight on to "Menu", as it does when no
// race was asked for.
#pragma once

#include "engine/screens/screen.h"

class RaceScreen : public Screen {
public:
    explicit RaceScreen(FrameSurface* display) : Screen(display, "Race") {}
    void Enter(int32_t argument) override;
};
