// The six ships: models at three levels of detail, five skins each, the far texture, and the
// ship files for tube set 0 (race\shipN_0.txt), for the other tube sets (race\shipN_1.txt,
// which their tube-set files name as shipN_x.txt) and for the menu (race\shipN.txt).
#include <string>

#include "tools/data/bytes.h"
#include "tools/data/content.h"
#include "tools/data/game_tables.h"
#include "tools/data/ship_designs.h"
#include "tools/data/ship_skins.h"
#include "tools/writers/quoted_writer.h"

namespace data {
namespace {

using shipmesh::Mesh;

constexpr double kGameScale = 1.7;  // the game scales the near two levels up by this

// The menu turns its ship 1.1 in front of the camera, whose view is 0.45 of the depth to each
// side: a ship this far across stays whole inside the view's ring, with room to spin and bob.
constexpr double kMenuRadius = 0.27;

std::string ModelName(int ship, int level) {
    static const char* const kSuffix[3] = {"", "_b", "_c"};
    return "ship" + std::to_string(ship) + kSuffix[level] + ".g3d";
}

std::string MenuModelName(int ship) { return "ship" + std::to_string(ship) + "_m.g3d"; }

std::string SkinName(int ship, int skin) { return "ship_" + std::to_string(ship) + "_" + std::to_string(skin) + ".bmp"; }
std::string FarTextureName(int ship) { return "shipfar_" + std::to_string(ship) + ".bmp"; }

// Tube set 0 keeps every ship's nose down over the training tubes; the higher grades leave the
// three professional ships to their pilots and draw ships farther along their longer straights.
std::string ShipFile(int ship, bool higherGrade, bool menu = false) {
    const ShipStats& s = SampleShips()[ship - 1];
    const int assist = !higherGrade || ship <= 3 ? 1 : 0;
    const double depths[3] = {higherGrade ? 10.0 : 8.0, higherGrade ? 40.0 : 30.0, higherGrade ? 200.0 : 150.0};
    quotedwriter::Table t;
    t.Note("Ship " + std::to_string(ship) + (menu ? " in the menu." : higherGrade ? " on tube sets 1 and up." : " on tube set 0."));
    t.Note("The name, stats and ratings in force come from shipdata.txt.");
    t.Str(s.name).Int(0).Fixed(s.topSpeed, 1).Fixed(s.acceleration, 2).Fixed(s.turnFactor, 3).Fixed(s.steering, 3).Break();
    t.Int(assist).Break("nose-down assist");
    for (int level = 0; level < 3; ++level)
        t.Str(menu && level < 2 ? MenuModelName(ship) : ModelName(ship, level))
            .Str(level < 2 ? SkinName(ship, 1) : FarTextureName(ship))
            .Fixed(depths[level], 1)
            .Break(level < 2 ? "level " + std::to_string(level) + " to this depth" : "far level, drawn to this depth");
    t.Int(s.speedRating).Int(s.accelRating).Int(s.controlRating).Break("ratings");
    return t.Text();
}

}  // namespace

void AddShipData(DataFiles& files, const Variant&) {
    for (int ship = 1; ship <= 6; ++ship) {
        const std::string n = std::to_string(ship);
        for (int level = 0; level < 3; ++level) {
            // The far level is also the cockpit hood model, which the game does not scale.
            const double scale = level < 2 ? ShipScale(ship) / kGameScale : ShipScale(ship);
            Put(files, "models/" + ModelName(ship, level), ShipDesign(ship, level).Bytes(SkinName(ship, 1), scale));
        }
        for (int skin = 1; skin <= 5; ++skin) Put(files, "materials/" + SkinName(ship, skin), ShipSkin(ship, skin));
        Put(files, "materials/" + FarTextureName(ship), ShipSkin(ship, 1));
        const Mesh near = ShipDesign(ship, 0);
        Put(files, "models/" + MenuModelName(ship), near.Bytes(SkinName(ship, 1), kMenuRadius / near.Radius() / kGameScale));
        Put(files, "race\\ship" + n + ".txt", ShipFile(ship, false, true));
        Put(files, "race\\ship" + n + "_0.txt", ShipFile(ship, false));
        Put(files, "race\\ship" + n + "_1.txt", ShipFile(ship, true));
    }
}

}  // namespace data
