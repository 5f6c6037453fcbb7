/*
 * LoadGameData creates the model and texture caches and the time-trial folders. It then resets the
 * shared GameApp to its starting selections and reads the ship, career and names tables.
 */
#include "game/game_load.h"

#include <initializer_list>

#include "engine/core/paths.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "game/game_app.h"
#include "host/host.h"

void LoadGameData() {
    CreateModelCache();
    CreateTextureCache();
    // A folder that exists already is fine.
    for (const char16_t* folder :
         {u"timetrial", u"timetrial\\Login_1", u"timetrial\\Login_2", u"timetrial\\Login_3", u"timetrial\\Login_4"})
        host::CreateDirectory(MakePath(folder));

    // TheGame must already exist here; it is dereferenced without a check.
    GameApp& g = *TheGame;
    g.raceMode = g.menuPage = g.previousMenuPage = g.optionsCaller = 0;
    g.skill = 1;
    g.currentProfile = 0;
    g.freeRaceShip = g.careerShip = g.currentShip = 1;
    g.careerTrack = g.freeRaceTrack = g.currentTrack = 1;
    g.mainMenuButton = 1;
    g.steeringPad = 1;
    g.lowResTextures = 0;
    g.unlockAll = 0;
    // These selections are no longer the current profile's.
    g.selectionsFromProfile = false;
    g.ReadShipDataFile();
    g.saveNeeded = 0;
    g.raceAgain = 0;
    g.announcerOn = 1;
    // Plays music list entry 0 at factor 255; PlayMusic does nothing unless soundMode is at least
    // 2 and the list holds that entry.
    g.PlayMusic(0, 255);
    g.ReadCareerFile();
    g.ReadNamesFile();
    // Descriptions are filled last, after the ship data and names they may draw on have been read.
    g.FillDescriptions();
}
