// The menu pages of the sample set: ui/layout_menu.ini, the profiles page and the main menu
// with their art, and the sprites the menu code loads itself (focus, title row, name entry).
#pragma once

#include <string>

#include "tools/data/data_files.h"

namespace data {

void AddMenus(DataFiles& files, const Variant& variant);

namespace menu {

// Where the pieces of the two pages sit on one frame; scripts and art are made from the same
// numbers.
struct Box {
    int x, y, w, h;
};

struct LoginGeometry {
    int slots;        // profile buttons shown
    Box title;        // header band
    Box next;         // BUTTONNEXT
    Box slot;         // the first profile button
    int slotPitch;
    Box edit;         // BUTTONREN at the first slot (the code moves it; y is the slot's)
    // The name field, from 10 pixels into the slot: a name of ten letters of ordinary width, and
    // the cursor after it, end inside it.
    int nameFieldWidth;
    // Where the caption of the cards' career dates stands: in each card right of the name field,
    // or, where a card has no room there, once above the first card.
    bool dateCaptionAbove;
    Box keyboard;     // KEYBOARD
    Box confirm;      // the delete question
    Box yes, no;
};

struct MainGeometry {
    Box title;
    Box view;         // the 3D icon's panel (Menu3D* of the layout)
    Box button;       // BUTTON1; BUTTON2..6 and BUTTONSETTINGS follow by buttonPitch
    int buttonPitch;
    int nameX, nameY;  // CAREERNAME, centred
    Box card;          // landscape: the pilot's card round CAREERNAME
    Box bottomBar;
    Box exit, next, back;  // BUTTONEXIT, BUTTONNEXT and the return tab drawn in the background
    int hintY;
};

// The records page's columns, as ui/layout_menu.ini gives them and the page's art marks them.
// The arena's name, the holder's, the ship badge and the time side by side: the widest arena
// name and the longest pilot name of the set (and the longest a pilot can type) end before the
// next column, the widest time (all zeros) inside the frame.
struct RecordColumns {
    int raceX, playerX, logoX, timeX, firstRowY, rowDY;
};

LoginGeometry Login(const Variant& v);
RecordColumns RecordsColumns(const Variant& v);
MainGeometry Main(const Variant& v);

// Labels of the main menu's buttons 1 to 6 and 7 (settings).
extern const char* const kMainLabels[7];

// Files of the art, as scripts name them ('/' separated).
std::string SpritePath(const std::string& name);

// ui/layout_menu.ini of a variant.
std::string LayoutIni(const Variant& v);
// menu\login.cut and menu\main.cut of a variant.
std::string LoginScript(const Variant& v);
std::string MainScript(const Variant& v);
// Every sprite of the menus: descriptions and images.
void AddMenuArt(DataFiles& files, const Variant& v);
// The main menu's icon models and their textures (also the win page's award).
void AddMenuIcons(DataFiles& files, const Variant& v);

}  // namespace menu

}  // namespace data
