// The menu on the headless host with a small data set written in the test: two fonts of
// four-pixel glyphs, plain widget and name-entry sprites, the layout and short page scripts
// that post what the real pages post.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/race_screen.h"
#include "tests/engine/screens/script_test_support.h"

namespace menu_test {

using script_test::WriteFont;
using script_test::WriteProgramFile;
using script_test::WriteSprite;

// Characters that get a glyph in both fonts written by WriteMenuData. The layout hints below use
// only upper-case letters, spaces and these marks, so every character has a glyph to draw.
inline const char kFontChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $_.-<>()!";

// Puts a "[name]" header line in front of the given lines. The lines are appended as they are, so
// each one must already end in a newline, or the next section's header runs onto its last line.
// For example, Section("A", "x\n") gives "[A]\nx\n".
inline std::string Section(const std::string& name, const std::string& lines) { return "[" + name + "]\n" + lines; }

// Builds one section that creates a named element and places it, then appends any extra lines from
// more.
inline std::string Element(const std::string& section, const std::string& kind, const std::string& sprite,
                           const std::string& name, int x, int y, const std::string& more = "") {
    // For example, Element("YES", "SPRITE", "t/small.spr", "YES", 60, 170) gives "[YES]", then a
    // SET line with the kind, sprite and name, then "0 = SET, POS, 60, 170, 10". The more text
    // follows unchanged.
    return Section(section, "0 = SET, " + kind + ", \"" + sprite + "\", \"" + name + "\"\n0 = SET, POS, " +
                                std::to_string(x) + ", " + std::to_string(y) + ", 10\n" + more);
}

// The pilots page script. MAIN posts LOGIN and starts every element section in its lines marked 0.
// In its lines marked 1 it posts BUTTON1NAME to BUTTON4NAME and STARTED, then turns input on.
inline std::string LoginScript() {
    std::string main = "0 = SET, EVENT, \"LOGIN\"\n";
    for (const char* s : {"B1", "B2", "B3", "B4", "REN", "DEL", "NEXT", "KEYS", "M1", "D1"})
        main += std::string("0 = START, SCRIPT, \"") + s + "\"\n";
    for (int i = 1; i <= 4; ++i) main += "1 = SET, EVENT, \"BUTTON" + std::to_string(i) + "NAME\"\n";
    main += "1 = SET, EVENT, \"STARTED\"\n1 = INPUTON\n";
    std::string s = Section("MAIN", main);
    // The four slot buttons sit at x 10 and y = 40 * i - 10, which gives 30, 70, 110 and 150.
    for (int i = 1; i <= 4; ++i)
        s += Element("B" + std::to_string(i), "BUTTON", "t/button.spr", "BUTTON" + std::to_string(i), 10, 40 * i - 10);
    // REN and DEL share the spot (190, 0). Their MOUSE lines point at ONBUTTONREN and ONBUTTONDEL,
    // and those sections only post BUTTONREN or BUTTONDEL, so a test can see which one was hit.
    s += Element("REN", "SPRITE", "t/small.spr", "BUTTONREN", 190, 0, "0 = SET, MOUSE, SCRIPT, \"ONBUTTONREN\"\n");
    s += Element("DEL", "SPRITE", "t/small.spr", "BUTTONDEL", 190, 0, "0 = SET, MOUSE, SCRIPT, \"ONBUTTONDEL\"\n");
    s += Element("NEXT", "SPRITE", "t/small.spr", "BUTTONNEXT", 190, 180);
    s += Element("KEYS", "SPRITE", "t/keyboard.spr", "KEYBOARD", 0, 200);
    s += Element("M1", "SPRITE", "t/dot.spr", "PLAYER1MONEY", 20, 52);
    s += Element("D1", "SPRITE", "t/dot.spr", "PLAYER1DATE", 80, 52);
    s += Section("ONBUTTONREN", "0 = SET, EVENT, \"BUTTONREN\"\n");
    s += Section("ONBUTTONDEL", "0 = SET, EVENT, \"BUTTONDEL\"\n");
    // For each slot n, ONBUTTONDELn brings up YES and NO and posts SURE. ENDDELn takes them away
    // again, posts BUTTONnNAME so the slot's caption is redrawn, then finishes.
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        s += Section("ONBUTTONDEL" + n, "0 = START, SCRIPT, \"YES\"\n0 = START, SCRIPT, \"NO\"\n0 = SET, EVENT, \"SURE\"\n");
        s += Section("ENDDEL" + n, "0 = END, SCRIPT, \"YES\"\n0 = END, SCRIPT, \"NO\"\n0 = SET, EVENT, \"BUTTON" + n + "NAME\"\n0 = FINISH\n");
    }
    s += Element("YES", "SPRITE", "t/small.spr", "YES", 60, 170);
    s += Element("NO", "SPRITE", "t/small.spr", "NO", 120, 170);
    // Next turns input off first, then loads the main page from menu/main.cut in its line marked
    // 1.
    s += Section("ONBUTTONNEXT", "0 = INPUTOFF\n1 = START, FILE, \"menu/main.cut\"\n");
    return s;
}

// The main page script. MAIN posts MAIN and starts the six buttons, the settings button and the
// career name. It then posts CAREERDATA and STARTED and turns input on.
inline std::string MainScript() {
    std::string main = "0 = SET, EVENT, \"MAIN\"\n";
    for (const char* s : {"B1", "B2", "B3", "B4", "B5", "B6", "BS", "CN"})
        main += std::string("0 = START, SCRIPT, \"") + s + "\"\n";
    main += "1 = SET, EVENT, \"CAREERDATA\"\n1 = SET, EVENT, \"STARTED\"\n1 = INPUTON\n";
    std::string s = Section("MAIN", main);
    // The six buttons stand at x 10 and y = 30 * i, which gives 30 to 180 in steps of 30.
    for (int i = 1; i <= 6; ++i)
        s += Element("B" + std::to_string(i), "BUTTON", "t/button.spr", "BUTTON" + std::to_string(i), 10, 30 * i);
    s += Element("BS", "BUTTON", "t/small.spr", "BUTTONSETTINGS", 200, 4);
    s += Element("CN", "SPRITE", "t/dot.spr", "CAREERNAME", 120, 230);
    // Each ONBUTTONn posts WENTn and finishes, so a test reads which button was taken from the
    // event that was posted.
    for (int i = 1; i <= 6; ++i)
        s += Section("ONBUTTON" + std::to_string(i), "0 = SET, EVENT, \"WENT" + std::to_string(i) + "\"\n0 = FINISH\n");
    s += Section("ONBUTTONSETTINGS", "0 = SET, EVENT, \"WENTSETTINGS\"\n0 = FINISH\n");
    s += Section("ONBUTTONEXIT", "0 = SET, EVENT, \"EXIT\"\n0 = FINISH\n");
    return s;
}

// Writes every file the menu reads on the headless host: the two fonts, the focus, title,
// name-entry and widget sprites, both page scripts, the layout and the race setup.
inline void WriteMenuData() {
    WriteFont("arialbki11pt", kFontChars, 8, 4);
    WriteFont("arialbki9pt_a", kFontChars, 6, 4);
    // Each focus frame is a plain 12 by 12 sprite.
    for (const char* f : {"menu/focus_button", "menu/focus_long", "menu/focus_check", "menu/focus_slider", "menu/focus_slider2"})
        WriteSprite(f, 12, 12);
    for (const char* f : {"menu/back2", "menu/tit_practice", "menu/tit_ttrial", "menu/tit_career"}) WriteSprite(f, 40, 10);
    WriteSprite("menu/char_field", 120, 16);
    WriteSprite("menu/cursor", 2, 24, 12);
    WriteSprite("menu/char_select", 24, 48, 24);
    WriteSprite("t/button", 100, 40, 20);
    WriteSprite("t/small", 40, 32, 16);
    WriteSprite("t/keyboard", 240, 72);
    WriteSprite("t/dot", 2, 2);
    WriteProgramFile("menu/login.cut", LoginScript());
    WriteProgramFile("menu/main.cut", MainScript());
    // The layout holds the hint position, the Y of the menu name, the width of the 3D view and the
    // texts of hints 1 and 3.
    WriteProgramFile("ui/layout_menu.ini",
                     "HintX = 120\nHintY = 290\nMenuNameY = 36\nMenu3DWidth = 140\n"
                     "MenuHint1 = \"RACE FOUR PILOTS ON ANY OPEN TRACK AND FIND OUT WHO IS THE FASTEST OF THEM ALL IN THE TUBES OF VORN\"\n"
                     "MenuHint3 = \"CAREER\"\n");
    // setup.txt: 4 integers, 2 decimals, 3 integers, then money, year and season.
    WriteProgramFile("race/setup.txt", "\"1\" \"0\" \"0\" \"0\" \"1.0\" \"1.0\" \"0\" \"0\" \"2\" \"2500\" \"2031\" \"2\"");
}

// Stands in for "Race" in menu tests: it hands straight back to the menu, so a test sees what the
// menu did on the way to a race without building one.
class StubRaceScreen : public Screen {
public:
    // Enter runs as soon as the game changes to "Race". Both steps check for null, so the stub
    // does nothing once TheGame or application is gone.
    explicit StubRaceScreen(FrameSurface* display) : Screen(display, "Race") {}
    void Enter(int32_t) override {
        if (TheGame) TheGame->ClearShipLoadFlags();
        if (application) application->ChangeScreen("Menu", 0);
    }
};

// Builds a fresh GameApp around the menu for each test and gives helpers that feed keys, taps and
// ticks straight to the MenuScreen.
class MenuFixture : public script_test::EngineFixture {
protected:
    // The base SetUp runs first, so the display exists before its width picks the slot count: 4
    // slots on a 240-wide display, 3 otherwise. Every profile is reset to year 2030, season 1 and
    // money 5000 before LoadProfile(0) runs.
    void SetUp() override {
        script_test::EngineFixture::SetUp();
        ProfileSlotCount = display->width == 240 ? 4 : 3;
        TheGame = new GameApp();
        for (Profile& p : TheGame->profiles) p.Reset(2030, 1, 5000);
        TheGame->mainMenuButton = 1;
        TheGame->LoadProfile(0);
        menu = new MenuScreen(display);
        TheGame->AddScreen(menu);
        TheGame->AddScreen(new StubRaceScreen(display));
    }
    // Deletes the game and clears the TheGame pointer, which the stub screen checks.
    // ProfileSlotCount goes back to 0 until the next SetUp sets it.
    void DeleteScreens() override {
        delete TheGame;
        TheGame = nullptr;
        ProfileSlotCount = 0;
    }
    void WriteFixtures() override { WriteMenuData(); }

    // menuPage is set before ChangeScreen("Menu"), so entering the menu finds the wanted page
    // already chosen. The default is the profiles page.
    void EnterMenu(int32_t page = kPageProfiles) {
        TheGame->menuPage = page;
        TheGame->ChangeScreen("Menu", 0);
    }
    // Calls Update up to n times and stops early as soon as another screen becomes current.
    void Ticks(int n) {
        for (int i = 0; i < n && CurrentScreen == menu; ++i) menu->Update();
    }
    // Sends a key-down and then a key-up with the same codes. The virtual key is 13 unless one is
    // given.
    void Press(int32_t key, int32_t virtualKey = 13) {
        menu->OnKey(Screen::kKeyDown, key, virtualKey);
        menu->OnKey(Screen::kKeyUp, key, virtualKey);
    }
    // Sends pointer-down and then pointer-up at the same point, which makes one tap.
    void Tap(int32_t x, int32_t y) {
        menu->OnPointer(Screen::kPointerDown, x, y);
        menu->OnPointer(Screen::kPointerUp, x, y);
    }
    // Taps 2 pixels right and 2 pixels down from the named actor's position unless dx and dy are
    // given. If no actor has that name, ASSERT_NE fails the test and returns from this helper
    // before any tap is sent.
    void TapElement(const char* name, int32_t dx = 2, int32_t dy = 2) {
        const ScriptActor* a = menu->FindObject(name);
        ASSERT_NE(a, nullptr) << name;
        Tap(a->x.Integer() + dx, a->y.Integer() + dy);
    }
    // The save game as written.
    std::vector<uint8_t> SaveBytes() const {
        // The save file is read from the program folder. If it cannot be opened, the stream gives
        // no characters and the vector comes back empty.
        std::ifstream in(host::headless::ProgramFolderPath() + "savegame.vrn", std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
    }
    // Profile records lie 218 bytes apart, with the name in the first 30 bytes and cut at the
    // first zero byte. For example, profile 2 starts at byte 436, and the file needs at least 466
    // bytes, or "" is returned.
    static std::string SavedName(const std::vector<uint8_t>& bytes, int32_t profile) {
        const size_t at = static_cast<size_t>(profile) * 218;
        if (bytes.size() < at + 30) return "";
        return std::string(reinterpret_cast<const char*>(&bytes[at]), strnlen(reinterpret_cast<const char*>(&bytes[at]), 30));
    }
    // Reads a little-endian int32. For example, the bytes C4 09 00 00 give 2500. The top byte is
    // widened to uint32 before the shift by 24, so the shift cannot overflow int. The result is -1
    // when fewer than 4 bytes remain.
    static int32_t SavedInt(const std::vector<uint8_t>& bytes, size_t at) {
        if (bytes.size() < at + 4) return -1;
        return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24);
    }
    const char* ButtonText() const { return TheGame->profiles[TheGame->currentProfile].name; }
    // Gives the name of the focused actor, or an empty string when focusIndex is negative.
    std::string FocusedName() const {
        return menu->focusIndex >= 0 ? menu->actors[menu->focusIndex]->objectName : std::string();
    }

    MenuScreen* menu = nullptr;
};

}  // namespace menu_test
