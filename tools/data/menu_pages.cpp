// The menu module: where the profiles page and the main menu put their pieces on each frame,
// and the files it adds.
#include "tools/data/bytes.h"
#include "tools/data/menus.h"

namespace data {

namespace menu {

const char* const kMainLabels[7] = {"Free Race", "Time Trial", "Career", "Records", "Help", "Credits", "Settings"};

std::string SpritePath(const std::string& name) { return "menu/" + name + ".spr"; }

LoginGeometry Login(const Variant& v) {
    LoginGeometry g{};
    if (!v.landscape) {
        g.slots = 4;
        g.title = {0, 0, 240, 30};
        g.next = {172, 4, 62, 22};
        // Under the dates' caption.
        g.slot = {6, 44, 176, 42};
        g.slotPitch = 46;
        g.edit = {186, 44, 50, 18};
        g.dateCaptionAbove = true;
        g.keyboard = {0, 238, 240, 74};
        g.confirm = {8, 226, 224, 90};
    } else {
        g.slots = 3;
        g.title = {0, 0, 320, 26};
        g.next = {252, 3, 62, 20};
        // The third card ends clear of the keyboard's tray; the cards reach left for the dates'
        // caption beside the name field.
        g.slot = {18, 30, 212, 40};
        g.slotPitch = 42;
        g.edit = {234, 30, 52, 18};
        g.dateCaptionAbove = false;
        g.keyboard = {40, 164, 240, 74};
        g.confirm = {36, 158, 248, 80};
    }
    g.nameFieldWidth = 128;
    const Box& c = g.confirm;
    g.yes = {c.x + c.w / 2 - 84, c.y + c.h - 34, 76, 24};
    g.no = {c.x + c.w / 2 + 8, c.y + c.h - 34, 76, 24};
    return g;
}

RecordColumns RecordsColumns(const Variant& v) {
    // Portrait: the widest arena (68 pixels), a pilot of ten letters (MAXIMILIAN, 77), the badge
    // (18) and the time (56, "00:00:00") leave 21 of the 240 pixels to share out.
    if (!v.landscape) return {2, 74, 158, 180, 50, 17};
    return {6, 100, 226, 251, 44, 24};
}

MainGeometry Main(const Variant& v) {
    MainGeometry g{};
    // The 3D panel is centred on (74, 136), where the track and ship pages drag their models.
    if (!v.landscape) {
        g.title = {0, 0, 240, 30};
        g.view = {4, 60, 140, 152};
        g.button = {150, 58, 86, 23};
        g.buttonPitch = 26;
        g.nameX = 120;
        g.nameY = 44;
        g.bottomBar = {0, 290, 240, 30};
        g.exit = {4, 293, 52, 24};
        g.next = {184, 293, 52, 24};
        g.back = {72, 293, 96, 24};
        g.hintY = 264;
    } else {
        g.title = {0, 0, 320, 28};
        g.view = {4, 92, 140, 88};
        // The pilot's card is wider than the 3D panel under it: it holds a name of ten letters
        // and the highest amount.
        g.card = {4, 32, 172, 54};
        g.button = {180, 32, 134, 19};
        g.buttonPitch = 21;
        g.nameX = g.card.x + g.card.w / 2;
        g.nameY = 60;
        g.bottomBar = {0, 217, 320, 23};
        g.exit = {4, 219, 60, 19};
        g.next = {256, 219, 60, 19};
        g.back = {104, 219, 112, 19};
        g.hintY = 198;
    }
    return g;
}

}  // namespace menu

void AddMenus(DataFiles& files, const Variant& variant) {
    Put(files, "ui/layout_menu.ini", menu::LayoutIni(variant));
    Put(files, "menu\\login.cut", menu::LoginScript(variant));
    Put(files, "menu\\main.cut", menu::MainScript(variant));
    menu::AddMenuArt(files, variant);
}

}  // namespace data
