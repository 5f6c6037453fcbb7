// The first-load step, run by the "gameframe" screen after the first loading slide.
#pragma once

void LoadGameData();
