/*
 * Holds the game-wide globals and GameApp's small handlers. Focus and power events go to the sound
 * manager when one exists. LoadProfile copies a stored profile into the current-player fields, and
 * the Checked functions pull table values into range.
 */
#include "game/game_app.h"

#include <cstring>

#include "engine/core/sound_manager.h"
#include "engine/screens/screen.h"

GameApp* TheGame = nullptr;
Display* TheDisplay = nullptr;
GameFrame* TheGameFrame = nullptr;
int32_t ProfileSlotCount = 0;
int32_t RecordsPageCount = 0;

GameApp::GameApp() = default;
GameApp::~GameApp() { DestroyScreens(); }

void GameApp::OnFocusLost() {
    if (soundManager) soundManager->Pause();
    // The race takes it as its pause key.
    if (currentScreen) static_cast<Screen*>(currentScreen)->OnKey(-1, -1, -1);
}

void GameApp::OnFocusGained() {
    if (soundManager) soundManager->Resume();
}

void GameApp::OnPowerResume() {
    if (soundManager) soundManager->Restart();
}

void GameApp::ClearShipLoadFlags() {
    for (int32_t& f : shipLoadedFlags) f = 0;
}

void GameApp::SetMenuPage(int32_t page) {
    // previousMenuPage keeps the page being left; calling twice with the same page leaves both
    // fields equal.
    previousMenuPage = menuPage;
    menuPage = page;
}

void GameApp::LoadProfile(int32_t slot) {
    // An out-of-range slot changes nothing, not even selectionsFromProfile.
    if (slot < 0 || slot >= kProfileCount) return;
    const Profile& p = profiles[slot];
    std::memcpy(playerName, p.name, sizeof playerName);
    // The last byte is forced to zero so playerName ends even when the copied bytes hold no
    // terminator.
    playerName[sizeof playerName - 1] = 0;
    careerYear = p.year;
    careerSeason = p.season;
    startMoney = p.money;
    skill = p.skill;
    freeRaceShip = p.freeRaceShip;
    // The career ship and track also become the current ones; the free-race choices are only
    // stored.
    careerShip = currentShip = p.careerShip;
    freeRaceTrack = p.freeRaceTrack;
    careerTrack = currentTrack = p.careerTrack;
    trackListStart = p.trackListStart;
    selectionsFromProfile = true;
}

// Example: ship 0 or 7 gives 1, and 6 stays 6; CheckedTrack does the same over 1..24.
int32_t CheckedShip(int32_t ship) { return ship >= 1 && ship <= kShipCount ? ship : 1; }
int32_t CheckedTrack(int32_t track) { return track >= 1 && track <= kTrackCount ? track : 1; }
// Example: season -2 gives 0, 7 gives 3 (kSeasonCount is 4), and 2 stays 2.
int32_t CheckedSeason(int32_t season) { return season < 0 ? 0 : season >= kSeasonCount ? kSeasonCount - 1 : season; }
