// The ships' skins: 64x64 textures laid out in the regions the ship models map their faces to
// (see ship_mesh.h), with the light baked in, since the renderer draws faces unlit.
#pragma once

#include <string>

namespace data {

// "ship_N_K.bmp": ship 1..6, skin 1..5; skin 1 is the ship's own colours.
std::string ShipSkin(int ship, int skin);

}  // namespace data
