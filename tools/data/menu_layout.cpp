// ui/layout_menu.ini: every value a menu page reads, for one frame. Keys stand at the top level,
// before any section, one to a line.
#include <string>
#include <vector>

#include "tools/data/menus.h"
#include "tools/writers/ini_writer.h"

namespace data::menu {

namespace {

// The hints of the main menu: 0 for an element without a hint of its own, 1 to 6 the buttons,
// 7 the settings.
const char* const kHints[8] = {
    "Pick a way to race, or look around first.",
    "Race four pilots on any open arena, just for fun.",
    "Race the clock or the ghost of your best run.",
    "Pay the entry, win the prize, reach the Vorn Cup.",
    "The best time on every arena and who set it.",
    "The story, the races, the ships and the menus.",
    "The people who made Vorn Vivaviraz.",
    "Music, sound, view and controls.",
};

// Each topic has one title and its pages. The number of pages sets that topic's Maxpage key and
// how many page keys are written for it, so adding a string to a topic's list is enough to add a
// page. The loops below assume exactly six topics in kHelp.
struct HelpTopic {
    const char* title;
    // Order counts: the first string becomes page 1 of the topic, the next page 2, and so on.
    std::vector<const char*> pages;
};

// Topic titles are drawn by the help page; the pages are the text under them.
const HelpTopic kHelp[6] = {
    {"Introduction",
     {"Vorn Vivaviraz is racing in tubes. Five pilots start, and the first to cross the line after the "
      "last lap wins.\nSteer with the arrows or the pen.",
      "Fly through a pick-up, a magenta diamond in a cyan ring, to win a boost. The chevrons above "
      "the BOOST button show the boosts you hold, seven at most. Tap BOOST, or press application "
      "key 1 (F1), to use one: a burst of speed that fades over three seconds.",
      "From arena 4 on, fields and obstacles stand in the tubes.\nA green field is a booster: fly through it and your "
      "speed jumps.\nA red field is a brake field: inside it your ship slows hard.\nAn obstacle "
      "throws a ship that hits it over or under it and slows it.",
      "Free Race lets you try every open arena. Time Trial puts you against the clock and the ghost "
      "of your best run. Career is the season: fees, prizes and ships to rent."}},
    {"The Birth of Vorn",
     {"When the old orbital lines closed, their tubes stayed. Pilots came back with ships built for "
      "speed, and the tubes came alive again.",
      "The races grew into a sport with rules, arenas and a cup. Today every pilot dreams of the "
      "Vorn Cup."}},
    {"ZRA Races",
     {"Every race is sponsored by ZRA. A career year runs Spring, Summer, Autumn and Winter; each "
      "season offers six arenas, and you race one of them.",
      "The entry fee and the ship's rent are paid when a career race starts. Win it and the prize "
      "is yours; second place gets the fee and the rent back, third half of them. The last arena "
      "of Winter is the Vorn Cup."}},
    {"VirIDiz Ships",
     {"VirIDiz, the shipyard of Vorn, builds six ships. A light free ship to start with, then "
      "faster, stronger ships for the harder tubes.",
      "In a career you rent the ship for each race. Speed and acceleration rise with the price; "
      "the Viper X gives up some control for its speed. You get what you pay for."}},
    {"Using Menus",
     {"Up and down move between buttons; Return or a second tap on a button chooses it. The Go "
      "button of the main menu and the arrow at the bottom right of the ship page do the same.",
      "On the pilots page, left moves to the Edit and Delete buttons. Type a name on the keyboard "
      "grid, or with the digit keys as on a phone.",
      "Tap the Pilots tab at the bottom of the main menu to change pilot."}},
    {"Hints",
     {"Keep to the middle of the tube in fast bends: the walls slow you down. Take the green "
      "fields; fly over or under the red fields and the obstacles.",
      "A pick-up off the racing line can be worth the detour. Learn an arena in Time Trial before "
      "you pay to race it in your career."}},
};

}  // namespace

// Builds the ini text for one frame. The hint row and the main 3D view come from Main(v), and the
// records columns from RecordsColumns(v). Every other value is a constant chosen by whether the
// variant is landscape or portrait.
std::string LayoutIni(const Variant& v) {
    const MainGeometry m = Main(v);
    const int w = v.width;
    iniwriter::Text t;
    t.Comment("Menu layout for a " + std::to_string(v.width) + "x" + std::to_string(v.height) + " frame.");
    t.Comment("Title row of the race-mode pages: title, pilot line, career date.");
    t.Int("MenuTitleX", w / 2);
    t.Int("MenuTitleY", v.landscape ? 11 : 13);
    t.Int("MenuNameX", w / 2);
    t.Int("MenuNameY", v.landscape ? 28 : 34);
    // The date starts 48 pixels left of centre rather than being centred on it. On a 240-wide
    // portrait frame it starts at 120 - 48 = 72.
    t.Int("MenuDateX", w / 2 - 48);
    t.Int("MenuDateY", v.landscape ? 36 : 42);
    t.Comment("Hints, centred on (HintX, HintY); HintYShip on the career ship page.");
    t.Int("HintX", w / 2);
    t.Int("HintY", m.hintY);
    // The career ship page uses the same hint row as the other pages.
    t.Int("HintYShip", m.hintY);
    t.Comment("The 3D view of the main, track and ship pages; the career win page's.");
    t.Int("Menu3DLeft", m.view.x);
    t.Int("Menu3DTop", m.view.y);
    t.Int("Menu3DWidth", m.view.w);
    t.Int("Menu3DHeight", m.view.h);
    // These four numbers equal the win page's view box in menu_info_pages.cpp: {80, 40, 160, 120}
    // in landscape and {20, 70, 200, 150} in portrait. The trophy's window only lines up with the
    // podium and rays drawn there if both places change together.
    t.Int("Win3DLeft", v.landscape ? 80 : 20);
    t.Int("Win3DTop", v.landscape ? 40 : 70);
    t.Int("Win3DWidth", v.landscape ? 160 : 200);
    t.Int("Win3DHeight", v.landscape ? 120 : 150);
    t.Comment("Records rows: race, holder, logo and time columns.");
    const RecordColumns r = RecordsColumns(v);
    // The race, player and time columns share the first row's Y. Each later row moves down by
    // ResultsRowDY.
    t.Int("ResultsRaceX", r.raceX);
    t.Int("ResultsRaceY", r.firstRowY);
    t.Int("ResultsPlayerX", r.playerX);
    t.Int("ResultsPlayerY", r.firstRowY);
    t.Int("ResultsLogoX", r.logoX);
    t.Int("ResultsLogoY", r.firstRowY + 7);  // the logo is centred on its row
    t.Int("ResultsTimeX", r.timeX);
    t.Int("ResultsTimeY", r.firstRowY);
    t.Int("ResultsRowDY", r.rowDY);
    t.Comment("Help: text width, extra pixels between rows, pages per topic.");
    // The width equals the help panel's width less textDX on both sides. That gives 304 - 2 * 12 =
    // 280 in landscape and 224 - 2 * 12 = 200 in portrait, so the text stays inside the panel.
    t.Int("HelpWidth", v.landscape ? 280 : 200);
    t.Int("HelpRowDist", 2);
    // Topics are indexed from 0 here but numbered from 1 in the keys. For example, the
    // Introduction's four pages give Help1_Maxpage = 4.
    for (int topic = 0; topic < 6; ++topic)
        t.Int("Help" + std::to_string(topic + 1) + "_Maxpage", static_cast<int64_t>(kHelp[topic].pages.size()));
    t.Comment("Main menu hints.");
    // This writes MenuHint0 to MenuHint7, with indices as listed above kHints: 0 is the default, 1
    // to 6 are the buttons and 7 is the settings.
    for (int i = 0; i < 8; ++i) t.String("MenuHint" + std::to_string(i), kHints[i]);
    // The comment lists the titles in kHelp order, so a reader of the ini can tell which topic
    // each HelpN key belongs to.
    t.Comment("Help pages; the topics are " + std::string(kHelp[0].title) + ", " + kHelp[1].title + ", " + kHelp[2].title +
              ", " + kHelp[3].title + ", " + kHelp[4].title + ", " + kHelp[5].title + ".");
    // Keys take the form HelpN_M; for example, the second page of ZRA Races is Help3_2. The count
    // always agrees with HelpN_Maxpage, because both come from the same vector.
    for (int topic = 0; topic < 6; ++topic)
        for (size_t page = 0; page < kHelp[topic].pages.size(); ++page)
            t.String("Help" + std::to_string(topic + 1) + "_" + std::to_string(page + 1), kHelp[topic].pages[page]);
    return t.Str();
}

}  // namespace data::menu
