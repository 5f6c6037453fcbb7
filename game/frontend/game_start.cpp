// Where the game meets the engine: the one GameApp with everything it owns, from the program's
// start to its close.
#include "game/game_start.h"

#include <initializer_list>

#include "engine/core/fixed_math.h"
#include "engine/core/memory_manager.h"
#include "engine/core/sound_manager.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "engine/screens/game_frame.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/game_load.h"
#include "game/race_screen.h"
#include "game/random.h"
#include "host/host.h"
#include "device/display.h"

namespace {

// Does nothing. StartGame installs it as the memory manager's reserve-restored hook, and
// ShutDownGame removes it again.
void OnMemoryReserveRestored() {}

// Adapts LoadGameData to the frame's load-step signature; both arguments are ignored.
void LoadGameDataStep(intptr_t, intptr_t) { LoadGameData(); }

// Direct start: the current profile races the given track in ship 4 from the hood.
void PresetDirectStart(GameApp& g, int32_t track) {
    // Sets the free-race and career picks of both the profile and the GameApp, so every copy names
    // this track and ship 4. raceMode then selects the free mode, and menuPage 3 is
    // kPageShipChoice.
    Profile& p = g.profiles[g.currentProfile];
    p.freeRaceTrack = p.careerTrack = track;
    p.freeRaceShip = p.careerShip = 4;
    p.cockpitView = 1;
    p.trackListStart = 0;
    g.currentTrack = g.freeRaceTrack = g.careerTrack = track;
    g.currentShip = g.freeRaceShip = g.careerShip = 4;
    g.raceMode = kRaceFree;
    g.menuPage = 3;
}

}  // namespace

// Creates the GameApp and the display, loads the setup and profiles, and starts sound. It then
// registers the Menu, Race and frame screens and gives the frame its slides and its single load
// step. It chooses the screen that follows loading, starts the load, and returns 1.
int32_t StartGame() {
    TheGame = new GameApp();
    GameApp& g = *TheGame;
    TheDisplay = CreateDisplay();
    // Only a 240x320 frame counts as portrait and gets 4 profile slots and 2 record pages. Any
    // other size gets 3 slots and 4 pages.
    const bool portrait = TheDisplay->width == 240 && TheDisplay->height == 320;
    ProfileSlotCount = portrait ? 4 : 3;
    RecordsPageCount = portrait ? 2 : 4;
    InitMathTables();
    g.LoadSetupAndProfiles();
    g.StartSound();
    // Seeded from the tick count, so the random sequence differs from run to run.
    SeedRandom(host::TickCount());
    TheSpriteDataCache->keepReleased = true;
    TheBitmapCache->keepReleased = true;
    MemoryManager::SetReserveRestoredHook(OnMemoryReserveRestored);

    g.AddScreen(new MenuScreen(TheDisplay));
    g.AddScreen(new RaceScreen(TheDisplay));
    TheGameFrame = new GameFrame(TheDisplay, "gameframe");
    g.AddScreen(TheGameFrame);

    GameFrameSetup* setup = new GameFrameSetup();
    setup->application = TheGame;
    setup->soundManager = g.soundManager;
    setup->SetFontName(u"version");
    setup->framesBeforeVersionLabel = 60;
    setup->display = TheDisplay;
    setup->nextScreenArgument = 0;
    TheGameFrame->SetSetup(setup);
    // Two loading slides, then the exit slide, which alone both fades in and fades out.
    TheGameFrame->AddSlide(u"title\\loading1.spr", 40, GameFrame::kLoading, GameFrame::kSlideFadeIn);
    TheGameFrame->AddSlide(u"load\\load2.spr", 40, GameFrame::kLoading, GameFrame::kSlideFadeIn);
    TheGameFrame->AddSlide(u"title\\exit.spr", 40, GameFrame::kExit, GameFrame::kSlideFadeIn | GameFrame::kSlideFadeOut);
    TheGameFrame->AddLoadStep(LoadGameDataStep, 0, 0, 0);

    // Any value outside 1..kTrackCount, 0 included, means no direct start. For example, 5 races
    // track 5, while kTrackCount + 1 opens the menu.
    const int32_t track = g.directStartTrack >= 1 && g.directStartTrack <= kTrackCount ? g.directStartTrack : 0;
    if (track) {
        setup->SetNextScreen("Race");
        PresetDirectStart(g, track);
    } else {
        setup->SetNextScreen("Menu");
        g.menuPage = 0;
    }
    // Runs last, after the setup knows its next screen.
    TheGameFrame->StartLoading();
    return 1;
}

int32_t ShutDownGame() {
    // Returns 0 both when nothing was started and after a full teardown.
    if (!TheGame) return 0;
    TheGame->Close();
    TheGameFrame = nullptr;
    // Either cache may be missing; a missing cache is skipped.
    for (ResourceCache* cache : {static_cast<ResourceCache*>(TheSpriteDataCache), static_cast<ResourceCache*>(TheBitmapCache)}) {
        if (!cache) continue;
        cache->ClearCacheEntries();
        cache->ClearItems();
    }
    ReleaseAllModelInstances();
    // The instances held the last models and textures.
    DestroyModelCache();
    DestroyTextureCache();
    // The sound manager and the display go before TheGame itself, which is deleted last, just
    // before the hook is cleared.
    delete TheGame->soundManager;
    TheGame->soundManager = nullptr;
    if (TheDisplay) {
        TheDisplay->Close();
        delete TheDisplay;
        TheDisplay = nullptr;
    }
    delete TheGame;
    TheGame = nullptr;
    MemoryManager::SetReserveRestoredHook(nullptr);
    return 0;
}
