// What the game-data fuzzers link in place of the screens and the sound output: the GameApp
// needs its base class and sound slots to exist, and the fuzzers never switch screens or play.
#include "engine/core/application.h"
#include "engine/core/sound_manager.h"
#include "engine/screens/screen.h"

Screen* CurrentScreen = nullptr;

Application::~Application() {}
void Application::DestroyScreens() {}

Screen::~Screen() {}

void SoundManager::Pause() {}
void SoundManager::Resume() {}
void SoundManager::Restart() {}
