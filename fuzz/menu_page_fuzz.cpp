// A menu page of the game run from a fuzzed page script, with the page's own code: the input's
// first byte picks the page, the second seeds what the player does, the rest is the page's .cut
// script. The script is dropped into the program folder of the sample data set, the menu
// entered on its page and run for a bounded number of updates, with keys, taps and drags on the
// page's elements in between and a frame drawn now and then.
//
// A crash, a sanitizer report, a leak, a time-out or a memory overrun is a finding. A script the
// game refuses ends in the fatal report naming the file, which is its answer to such a script:
// not a finding. So does a page that goes too long without taking input, whose wait is shortened
// here to fit the run's bound, and a script that grows without end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "device/display.h"
#include "device/input.h"
#include "engine/screens/screen.h"
#include "engine/screens/cut_script.h"
#include "engine/graphics2d/sprite.h"
#include "fuzz/game_program_fuzz.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "host/headless/headless.h"

namespace {

struct Page {
    int32_t page;
    int32_t raceMode;
    const char* script;
    bool opened;   // opened from the main menu's script (START, FILE), not by the page's entry
    int32_t from;  // the page the player comes from, which the page's way back returns to
};

// Every page script of the game.
constexpr Page kPages[] = {
    {kPageProfiles, 0, "menu\\login.cut", false, kPageProfiles},
    {kPageMainMenu, 0, "menu\\main.cut", false, kPageProfiles},
    {kPageTrackChoice, 0, "menu\\freetrack.cut", false, kPageMainMenu},
    {kPageTrackChoice, 2, "menu\\careertrack.cut", false, kPageMainMenu},
    {kPageShipChoice, 0, "menu\\freeship.cut", false, kPageTrackChoice},
    {kPageShipChoice, 2, "menu\\careership.cut", false, kPageTrackChoice},
    {kPageCredits, 0, "menu\\credits.cut", false, kPageMainMenu},
    {kPageOptions, 0, "menu\\options.cut", false, kPageMainMenu},
    {kPageWin, 2, "menu\\win.cut", false, kPageShipChoice},
    {kPageFreeRace, 0, "menu\\freerace.cut", false, kPageMainMenu},
    {kPageMainMenu, 0, "menu\\records.cut", true, kPageMainMenu},
    {kPageMainMenu, 0, "menu\\help.cut", true, kPageMainMenu},
};
constexpr size_t kPageCount = sizeof kPages / sizeof kPages[0];

// About four seconds of the menu's 20 ms updates, and three of them for the page's wait for input
// (the game waits ten): a page that never takes input reaches its end inside the run.
constexpr int32_t kUpdates = 200;
constexpr int32_t kInputWait = 150;

// The race the ship page starts stands in here: it goes nowhere, and the run ends there.
class StubRace : public Screen {
public:
    explicit StubRace(FrameSurface* display) : Screen(display, "Race") {}
};

// Keys as the device layer hands them on: virtual key and game key.
// Leaving keys are rare, so most runs stay on the page.
constexpr uint32_t kKeys[] = {0x25, 0x27, 0x26, 0x28, 0x25, 0x27, 0x26, 0x28, 0x0D, 0x0D, 0x0D, 0x20,
                              0xC1, 0xC2, 0xC3, 0xC4, 'A', '5', 0x1B, 0x08};

struct Run {
    const Page* page;
    uint32_t seed;
    MenuScreen* menu = nullptr;
    int32_t updates = 0;
    bool tookInput = false;

    uint32_t Next() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    }
    bool Here() const { return CurrentScreen == menu; }
    // Still on the fuzzed script: a run that went on to another page's script is over.
    bool OnScript() const { return Here() && menu->scriptFileName && menu->IsScriptFile(page->script); }

    void Key(uint32_t vk, int32_t direction) {
        const int32_t gameKey = MapKeyToGameKey(vk);
        menu->SetKeyState(direction, gameKey, static_cast<int32_t>(vk));
        if (Here()) menu->OnKey(direction, gameKey, static_cast<int32_t>(vk));
    }
    void Pointer(int32_t type, int32_t x, int32_t y) {
        if (Here()) menu->OnPointer(type, x, y);
    }
    // A point on one of the page's elements, or anywhere on the frame.
    void PickPoint(int32_t& x, int32_t& y) {
        const int32_t count = menu->actors.Count();
        const Display* d = game_fuzz::TheFuzzDisplay();
        if (count > 0 && Next() % 4 != 0) {
            const ScriptActor* a = menu->actors[static_cast<int32_t>(Next() % static_cast<uint32_t>(count))];
            if (a && a->sprite) {
                x = a->sprite->x + (a->sprite->width > 0 ? static_cast<int32_t>(Next() % static_cast<uint32_t>(a->sprite->width)) : 0);
                y = a->sprite->y + (a->sprite->height > 0 ? static_cast<int32_t>(Next() % static_cast<uint32_t>(a->sprite->height)) : 0);
                return;
            }
        }
        x = static_cast<int32_t>(Next() % static_cast<uint32_t>(d->width));
        y = static_cast<int32_t>(Next() % static_cast<uint32_t>(d->height));
    }
    void Act() {
        const uint32_t what = Next() % 8;
        if (what < 4) {
            const uint32_t vk = kKeys[Next() % (sizeof kKeys / sizeof kKeys[0])];
            Key(vk, Screen::kKeyDown);
            if (Here()) Key(vk, Screen::kKeyUp);
            return;
        }
        int32_t x = 0, y = 0;
        PickPoint(x, y);
        Pointer(Screen::kPointerDown, x, y);
        if (what >= 6) {
            // A drag, as across a slider or the 3D view.
            for (int32_t i = 1; i <= 3; ++i) Pointer(Screen::kPointerMove, x + i * (static_cast<int32_t>(Next() % 41) - 20), y + i * 3);
        }
        Pointer(Screen::kPointerUp, x, y);
    }

    void Body() {
        GameApp& g = *game_fuzz::NewGame();
        menu = new MenuScreen(game_fuzz::TheFuzzDisplay());
        menu->inputWaitLimit = kInputWait;
        g.AddScreen(menu);
        g.AddScreen(new StubRace(game_fuzz::TheFuzzDisplay()));
        g.raceMode = page->raceMode;
        g.previousMenuPage = g.optionsCaller = page->from;
        g.menuPage = page->page;
        g.ChangeScreen("Menu", 0);
        if (page->opened && Here()) menu->LoadScript(page->script);
        for (int32_t i = 0; i < kUpdates && OnScript(); ++i) {
            if (i % 5 == 4) Act();
            if (!OnScript()) break;
            host::headless::Advance(20);
            menu->Update();
            ++updates;
            // The focus names an element of the page or none.
            if (Here() && (menu->focusIndex < -1 || menu->focusIndex >= menu->actors.Count())) __builtin_trap();
            if (Here() && menu->menuInputEnabled && menu->inputEnabled) tookInput = true;
            if (i % 25 == 24 && Here()) RenderFrame();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game_fuzz::StartDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Run run{&kPages[data[0] % kPageCount], data[1]};
    game_fuzz::BeginInput(1000);
    game_fuzz::WriteProgramFile(run.page->script, game_fuzz::Tail(data, size, 2));
    std::u16string report;
    const bool ranThrough = game_fuzz::RunToExit([](void* r) { static_cast<Run*>(r)->Body(); }, &run, &report);
    if (game_fuzz::Tracing())
        std::fprintf(stderr, "page %s: %s after %d updates on %s, input %s, page %d, %d elements%s%s\n", run.page->script,
                     ranThrough ? (run.Here() ? "running" : "left") : "ended", run.updates, run.Here() && run.menu->scriptFileName ? run.menu->scriptFileName : "-",
                     run.tookInput ? "taken" : "never taken", TheGame ? TheGame->menuPage : -1,
                     run.menu && run.Here() ? run.menu->actors.Count() : -1, report.empty() ? "" : ", report: ",
                     std::string(report.begin(), report.end()).c_str());
    game_fuzz::DeleteGame();
    game_fuzz::RestoreProgramFile(run.page->script);
    return 0;
}
