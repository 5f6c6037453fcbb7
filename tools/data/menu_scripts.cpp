// menu\login.cut and menu\main.cut. A page posts its navigation event at frame 0 and its own
// events from frame 1, after its elements exist; the widgets come first after MAIN so that
// stepping the focus forward n times lands on the n-th button. Sections the code starts stay
// harmless when one tap starts them twice.
#include <string>
#include <vector>

#include "tools/data/menu_script.h"
#include "tools/data/menus.h"

namespace data::menu {

namespace {

std::string N(int i) { return std::to_string(i); }

}  // namespace

std::string LoginScript(const Variant& v) {
    const LoginGeometry g = Login(v);
    Script s;
    s.Comment("The pilots page: choose, name, rename and delete a pilot.");
    s.Section("MAIN").Event(0, "LOGIN");
    for (int i = 1; i <= g.slots; ++i) s.Start(0, "SLOT" + N(i));
    for (const char* part : {"BACKGROUND", "REN", "DEL", "NEXT", "KEYBOARD"}) s.Start(0, part);
    for (int i = 1; i <= g.slots; ++i) s.Start(0, "MONEY" + N(i)).Start(0, "DATE" + N(i));
    for (int i = 1; i <= g.slots; ++i) s.Event(1, "BUTTON" + N(i) + "NAME");
    s.Event(1, "STARTED").At(1, "INPUTON");

    s.Section("BACKGROUND").Element("SPRITE", "bg_login", "BACKGROUND", 0, 0, 0);
    for (int i = 1; i <= g.slots; ++i) {
        const int y = g.slot.y + (i - 1) * g.slotPitch;
        // The name is drawn where the name field and the cursor expect it.
        s.Section("SLOT" + N(i)).Element("BUTTON", "login_slot", "BUTTON" + N(i), g.slot.x, y, 10);
        s.At(0, "START, TEXT, \"\", -1, 16, 8");
        s.Section("MONEY" + N(i)).Element("SPRITE", "text", "PLAYER" + N(i) + "MONEY", g.slot.x + 16, y + 26, 12);
        s.Section("DATE" + N(i)).Element("SPRITE", "text", "PLAYER" + N(i) + "DATE", g.slot.x + g.slot.w - 66, y + 26, 12);
    }
    s.Section("REN").Element("SPRITE", "login_ren", "BUTTONREN", g.edit.x, g.edit.y - 2, 20);
    s.At(0, "SET, MOUSE, SCRIPT, \"ONBUTTONREN\"");
    s.Section("DEL").Element("SPRITE", "login_del", "BUTTONDEL", g.edit.x, g.edit.y + 17, 20);
    s.At(0, "SET, MOUSE, SCRIPT, \"ONBUTTONDEL\"");
    s.Section("NEXT").Element("SPRITE", "login_next", "BUTTONNEXT", g.next.x, g.next.y, 20);
    // Dimmed until a name is typed; the code lights it.
    s.Section("KEYBOARD").Element("SPRITE", "keyboard", "KEYBOARD", g.keyboard.x, g.keyboard.y, 5);
    s.At(0, "SET, ALPHA, 16");

    s.Section("ONBUTTONREN").Event(0, "BUTTONREN").At(0, "FINISH");
    s.Section("ONBUTTONDEL").Event(0, "BUTTONDEL").At(0, "FINISH");
    for (int i = 1; i <= 4; ++i) {
        s.Section("ONBUTTONDEL" + N(i)).End(0, "SURE").End(0, "YES").End(0, "NO");
        s.Start(0, "SURE").Start(0, "YES").Start(0, "NO").Event(0, "SURE").At(0, "FINISH");
        s.Section("ENDDEL" + N(i)).End(0, "SURE").End(0, "YES").End(0, "NO");
        s.Event(0, "BUTTON" + N(i) + "NAME").At(0, "FINISH");
    }
    s.Section("SURE").Element("SPRITE", "login_sure", "SUREBOX", g.confirm.x, g.confirm.y, 70);
    s.Section("YES").Element("SPRITE", "login_yes", "YES", g.yes.x, g.yes.y, 80);
    s.Section("NO").Element("SPRITE", "login_no", "NO", g.no.x, g.no.y, 80);

    s.Section("ONBUTTONNEXT").At(0, "INPUTOFF").Event(0, "NOTSTARTED");
    s.File(2, "menu/main.cut");
    return s.Str();
}

std::string MainScript(const Variant& v) {
    const MainGeometry g = Main(v);
    Script s;
    s.Comment("The main menu: the race modes, records, help, credits, settings and the exit.");
    s.Section("MAIN").Event(0, "MAIN");
    for (int i = 1; i <= 6; ++i) s.Start(0, "B" + N(i));
    for (const char* part : {"BS", "BACKGROUND", "CAREERNAME", "EXIT", "NEXT"}) s.Start(0, part);
    s.Event(1, "CAREERDATA").Event(1, "INIT3D").Event(1, "STARTED").At(1, "INPUTON");

    for (int i = 1; i <= 7; ++i) {
        const std::string section = i == 7 ? "BS" : "B" + N(i);
        const std::string name = i == 7 ? "BUTTONSETTINGS" : "BUTTON" + N(i);
        s.Section(section).Element("BUTTON", "main_button" + N(i), name, g.button.x,
                                   g.button.y + (i - 1) * g.buttonPitch, 10);
    }
    s.Section("BACKGROUND").Element("SPRITE", "bg_main", "BACKGROUND", 0, 0, 0);
    s.Section("CAREERNAME").Element("SPRITE", "text", "CAREERNAME", g.nameX, g.nameY, 12);
    // The bottom middle stays free of elements: a tap there goes back to the pilots.
    s.Section("EXIT").Element("SPRITE", "main_exit", "BUTTONEXIT", g.exit.x, g.exit.y, 20);
    s.At(0, "SET, MOUSE, SCRIPT, \"ONBUTTONEXIT\"");
    s.Section("NEXT").Element("SPRITE", "main_next", "BUTTONNEXT", g.next.x, g.next.y, 20);

    // The race mode is the button's once its icon turned up: wait for that before ending the view.
    const char* const kTrackPages[3] = {"menu/freetrack.cut", "menu/freetrack.cut", "menu/careertrack.cut"};
    for (int i = 1; i <= 3; ++i) {
        s.Section("ONBUTTON" + N(i)).At(0, "INPUTOFF").Event(0, "NOTSTARTED");
        s.Event(12, "END3D").File(13, kTrackPages[i - 1]);
    }
    const char* const kOtherPages[4] = {"menu/records.cut", "menu/help.cut", "menu/credits.cut", "menu/options.cut"};
    for (int i = 4; i <= 7; ++i) {
        s.Section(i == 7 ? "ONBUTTONSETTINGS" : "ONBUTTON" + N(i)).At(0, "INPUTOFF").Event(0, "NOTSTARTED");
        s.Event(0, "END3D").File(1, kOtherPages[i - 4]);
    }
    s.Section("ONBUTTONEXIT").At(0, "INPUTOFF").Event(0, "EXIT").At(0, "FINISH");
    return s.Str();
}

}  // namespace data::menu
