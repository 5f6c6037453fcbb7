// Models and textures of the tube sets: piece models, node objects and decorations.
#pragma once

#include <string>

#include "tools/data/data_files.h"

namespace data {

// Each group of four tracks has a look of its own: 0 for tracks 1-4 up to 5 for 21-24.
constexpr int kTrackLooks = 6;

// The materials of a look: tube panels, and the same with arrows on the floor.
std::string TubePanelMaterial(int look);
std::string TubeStripMaterial(int look);
// The texture the game gives the rings ('c' to 'f') of a tube set.
std::string RingMaterial(int set);

// Tube-set piece models with every bend variant the tracks use, the object models, the panels
// and strips of every look, the arrow and sign textures and the lamp sprites.
void AddTrackModels(DataFiles& files);
// The rings of a tube set, in the colour of its look.
void AddRingMaterial(DataFiles& files, int set, int look);

}  // namespace data
