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
        g.slot = {6, 38, 176, 42};
        g.slotPitch = 46;
        g.edit = {186, 38, 50, 18};
        g.keyboard = {0, 238, 240, 74};
        g.confirm = {8, 226, 224, 90};
    } else {
        g.slots = 3;
        g.title = {0, 0, 320, 26};
        g.next = {252, 3, 62, 20};
        // The third card ends clear of the keyboard's tray.
        g.slot = {34, 30, 196, 40};
        g.slotPitch = 42;
        g.edit = {234, 30, 52, 18};
        g.keyboard = {40, 164, 240, 74};
        g.confirm = {36, 158, 248, 80};
    }
    const Box& c = g.confirm;
    g.yes = {c.x + c.w / 2 - 84, c.y + c.h - 34, 76, 24};
    g.no = {c.x + c.w / 2 + 8, c.y + c.h - 34, 76, 24};
    return g;
}

RecordColumns RecordsColumns(const Variant& v) {
    // Portrait: the widest arena (81 pixels), pilot (71), badge (18) and time (63, "00:00:00")
    // leave 7 of the 240 pixels to share out.
    if (!v.landscape) return {2, 84, 156, 176, 50, 17};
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
        g.button = {152, 32, 162, 19};
        g.buttonPitch = 21;
        g.nameX = 74;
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
