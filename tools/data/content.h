// The content modules of the sample data set. Each adds its own files to the set; content.cpp
// lists them, so a new kind of content is one line there.
#pragma once

#include <string>
#include <vector>

#include "tools/data/data_files.h"

namespace data {

// Race tables: race\setup.txt, career.txt, shipdata.txt, names.txt.
void AddTables(DataFiles& files, const Variant& variant);
// race\sounds.txt: songs, effects, ship and track sound names.
void AddSoundList(DataFiles& files, const Variant& variant);
// QLkeymap.txt.
void AddKeyMap(DataFiles& files, const Variant& variant);
// The five fonts: descriptions, characters files, glyph strips.
void AddFonts(DataFiles& files, const Variant& variant);
// Loading and exit slides.
void AddSlides(DataFiles& files, const Variant& variant);
// Synthesized effects, engines, ship and track confirmations.
void AddSoundEffects(DataFiles& files, const Variant& variant);
// The announcer's spoken lines.
void AddAnnouncer(DataFiles& files, const Variant& variant);
// The songs.
void AddMusic(DataFiles& files, const Variant& variant);
// Ship models, skins and ship files.
void AddShipData(DataFiles& files, const Variant& variant);
// The race screen: ui/layout_game.ini, HUD, result, countdown, flame, nitro and settings art.
void AddRaceScreen(DataFiles& files, const Variant& variant);

// The race-mode menu pages (track and ship choice), their art, the menu's 3D icons and the
// preview's shading textures.
void AddMenuPages(DataFiles& files, const Variant& variant);
// menu\records.cut and menu\options.cut with their art.
void AddRecordsOptionsPages(DataFiles& files, const Variant& variant);
// menu\help.cut, menu\credits.cut and menu\win.cut with their art.
void AddInfoPages(DataFiles& files, const Variant& variant);

struct ContentModule {
    const char* name;
    void (*add)(DataFiles&, const Variant&);
    bool framed;  // its files depend on the frame size; otherwise made once for every variant
};

// Every module, in the order they run.
const std::vector<ContentModule>& ContentModules();

// The whole set for one build variant.
DataFiles MakeDataSet(const Variant& variant);

// Files that stay beside data.zip instead of inside it.
const std::vector<std::string>& LooseFileNames();
bool IsLooseFile(const std::string& name);

}  // namespace data
