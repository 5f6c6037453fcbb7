// The built-in hints of the track and ship pages.
#include <cstdio>

#include "game/game_app.h"

namespace {

// Thirty texts, in the order FillDescriptions copies them into the GameApp's slots. By their
// wording, the track hints come first and the six ship hints close the table. Most texts hold one
// '\n' that splits them into two lines; "Good luck." is a single line.
constexpr const char* kDescriptions[kDescriptionCount] = {
    "Simple one-plane track \nfor beginners.",
    "Consists of two vertical\ntubes - nothing more.",
    "Twisted 3D curve -\nnot too difficult.",
    "Almost straight - but\nwatch out for the bumps!",
    "Easy track \nwith horizontal splits.",
    "Be on the lookout \nfor short cuts.",
    "Be prepared \nfor the vertical stretch.",
    "A path up, \nand a path down.",
    "The bends are\nmostly horizontal.",
    "A big curve \nin a vertical plane.",
    "This tends to be \ndifficult, stay focused.",
    "You must have a fast\nship to climb this track.",
    "Watch out \nfor it's sharp turns.",
    "Extremely tricky\nwith hairpin turns.",
    "Have some\nrespect for gravity.",
    "Try to build your speed in\nthe long, straight parts.",
    "Not quite as\ndangerous as it looks.",
    "Three paths to choose\nfrom. Pick the best.",
    "Good luck.",
    "Right and left \nand up and down.",
    "Looks can be deceiving, \nthis track is difficult.",
    "Is your mind \ntwisted enough?",
    "For pros only. \nBetter prepare yourself.",
    "Every pilot's dream. \nDo you have what it takes?",
    "A light ship for free. \nYou get what you pay for.",
    "A pretty basic ship,\nfor lower grade tracks.",
    "Recommended for higher \ngrade tubes.",
    "Strong ship, an entry level\nfor professionals.",
    "Extremely fast ship\nfor well trained drivers.",
    "Absolute winner. \nA real man's ship.",
};

}  // namespace

// Copies each built-in text into the GameApp's own descriptions buffer of the same index, so the
// pages read the texts from the GameApp.
void GameApp::FillDescriptions() {
    // snprintf with "%s" cuts a text that is longer than its buffer and always ends the copy with
    // a terminator.
    for (int32_t i = 0; i < kDescriptionCount; ++i) std::snprintf(descriptions[i], sizeof descriptions[i], "%s", kDescriptions[i]);
}
