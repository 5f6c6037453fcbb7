// menu\records.cut and menu\options.cut of a variant, with their art. The records page keeps all
// its buttons in the bottom sixth of the frame, where a tap does not turn the page; the code
// draws the rows over stripes laid out from the Results* values of the layout file. The options
// page has three five-step sliders and eight checks whose labels are part of their sprites, so
// a tap on a label ticks its box too.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/data/art.h"
#include "tools/data/bytes.h"
#include "tools/data/content.h"
#include "tools/data/menu_drawing.h"
#include "tools/data/menus.h"
#include "tools/writers/spr_writer.h"

namespace data {

namespace {

using menu::Baseline;
using menu::BottomBar;
using menu::CheckBox;
using menu::Box;
using menu::Header;
using menu::PageBackdrop;
using menu::Panel;
using menu::Pill;
using menu::PutSprite;
using style::Face;

constexpr int kSliderSteps = 5;
constexpr int kCheckH = 20;  // the focus ring's size

// Where the pieces of the two pages sit on one frame.
struct RecordsGeometry {
    Box title;
    int headY;                    // column captions' baseline
    int raceX, playerX, logoX, timeX, firstRowY, rowDY, rowH;  // as the layout file has them
    Box back, prev, next;         // BUTTONBACK, BUTTONBACK2, BUTTONNEXT
    int pageX, pageY;             // PAGE
};

struct OptionsGeometry {
    Box title;
    Box soundPanel, gamePanel;
    int sliderLabelX;
    Box slider;                   // the first slider; the others follow by sliderPitch
    int sliderPitch;
    bool labelsAbove;             // slider labels above the slider, not beside it
    Box check;                    // the first check with its label; the others follow by checkPitch
    int checkPitch;
    Box back;
};

RecordsGeometry Records(const Variant& v) {
    RecordsGeometry g{};
    const menu::RecordColumns r = menu::RecordsColumns(v);
    g.raceX = r.raceX, g.playerX = r.playerX, g.logoX = r.logoX, g.timeX = r.timeX;
    g.firstRowY = r.firstRowY, g.rowDY = r.rowDY;
    if (!v.landscape) {
        g.title = {0, 0, 240, 30};
        g.headY = 44;
        g.rowH = 15;
        g.back = {4, 292, 58, 24};
        g.prev = {66, 292, 58, 24};
        g.next = {178, 292, 58, 24};
        g.pageX = 88, g.pageY = 270;
    } else {
        g.title = {0, 0, 320, 28};
        g.headY = 39;
        g.rowH = 18;
        g.back = {4, 212, 60, 22};
        g.prev = {68, 212, 60, 22};
        g.next = {256, 212, 60, 22};
        g.pageX = 162, g.pageY = 216;
    }
    return g;
}

OptionsGeometry Options(const Variant& v) {
    OptionsGeometry g{};
    if (!v.landscape) {
        g.title = {0, 0, 240, 30};
        g.soundPanel = {4, 36, 232, 84};
        g.sliderLabelX = 14;
        g.slider = {104, 46, 120, 16};
        g.sliderPitch = 22;
        g.gamePanel = {4, 124, 232, 166};
        g.check = {14, 128, 212, kCheckH};
        g.checkPitch = 20;
        g.back = {4, 294, 64, 22};
    } else {
        g.title = {0, 0, 320, 28};
        g.soundPanel = {4, 34, 140, 172};
        g.sliderLabelX = 14;
        g.slider = {14, 62, 120, 16};
        g.sliderPitch = 46;
        g.labelsAbove = true;
        g.gamePanel = {150, 34, 166, 172};
        g.check = {156, 40, 156, kCheckH};
        g.checkPitch = 20;
        g.back = {4, 214, 64, 22};
    }
    return g;
}

// What a player reads beside each widget, in the script's order.
const char* const kSliderLabels[3] = {"Music", "Effects", "Quality"};
const struct {
    const char* element;
    const char* label;
} kChecks[8] = {
    {"INGAMEMUSIC", "Music in races"},     {"DOPPLER", "Every ship's engine"}, {"CHECKCOCKPIT", "Cockpit view"},
    {"CHECKSMALL", "Large 3D view"},       {"CHECK", "Dithered textures"},     {"CHECKTEX", "Full ship detail"},
    {"CHECKDIR", "Engine flames"},         {"INVKEYS", "Inverted up and down"},
};
const char* const kSliderElements[3] = {"SLIDERMUSICVOLUME", "SLIDERSNDVOLUME", "SLIDERSNDQUALITY"};

// ---- art ----

void RecordsArt(DataFiles& files, const Variant& v) {
    const RecordsGeometry g = Records(v);
    const int rows = v.landscape ? 6 : 12;
    Canvas c(v.width, v.height);
    PageBackdrop(c, v.width * 0.5, v.height * 0.4, 0.25);
    Header(c, g.title, "RECORDS", v.landscape ? "the best time on every arena" : "best times");
    c.SetColour(style::kSteel);
    for (const auto& [x, text] : {std::pair<int, const char*>{g.raceX + 2, "ARENA"}, {g.playerX, "PILOT"},
                                  {g.timeX, "TIME"}})
        c.Text(text, x, g.headY, 8, Face::Bold);
    // Stripes under the rows the code draws; every other one a little lighter.
    for (int r = 0; r < rows; ++r) {
        const double y = g.firstRowY + r * g.rowDY - 1;
        c.RoundedRect(2, y, v.width - 4, g.rowH, 3);
        c.SetColour(style::kPanel, r % 2 ? 0.55 : 0.85);
        cairo_fill(c.cr());
    }
    const int barTop = g.back.y - (v.landscape ? 6 : 30);
    BottomBar(c, {0, barTop, v.width, v.height - barTop});
    PutSprite(files, "bg_records", c, 0, "", true);

    Pill(files, "rec_back", g.back.w, g.back.h, "Menu", style::kMagenta, true, false);
    Pill(files, "rec_prev", g.prev.w, g.prev.h, "Prev", style::kCyan, true, false);
    Pill(files, "rec_next", g.next.w, g.next.h, "Next", style::kAmber, false, true);
}

void OptionsArt(DataFiles& files, const Variant& v) {
    const OptionsGeometry g = Options(v);
    {
        Canvas c(v.width, v.height);
        PageBackdrop(c, v.width * 0.7, v.height * 0.35, 0.25);
        Header(c, g.title, "SETTINGS", v.landscape ? "sound, view and controls" : "");
        for (const auto& [panel, caption] : {std::pair<Box, const char*>{g.soundPanel, "SOUND"}, {g.gamePanel, "RACE"}}) {
            Panel(c, panel.x, panel.y, panel.w, panel.h, 6, style::kPanel, 0.78, style::kSteel, 0.6);
            c.SetColour(style::kSteel);
            const double w = c.TextWidth(caption, 7, Face::Bold);
            c.Text(caption, panel.x + panel.w - w - 6, panel.y + 9, 7, Face::Bold);
        }
        for (int k = 0; k < 3; ++k) {
            const int y = g.slider.y + k * g.sliderPitch;
            c.SetColour(style::kText);
            if (g.labelsAbove)
                c.Text(kSliderLabels[k], g.sliderLabelX, y - 5, 11, Face::BoldOblique);
            else
                c.Text(kSliderLabels[k], g.sliderLabelX, Baseline(y, g.slider.h, 11), 11, Face::BoldOblique);
        }
        // The quality's ends.
        const int qy = g.slider.y + 2 * g.sliderPitch + g.slider.h + 9;
        c.SetColour(style::kSteel);
        c.Text("low", g.slider.x + 2, qy, 8, Face::Bold);
        const double hw = c.TextWidth("high", 8, Face::Bold);
        c.Text("high", g.slider.x + g.slider.w - hw - 2, qy, 8, Face::Bold);
        BottomBar(c, {0, g.back.y - 4, v.width, v.height - g.back.y + 4});
        PutSprite(files, "bg_options", c, 0, "", true);
    }
    {
        // Five steps of 24 pixels: the knob stands in the middle of its step's cell.
        const Box& s = g.slider;
        Canvas c(s.w, kSliderSteps * s.h);
        cairo_t* cr = c.cr();
        const double cell = s.w / static_cast<double>(kSliderSteps);
        for (int step = 0; step < kSliderSteps; ++step) {
            const double top = step * s.h, mid = top + s.h / 2.0, knob = (step + 0.5) * cell;
            c.RoundedRect(2, mid - 2.5, s.w - 4, 5, 2.5);
            c.SetColour(style::Hex(0x070C1A));
            cairo_fill(cr);
            c.RoundedRect(2, mid - 2.5, knob - 2, 5, 2.5);
            c.SetColour(style::kCyan);
            cairo_fill(cr);
            for (int k = 0; k < kSliderSteps; ++k) {
                cairo_rectangle(cr, std::floor((k + 0.5) * cell), mid + 4, 1, 2);
                c.SetColour(style::kSteel);
                cairo_fill(cr);
            }
            c.RoundedRect(knob - 4, top + 1.5, 8, s.h - 3, 2);
            c.SetColour(style::kText);
            cairo_fill_preserve(cr);
            c.SetColour(style::kCyan);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
        PutSprite(files, "opt_slider", c, s.h, "");
    }
    for (int k = 0; k < 8; ++k) {
        // Unticked above ticked; the label is drawn in both.
        const Box& b = g.check;
        Canvas c(b.w, 2 * b.h);
        for (int f = 0; f < 2; ++f) {
            const double top = f * b.h, box = 12, bx = 4, by = top + (b.h - box) / 2;
            CheckBox(c, bx, by, box, f == 1);
            c.SetColour(style::kText, f ? 1.0 : 0.8);
            c.Text(kChecks[k].label, bx + box + 8, Baseline(top, b.h, 10), 10, Face::Bold);
        }
        PutSprite(files, "opt_check" + std::to_string(k + 1), c, b.h, "");
    }
    Pill(files, "opt_back", g.back.w, g.back.h, "Done", style::kAmber, true, false);
}

// ---- scripts ----

std::string Q(const std::string& s) { return "\"" + s + "\""; }
std::string Line(int frame, const std::string& text) { return std::to_string(frame) + " = " + text + "\n"; }
std::string Event(int frame, const std::string& name) { return Line(frame, "SET, EVENT, " + Q(name)); }

std::string Element(const std::string& section, const std::string& kind, const std::string& art, const std::string& name,
                    int x, int y, int z, const std::string& more = "") {
    return "[" + section + "]\n" + Line(0, "SET, " + kind + ", " + Q(menu::SpritePath(art)) + ", " + Q(name)) +
           Line(0, "SET, POS, " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z)) + more;
}

// No widgets: with nothing to focus, the keys page through the records.
std::string RecordsScript(const Variant& v) {
    const RecordsGeometry g = Records(v);
    std::string s = "; The records: the best time on every arena, a page of rows at a time.\n[MAIN]\n" + Event(0, "RESULTS");
    for (const char* part : {"BACKGROUND", "PAGE", "BACK", "PREV", "NEXT"}) s += Line(0, std::string("START, SCRIPT, ") + Q(part));
    s += Event(1, "RENDERRESULTSTEXT") + Event(1, "STARTED") + Line(1, "INPUTON");
    s += Element("BACKGROUND", "SPRITE", "bg_records", "BACKGROUND", 0, 0, 0);
    s += Element("PAGE", "SPRITE", "text", "PAGE", g.pageX, g.pageY, 12);
    s += Element("BACK", "SPRITE", "rec_back", "BUTTONBACK", g.back.x, g.back.y, 20);
    s += Element("PREV", "SPRITE", "rec_prev", "BUTTONBACK2", g.prev.x, g.prev.y, 20);
    s += Element("NEXT", "SPRITE", "rec_next", "BUTTONNEXT", g.next.x, g.next.y, 20,
                 Line(0, "SET, MOUSE, SCRIPT, \"ONBUTTONNEXT\""));
    // Input stays off while a page turns, so one turn is asked for at a time.
    s += "[ONBUTTONNEXT]\n" + Line(0, "INPUTOFF") + Event(0, "NEXTRESULTSTEXT") + Line(0, "FINISH");
    s += "[ONBUTTONPREV]\n" + Line(0, "INPUTOFF") + Event(0, "PREVRESULTSTEXT") + Line(0, "FINISH");
    for (const char* turn : {"RESULTSTEXTBGOUT", "RESULTSTEXTBGOUT1"})
        s += "[" + std::string(turn) + "]\n" + Event(3, "RENDERRESULTSTEXT") + Line(3, "INPUTON") + Line(3, "FINISH");
    s += "[ONBUTTONBACK]\n" + Line(0, "INPUTOFF") + Event(0, "DELRESULTSTEXT") + Event(0, "NOTSTARTED") +
         Line(2, "START, FILE, \"menu/main.cut\"");
    return s;
}

std::string OptionsScript(const Variant& v) {
    const OptionsGeometry g = Options(v);
    std::string s = "; The settings: music, effects, quality and the race's checks.\n[MAIN]\n" + Event(0, "OPTIONS");
    // The background first: a tap goes to the last element under it that is not a button.
    s += Line(0, "START, SCRIPT, \"BACKGROUND\"");
    for (int k = 1; k <= 3; ++k) s += Line(0, "START, SCRIPT, \"S" + std::to_string(k) + "\"");
    for (int k = 1; k <= 8; ++k) s += Line(0, "START, SCRIPT, \"C" + std::to_string(k) + "\"");
    s += Line(0, "START, SCRIPT, \"BACK\"");
    s += Event(1, "INITSLIDER") + Event(1, "INITCHECK") + Event(1, "STARTED") + Line(1, "INPUTON");
    for (int k = 0; k < 3; ++k)
        s += Element("S" + std::to_string(k + 1), "SLIDER", "opt_slider", kSliderElements[k], g.slider.x,
                     g.slider.y + k * g.sliderPitch, 20);
    for (int k = 0; k < 8; ++k)
        s += Element("C" + std::to_string(k + 1), "CHECK", "opt_check" + std::to_string(k + 1), kChecks[k].element, g.check.x,
                     g.check.y + k * g.checkPitch, 20);
    s += Element("BACKGROUND", "SPRITE", "bg_options", "BACKGROUND", 0, 0, 0);
    s += Element("BACK", "SPRITE", "opt_back", "BUTTONBACK", g.back.x, g.back.y, 20);
    // The save is written before the caller's script replaces this one.
    s += "[ONBUTTONBACK]\n" + Line(0, "INPUTOFF") + Event(0, "NOTSTARTED") + Event(0, "SAVEGAME") + Event(1, "ENDSETTINGS") +
         Line(1, "FINISH");
    return s;
}

}  // namespace

void AddRecordsOptionsPages(DataFiles& files, const Variant& variant) {
    RecordsArt(files, variant);
    OptionsArt(files, variant);
    Put(files, "menu\\records.cut", RecordsScript(variant));
    Put(files, "menu\\options.cut", OptionsScript(variant));
}

}  // namespace data
