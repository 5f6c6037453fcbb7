// menu\help.cut, menu\credits.cut and menu\win.cut of a variant, with their art. The help page
// keeps its text in ui/layout_menu.ini; the code writes the topic titles, the page text and the
// counter into the elements named here, and the transitions post the events that turn the pages.
#include <cmath>
#include <string>

#include "tools/data/art.h"
#include "tools/data/bytes.h"
#include "tools/data/content.h"
#include "tools/data/menu_drawing.h"
#include "tools/data/menu_script.h"

namespace data {

namespace {

using menu::Arrow;
using menu::BottomBar;
using menu::Box;
using menu::Header;
using menu::PageBackdrop;
using menu::Panel;
using menu::Pill;
using menu::PutSprite;
using menu::Script;
using style::Face;

// Where the pieces of the three pages sit on a frame.
struct InfoGeometry {
    Box header, bottomBar;
    Box menu;              // BUTTONBACK0 in the header
    Box back, next;        // BUTTONBACK and BUTTONNEXT in the bottom bar
    Box topic;             // BUTTON1; the others follow by topicPitch
    int topicPitch;
    Box panel;             // HELPTEXTBG
    int titleX, titleY;    // HELPTITLE
    int textDX, textDY;    // the page text inside the panel
    int pageX, pageY;      // PAGE
    int versionX, versionY;  // MAINBAR2 in the credits' header
    Box view;              // the trophy's window: Win3D* of ui/layout_menu.ini
    int nameY, restartY;   // WINTEXT2, WINTEXT4 (WINTEXT5 one row lower)
    int restartPitch;
    Box winBack;           // the win page's way on
};

InfoGeometry Geometry(const Variant& v) {
    InfoGeometry g{};
    if (!v.landscape) {
        g.header = {0, 0, 240, 30};
        g.bottomBar = {0, 290, 240, 30};
        g.menu = {172, 4, 62, 22};
        g.back = {4, 294, 72, 22};
        g.next = {176, 294, 60, 22};
        g.topic = {16, 44, 208, 30};
        g.topicPitch = 39;
        g.panel = {8, 36, 224, 250};
        g.titleX = 18;
        g.titleY = 41;
        g.textDX = 12;
        g.textDY = 32;
        g.pageX = 84;
        g.pageY = 299;
        g.versionX = 128;
        g.versionY = 9;
        g.view = {20, 70, 200, 150};
        g.nameY = 238;
        g.restartY = 260;
        g.restartPitch = 15;
        g.winBack = {70, 292, 100, 24};
    } else {
        g.header = {0, 0, 320, 26};
        g.bottomBar = {0, 217, 320, 23};
        g.menu = {252, 3, 62, 20};
        g.back = {4, 219, 78, 19};
        g.next = {246, 219, 70, 19};
        g.topic = {40, 33, 240, 25};
        g.topicPitch = 30;
        g.panel = {8, 30, 304, 184};
        g.titleX = 18;
        g.titleY = 34;
        g.textDX = 12;
        g.textDY = 28;
        g.pageX = 132;
        g.pageY = 222;
        g.versionX = 206;
        g.versionY = 7;
        g.view = {80, 40, 160, 120};
        g.nameY = 172;
        g.restartY = 190;
        g.restartPitch = 14;
        g.winBack = {110, 218, 100, 20};
    }
    return g;
}

// Help: the backdrop, a topic button in two frames, the text panel and the bars' buttons.
void HelpArt(DataFiles& files, const Variant& v, const InfoGeometry& g) {
    {
        Canvas c(v.width, v.height);
        PageBackdrop(c, v.width * 0.5, v.height * 0.45);
        Header(c, g.header, "HELP", v.landscape ? "racing, ships and menus" : "how to race");
        BottomBar(c, g.bottomBar);
        PutSprite(files, "help_bg", c, 0, "", true);
    }
    {
        const Box& t = g.topic;
        Canvas c(t.w, 2 * t.h);
        for (int f = 0; f < 2; ++f) {
            const double top = f * t.h;
            Panel(c, 0, top, t.w, t.h, 6, style::kPanel, 0.94, style::kCyan, f ? 1.0 : 0.45);
            if (f) {
                c.RoundedRect(1.5, top + 1.5, t.w - 3, t.h - 3, 5);
                c.SetColour(style::kCyan, 0.30);
                cairo_fill(c.cr());
            }
            cairo_rectangle(c.cr(), 2, top + 3, 3, t.h - 6);
            c.SetColour(style::kCyan, f ? 1.0 : 0.8);
            cairo_fill(c.cr());
            // A chevron at the right end says the topic opens.
            c.SetColour(style::kCyan, f ? 1.0 : 0.6);
            Arrow(c, t.w - 10, top + t.h / 2.0, 5, false);
        }
        PutSprite(files, "help_topic", c, t.h, "");
    }
    {
        const Box& p = g.panel;
        Canvas c(p.w, p.h);
        Panel(c, 0, 0, p.w, p.h, 8, style::kBackground, 0.88, style::kSteel, 0.7);
        // The topic title's band.
        cairo_move_to(c.cr(), 8, g.textDY - 6.5);
        cairo_line_to(c.cr(), p.w - 8, g.textDY - 6.5);
        art::GlowStroke(c, style::kCyan, 0.8);
        PutSprite(files, "help_panel", c, 0, "");
    }
    Pill(files, "help_menu", g.menu.w, g.menu.h, "Menu", style::kMagenta, false, false);
    Pill(files, "help_back", g.back.w, g.back.h, "", style::kCyan, true, false);
    Pill(files, "help_next", g.next.w, g.next.h, "", style::kAmber, false, true);
}

std::string N(int i) { return std::to_string(i); }

// The back caption stands right of the pill's arrow, the topic titles inside their buttons.
constexpr int kCaptionDX = 18;

std::string HelpScript(const Variant& v, const InfoGeometry& g) {
    Script s(false);
    s.Comment("Help: the topic list, then a topic's pages; the code turns them.");
    s.Section("MAIN").Event(0, "HELP");
    for (int t = 1; t <= 6; ++t) s.Start(0, "TOPIC" + N(t));
    for (const char* part : {"BACKGROUND", "MENU", "BACK", "NEXT"}) s.Start(0, part);
    for (int t = 1; t <= 6; ++t) s.Event(1, "BUTTONHELP" + N(t));
    s.Event(1, "STARTED").At(1, "INPUTON");

    const int captionDY = v.landscape ? 1 : 2;
    for (int t = 1; t <= 6; ++t) {
        s.Section("TOPIC" + N(t)).Element("BUTTON", "help_topic", "BUTTON" + N(t), g.topic.x,
                                          g.topic.y + (t - 1) * g.topicPitch, 20);
        s.At(0, "SET, MOUSE, SCRIPT, \"ONBUTTON1\"").TextOffset(14, (g.topic.h - 13) / 2);
    }
    s.Section("BACKGROUND").Element("SPRITE", "help_bg", "BACKGROUND", 0, 0, 0);
    s.Section("MENU").Element("SPRITE", "help_menu", "BUTTONBACK0", g.menu.x, g.menu.y, 20);
    s.Section("BACK").Element("SPRITE", "help_back", "BUTTONBACK", g.back.x, g.back.y, 20);
    s.At(0, "START, TEXT, \"Back\", -1, " + N(kCaptionDX) + ", " + N(captionDY));
    s.Section("NEXT").Element("SPRITE", "help_next", "BUTTONNEXT", g.next.x, g.next.y, 20);
    // In the same type as the back button's caption, which the code writes.
    s.At(0, "START, TEXT, \"Next\", -1, 8, " + N(captionDY));
    s.At(0, "SET, MOUSE, SCRIPT, \"ONBUTTONNEXT\"");
    // Shown on a topic's pages only.
    s.Section("TEXTBG").Element("SPRITE", "help_panel", "HELPTEXTBG", g.panel.x, g.panel.y, 10);
    s.TextOffset(g.textDX, g.textDY).At(0, "SET, ALPHA, 0").At(0, "BLEND, ALPHA, 0").At(4, "SET, ALPHA, 32");
    s.Section("TITLE").Element("SPRITE", "text", "HELPTITLE", g.titleX, g.titleY, 12);
    s.Section("PAGENO").Element("SPRITE", "text", "PAGE", g.pageX, g.pageY, 22);

    s.Section("ONBUTTON1").Event(0, "NEXTHELPTEXT").At(0, "FINISH");
    s.Section("ONBUTTONNEXT").Event(0, "NEXTHELPTEXT").At(0, "FINISH");
    s.Section("ONBUTTONPREV").Event(0, "PREVHELPTEXT").At(0, "FINISH");
    s.Section("ONBUTTONBACK").At(0, "INPUTOFF").Event(0, "NOTSTARTED").File(2, "menu/main.cut");
    s.Section("BUTTONSOFF");
    for (int t = 1; t <= 6; ++t) s.End(0, "TOPIC" + N(t));
    s.At(0, "FINISH");
    // Into a topic: the panel, its title and the counter come up, then the first page.
    s.Section("HELPTITLE");
    for (const char* part : {"TEXTBG", "TITLE", "PAGENO"}) s.End(0, part).Start(0, part);
    s.Event(0, "HELPTITLE").Event(4, "RENDERHELPTEXT").At(4, "FINISH");
    for (int k : {0, 1}) s.Section("HELPTEXTBGOUT" + N(k)).Event(1, "RENDERHELPTEXT").At(1, "FINISH");
    // Back to the list: the page and its pieces go, the topics return with the last one focused.
    for (int k : {2, 3}) {
        s.Section("HELPTEXTBGOUT" + N(k));
        for (const char* part : {"TEXTBG", "TITLE", "PAGENO"}) s.End(0, part);
        for (int t = 1; t <= 6; ++t) s.End(0, "TOPIC" + N(t)).Start(0, "TOPIC" + N(t));
        for (int t = 1; t <= 6; ++t) s.Event(0, "BUTTONHELP" + N(t));
        s.Event(0, "HELPFOCUS").At(0, "FINISH");
    }
    return s.Str();
}

// Credits: who made the game, on the backdrop; the version stands in the header.
void CreditsArt(DataFiles& files, const Variant& v, const InfoGeometry& g) {
    Canvas c(v.width, v.height);
    PageBackdrop(c, v.width * 0.5, v.height * 0.4);
    Header(c, g.header, "CREDITS", "");
    BottomBar(c, g.bottomBar);
    const double cx = v.width / 2.0;
    const double top = g.header.h + (v.landscape ? 22 : 34);
    art::GlowText(c, "VORN VIVAVIRAZ", cx, top, v.landscape ? 20 : 19, Face::BoldOblique, style::kText, style::kCyan);
    c.SetColour(style::kSteel);
    c.CentredText("racing in the tubes", cx, top + 16, 10, Face::Bold);
    const struct {
        const char* role;
        const char* who;
    } kRows[] = {
        {"Game design and code", "the Vorn Vivaviraz team"},
        {"Tracks and ships", "the Vorn Vivaviraz team"},
        {"Art, sound and music", "the Vorn Vivaviraz team"},
        {"Made with", "SDL2, libxmp, Cairo and DejaVu"},
    };
    const double pitch = v.landscape ? 30 : 40;
    double y = top + (v.landscape ? 40 : 52);
    for (const auto& row : kRows) {
        c.SetColour(style::kCyan);
        c.CentredText(row.role, cx, y, 10, Face::Bold);
        c.SetColour(style::kText);
        c.CentredText(row.who, cx, y + 15, 12, Face::BoldOblique);
        y += pitch;
    }
    c.SetColour(style::kAmber);
    c.CentredText("Thank you for racing!", cx, y + (v.landscape ? 4 : 8), 12, Face::BoldOblique);
    PutSprite(files, "credits_bg", c, 0, "", true);
    Pill(files, "credits_back", g.back.w, g.back.h, "Back", style::kCyan, true, false);
}

std::string CreditsScript(const InfoGeometry& g) {
    Script s(false);
    s.Comment("Credits: the team and the version; any back key or the back button returns.");
    s.Section("MAIN").Event(0, "CREDITS");
    for (const char* part : {"BACKGROUND", "VERSION", "BACK"}) s.Start(0, part);
    s.Event(1, "VERSIONNUM").Event(1, "STARTED").At(1, "INPUTON");
    s.Section("BACKGROUND").Element("SPRITE", "credits_bg", "BACKGROUND", 0, 0, 0);
    s.Section("VERSION").Element("SPRITE", "text", "MAINBAR2", g.versionX, g.versionY, 20);
    s.Section("BACK").Element("SPRITE", "credits_back", "BUTTONBACK", g.back.x, g.back.y, 20);
    s.Section("ONBUTTONBACK").At(0, "INPUTOFF").Event(0, "NOTSTARTED").File(1, "menu/main.cut");
    return s.Str();
}

// The win page: a stage for the trophy, the cup's title, and the way on into the next career.
void WinArt(DataFiles& files, const Variant& v, const InfoGeometry& g) {
    Canvas c(v.width, v.height);
    const Box& p = g.view;
    const double cx = p.x + p.w / 2.0, cy = p.y + p.h / 2.0;
    art::Backdrop(c, cx, cy);
    cairo_t* cr = c.cr();
    // Rays of light behind the trophy.
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8, spread = M_PI / 40;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 400 * std::cos(a - spread), cy + 400 * std::sin(a - spread));
        cairo_line_to(cr, cx + 400 * std::cos(a + spread), cy + 400 * std::sin(a + spread));
        cairo_close_path(cr);
        c.SetColour(i % 2 ? style::kMagenta : style::kAmber, 0.07);
        cairo_fill(cr);
    }
    // A podium ring under the trophy.
    cairo_save(cr);
    cairo_translate(cr, cx, p.y + p.h * 0.86);
    cairo_scale(cr, 1.0, 0.25);
    cairo_arc(cr, 0, 0, p.w * 0.34, 0, 2 * M_PI);
    cairo_restore(cr);
    art::GlowStroke(c, style::kAmber, 1.2);
    // A solid card under the name and the two lines after it: the rays do not cross the letters.
    const double cardTop = g.nameY - (v.landscape ? 12 : 14), cardBottom = g.restartY + g.restartPitch + 11.0;
    Panel(c, 12, cardTop, v.width - 24, cardBottom - cardTop, 8, style::kBackground, 1.0, style::kAmber, 0.6);
    Header(c, g.header, "VORN CUP", v.landscape ? "champion of the season" : "champion");
    BottomBar(c, g.bottomBar);
    PutSprite(files, "win_bg", c, 0, "", true);
    Pill(files, "win_next", g.winBack.w, g.winBack.h, "Continue", style::kAmber, false, true);
}

std::string WinScript(const Variant& v, const InfoGeometry& g) {
    Script s(false);
    s.Comment("The cup is won: the trophy turns, the pilot is cheered, the next career is harder.");
    s.Section("MAIN");
    for (const char* part : {"BACKGROUND", "NAME", "RESTART1", "RESTART2", "BACK"}) s.Start(0, part);
    s.Event(1, "INIT3DWIN").Event(1, "STARTED").At(1, "INPUTON").Event(75, "WINRESTART");
    const int cx = v.width / 2;
    s.Section("BACKGROUND").Element("SPRITE", "win_bg", "BACKGROUND", 0, 0, 0);
    s.Section("NAME").Element("SPRITE", "text", "WINTEXT2", cx, g.nameY, 20);
    s.Section("RESTART1").Element("SPRITE", "text", "WINTEXT4", cx, g.restartY, 20);
    s.Section("RESTART2").Element("SPRITE", "text", "WINTEXT5", cx, g.restartY + g.restartPitch, 20);
    s.Section("BACK").Element("SPRITE", "win_next", "BUTTONBACK", g.winBack.x, g.winBack.y, 20);
    // The strength rises once per "ENDWIN": a second start within the same tick replaces the first.
    s.Section("ONBUTTONBACK").End(0, "LEAVE").Start(0, "LEAVE").At(0, "FINISH");
    s.Section("LEAVE").At(0, "INPUTOFF").Event(0, "NOTSTARTED").Event(1, "ENDWIN").Event(2, "END3D");
    s.File(3, "menu/careertrack.cut");
    return s.Str();
}

}  // namespace

void AddInfoPages(DataFiles& files, const Variant& variant) {
    const InfoGeometry g = Geometry(variant);
    HelpArt(files, variant, g);
    CreditsArt(files, variant, g);
    WinArt(files, variant, g);
    Put(files, "menu\\help.cut", HelpScript(variant, g));
    Put(files, "menu\\credits.cut", CreditsScript(g));
    Put(files, "menu\\win.cut", WinScript(variant, g));
}

}  // namespace data
