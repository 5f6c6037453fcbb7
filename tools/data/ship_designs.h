// The six ships' shapes in design units (ShipScale gives each its size in the race; the game
// scales the near two levels by 1.7, so the files hold them at 1/1.7 of that): each its own
// silhouette, at three levels of detail.
#pragma once

#include "tools/data/ship_mesh.h"

namespace data {

// ship 1..6; level 0 (near, every part), 1 (fewer sections, no small parts), 2 (a few large
// faces, also the cockpit hood model).
shipmesh::Mesh ShipDesign(int ship, int level);

// World units per design unit of a ship (1..6): each hull as large as fits the grid, whose places
// lie 1.0 apart side by side and one above another, with room between neighbours for the chase
// camera's swing round the player's ship before the start; and no longer than the chase view
// shows whole.
double ShipScale(int ship);

}  // namespace data
