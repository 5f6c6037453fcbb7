// The one game object: every piece of state that outlives a screen. The menu writes the
// selections and the menu page and switches to "Race"; the race reads them, changes the current
// profile's money, unlocks and records, sets saveNeeded and switches back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/application.h"
#include "game/game_ranges.h"
#include "game/profile.h"

class Display;
class GameFrame;
class SoundManager;
struct Texture;

enum RaceMode : int32_t { kRaceFree = 0, kRaceTimeTrial = 1, kRaceCareer = 2 };

inline constexpr int32_t kPilotNameCount = 30;
inline constexpr int32_t kDescriptionCount = kTrackCount + kShipCount;
inline constexpr int32_t kMusicPathCount = 20;
inline constexpr int32_t kEffectPathCount = 100;
inline constexpr int32_t kSoundPathSize = 64;
inline constexpr int32_t kMoneyCap = 9999999;

struct TrackCareer {
    int32_t entryFee = 0;
    int32_t prize = 0;
};

struct ShipCareer {
    int32_t rent = 0;
    int32_t other = 0;
};

struct TrackInfo {
    char name[24] = {};
    int32_t seasonValue = 0;  // the value of the season in force
    int32_t values[2] = {};
    int32_t numberQuarter = 0;  // 16.16: track number / 4
};

struct ShipData {
    char name[32] = {};
    int32_t topSpeed = 0;      // 16.16
    int32_t acceleration = 0;  // 16.16
    int32_t turnFactor = 0;    // 16.16
    int32_t steeringRate = 0;  // 16.16
    int32_t speedRating = 0;
    int32_t accelerationRating = 0;
    int32_t controlRating = 0;
};

class GameApp : public Application {
public:
    GameApp();
    ~GameApp() override;
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    void OnFocusLost() override;
    void OnFocusGained() override;
    void OnPowerSuspend() override {}
    void OnPowerResume() override;

    void ClearShipLoadFlags();
    void SetMenuPage(int32_t page);
    // Copies profile `slot` into the current-player fields; currentProfile is the caller's.
    void LoadProfile(int32_t slot);

    // Game tables (race\*.txt).
    void ReadSetupFile();
    void LoadSetupAndProfiles();
    void ReadCareerFile();
    void ReadShipDataFile();
    void ReadNamesFile();
    void FillDescriptions();
    void ReadTrackInfoFiles();

    // savegame.vrn in the program's folder.
    void WriteSaveGame();
    void ReadSaveGame();
    // What every menu entry saves: the current pilot's money held to what the game can show, and
    // the save written when something in it changed.
    void CapMoneyAndSave();

    // Sound.
    void StartSound();
    void ReadSoundsFile();
    void PreloadSoundEffects();
    void PlayMusic(int32_t index, int32_t factor);
    // The channel that plays, or -1.
    int32_t PlaySound(int32_t id, int32_t volume, int32_t channel, int32_t loop);

    SoundManager* soundManager = nullptr;
    int32_t shipLoadedFlags[kShipCount] = {};
    int32_t unlockAll = 0;
    int32_t raceMode = 0;
    int32_t menuPage = 0;
    int32_t previousMenuPage = 0;
    int32_t optionsCaller = 0;
    int32_t saveNeeded = 0;
    bool saveFailureTold = false;  // the player heard once that the game cannot be saved
    char playerName[32] = {};
    int32_t careerYear = 0;
    int32_t careerSeason = 0;
    int32_t startMoney = 0;
    int32_t skill = 0;
    int32_t currentShip = 0;
    int32_t freeRaceShip = 0;
    int32_t careerShip = 0;
    int32_t trackSeasonValues[kTrackCount][kSeasonCount] = {};
    TrackCareer trackCareer[kTrackCount] = {};
    ShipCareer shipCareer[kShipCount] = {};
    TrackInfo trackInfo[kTrackCount] = {};
    Profile profiles[kProfileCount] = {};
    int32_t currentProfile = 0;
    int32_t raceClock = 0;
    int32_t recordTimes[kTrackCount] = {};
    char recordHolders[kTrackCount][32] = {};
    int32_t recordLogos[kTrackCount] = {};
    int32_t currentTrack = 0;
    int32_t freeRaceTrack = 0;
    int32_t careerTrack = 0;
    int32_t trackListStart = 0;
    int32_t soundMode = 0;
    int32_t musicVolume = 0;
    int32_t effectsVolume = 0;
    int32_t soundQuality = 0;
    int32_t inGameMusic = 0;
    int32_t playerEngineOnly = 0;
    char trackSoundPaths[kTrackCount][kSoundPathSize] = {};
    char shipSoundPaths[kShipCount][kSoundPathSize] = {};
    char musicPaths[kMusicPathCount][kSoundPathSize] = {};
    char effectPaths[kEffectPathCount][kSoundPathSize] = {};
    int32_t musicCount = 0;
    int32_t effectCount = 0;
    int32_t announcerOn = 0;
    char trackSoundNames[kTrackCount][kSoundPathSize] = {};
    char shipFileNames[kShipCount][32] = {};
    char pilotNames[kPilotNameCount][32] = {};
    ShipData shipData[kShipCount] = {};
    char descriptions[kDescriptionCount][256] = {};
    int32_t directStartTrack = 0;
    int32_t pieceModelParams[4] = {};
    int32_t textureDither = 0;
    int32_t lowResTextures = 0;
    int32_t textureOption = 0;
    int32_t smallScreenLayout = 0;
    int32_t steeringPad = 0;
    int32_t engineFlames = 0;
    int32_t upDownKeyMode = 0;
    int32_t analogKeyMode = 0;
    int32_t mainMenuButton = 0;
    int32_t raceAgain = 0;
    Texture* arrowOnTexture = nullptr;
    Texture* arrowOffTexture = nullptr;

    // The selection fields above were loaded from the current profile (and may be copied back
    // into it): set by LoadProfile, cleared when the first-load step resets the selections.
    bool selectionsFromProfile = true;
};

extern GameApp* TheGame;
extern Display* TheDisplay;
extern GameFrame* TheGameFrame;
extern int32_t ProfileSlotCount;
extern int32_t RecordsPageCount;

// Checked views of values kept as read: a ship number outside 1..6 and a track number outside
// 1..24 count as 1, a season is held to 0..3.
int32_t CheckedShip(int32_t ship);
int32_t CheckedTrack(int32_t track);
int32_t CheckedSeason(int32_t season);

// Fades the music from volume to silence in 33 steps, stepMs apart, waiting for each; without a
// sound manager only the waiting remains.
void FadeMusicOut(SoundManager* sound, int32_t volume, uint32_t stepMs);
