// Models and textures of the tube sets: piece models, node objects and decorations.
#pragma once

#include "tools/data/data_files.h"

namespace data {

// Tube-set piece models with every bend variant the tracks use, the object models, the
// materials of tube sets 0 to 2, the arrow, ring and sign textures and the lamp sprites.
void AddTrackModels(DataFiles& files);

}  // namespace data
