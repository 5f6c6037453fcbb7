// The help page: six topics, each a few pages of text from the menu's layout file. Page 0 is the
// list of topics; the script's transitions post the events that turn the pages.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/ini_file.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/game_key.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"

namespace {

// Topic indexes 0-5 follow the same order in kTopicTitles and kTopicButtons.
constexpr int32_t kTopics = 6;
// Taps on the text of a page turn it; the frame below this row holds the page's buttons.
constexpr int32_t kTextBottom = 290;

const char* const kTopicTitles[kTopics] = {"Introduction", "The Birth of Vorn", "ZRA Races",
                                           "VirIDiz Ships", "Using Menus",       "Hints"};
// Entry t is the button of topic t.
const char* const kTopicButtons[kTopics] = {"BUTTON1", "BUTTON2", "BUTTON3", "BUTTON4", "BUTTON5", "BUTTON6"};

// The topic lives in the 3D view's index, which other pages set too.
int32_t Topic(int32_t iconIndex) { return iconIndex < 0 ? 0 : iconIndex >= kTopics ? kTopics - 1 : iconIndex; }

// Left, Escape and App1 all count as back.
bool IsBackKey(int32_t key) {
    return key == kGameKeyLeft || key == kGameKeyEscape || key == kGameKeyApp1;
}

}  // namespace

// helpInputState gates taps in OnHelpPointer: it is 1 while a page rests and 0 from the start of a
// page turn or menu transition.
void MenuScreen::UpdateHelp() {
    if (TakeEvent("STARTED")) {
        OnPageStarted();
        helpInputState = 1;
        // helpStartButton 13 focuses BUTTON3. Anything below 11 clamps to BUTTON1 and anything
        // above 16 clamps to BUTTON6.
        const int32_t button = help.helpStartButton - 11;
        FocusObject(kTopicButtons[Topic(button)]);
    }
    // iconIndex is clamped the same way, so an index left by another page still names a topic.
    if (TakeEvent("HELPTITLE")) SetObjectText("HELPTITLE", kTopicTitles[Topic(iconIndex)], 0xFFFFFF, nullptr);
    if (TakeEvent("HELPFOCUS")) {
        helpInputState = 1;
        FocusObject(kTopicButtons[Topic(iconIndex)]);
    }
    for (int32_t t = 0; t < kTopics; ++t) {
        char event[16];
        // Events BUTTONHELP1 to BUTTONHELP6 label buttons 0 to 5.
        std::snprintf(event, sizeof event, "BUTTONHELP%d", static_cast<int>(t + 1));
        if (TakeEvent(event)) SetObjectText(kTopicButtons[t], kTopicTitles[t], -1, fontText);
    }
    if (TakeEvent("RENDERHELPTEXT")) {
        helpInputState = 1;
        // helpPrevShown makes the label change once per pass through the text pages; it is cleared
        // when the label returns to Back.
        if (!help.helpPrevShown) {
            SetObjectText("BUTTONBACK", "Prev", 0xFFFFFF, nullptr);
            help.helpPrevShown = 1;
        }
        // The layout file is read on every render under key Help<topic + 1>_<page>, e.g. Help3_2
        // for topic 2, page 2. A failed load leaves the page blank but still shows the count.
        IniFile ini;
        std::string text;
        if (ini.Load(u"ui/layout_menu.ini")) {
            char key[32];
            std::snprintf(key, sizeof key, "Help%d_%d", static_cast<int>(Topic(iconIndex) + 1), static_cast<int>(pageNumber));
            text = ini.GetString("", key);
        }
        std::u16string wide;
        // Each byte becomes the code unit of the same value, 0-255; multibyte sequences are not
        // combined.
        for (char c : text) wide.push_back(static_cast<unsigned char>(c));
        ShowHelpPage(wide.c_str());
    }
    if (TakeEvent("NEXTHELPTEXT")) {
        helpInputState = 0;
        // The page limit is refreshed from the layout for the current topic on every turn.
        help.helpMaxPage = layout.HelpMaxPage[Topic(iconIndex)];
        // With helpMaxPage 3 the page runs 0, 1, 2, 3 and then wraps to 0, the topic list. Only
        // the wrap skips focusing BUTTONNEXT.
        if (pageNumber == 0) {
            StartScript("BUTTONSOFF");
            StartScript("HELPTITLE");
        } else if (pageNumber >= 1 && pageNumber < help.helpMaxPage) {
            StartScript("HELPTEXTBGOUT1");
        } else if (pageNumber == help.helpMaxPage) {
            StartScript("HELPTEXTBGOUT2");
            help.helpPrevShown = 0;
            SetObjectText("BUTTONBACK", "Back", 0xFFFFFF, nullptr);
        }
        ++pageNumber;
        if (pageNumber > help.helpMaxPage)
            pageNumber = 0;
        else
            FocusObject("BUTTONNEXT");
    }
    if (TakeEvent("PREVHELPTEXT")) {
        helpInputState = 0;
        // Back from the topic list leaves the page. Back from page 1 returns to the topic list and
        // sets the label to Back again.
        if (pageNumber == 0) {
            StartScript("ONBUTTONBACK");
        } else {
            if (pageNumber > 1) {
                StartScript("HELPTEXTBGOUT0");
            } else {
                StartScript("HELPTEXTBGOUT3");
                help.helpPrevShown = 0;
                SetObjectText("BUTTONBACK", "Back", 0xFFFFFF, nullptr);
                FocusObject("BUTTONNEXT");
            }
            --pageNumber;
        }
    }
    // The || stops at the first event taken, so at most one of these three is taken per update.
    if (TakeEvent("BUTTONSIN") || TakeEvent("MENUIN") || TakeEvent("MENUOUT")) helpInputState = 0;
}

// Replaces the text on HELPTEXTBG with a freshly rendered sprite kept in its textSprite, then
// updates the page counter. The counter is set even when nothing was rendered.
void MenuScreen::ShowHelpPage(const char16_t* text) {
    ScriptActor* holder = FindObject("HELPTEXTBG");
    if (holder) holder->ClearText();
    // Without a width every character would stand on a line of its own. Lines wider than the
    // frame or further apart than its height would only make the text's bitmap larger.
    const int32_t width = layout.HelpWidth > 0 ? std::min(layout.HelpWidth, display->width) : display->width;
    const int32_t rowDistance = std::min(layout.HelpRowDist, display->height);
    if (holder && fontText && scriptLayer) {
        Sprite* s = fontText->RenderText(text ? text : u"", width, 0, 0, Font::kOutlineNone, Font::kAlignLeft,
                                         rowDistance);
        if (s) {
            scriptLayer->AddSprite(s, 0, -1000, 0, 0, 0, 0);
            holder->textSprite = s;
        }
    }
    char count[40];
    // The underscores are literal, e.g. "Page 2_/_5".
    std::snprintf(count, sizeof count, "Page %d_/_%d", static_cast<int>(pageNumber), static_cast<int>(help.helpMaxPage));
    SetObjectText("PAGE", count, 255, fontText);
}

// With no focused widget, keys turn pages directly. With one, a select key opens the topic whose
// button covers a point 10 pixels inside the focused sprite.
void MenuScreen::OnHelpKey(int32_t type, int32_t key, int32_t) {
    if (type != kKeyUp) return;
    const bool next = key == kGameKeyRight || key == kGameKeyReturn || key == kGameKeyApp4;
    if (focusIndex < 0 || focusIndex >= actors.Count()) {
        if (key == kGameKeyUp || IsBackKey(key)) StartScript("ONBUTTONPREV");
        else if (key == kGameKeyDown || next) StartScript("ONBUTTONNEXT");
        return;
    }
    if (next) {
        focusBeforeTap = focusIndex;
        if (const Sprite* s = actors[focusIndex]->sprite) {
            for (int32_t t = 0; t < kTopics; ++t)
                if (IsPointOnObject(kTopicButtons[t], s->x + 10, s->y + 10)) iconIndex = t;
        }
        // ONBUTTON1 starts for every topic, so iconIndex alone selects the topic; it keeps its old
        // value when no button covers the point.
        StartScript("ONBUTTON1");
    } else if (IsBackKey(key)) {
        // Back is taken here only while BUTTONBACK0 exists on the page.
        if (FindObject("BUTTONBACK0")) StartScript("ONBUTTONBACK");
    }
}

// Taps while helpInputState is 0 are dropped.
void MenuScreen::OnHelpPointer(int32_t type, int32_t x, int32_t y) {
    if (type != kPointerDown || !helpInputState) return;
    int32_t topic = -1;
    for (int32_t t = 0; t < kTopics; ++t)
        if (IsPointOnObject(kTopicButtons[t], x, y)) topic = t;
    // The page's own buttons act for themselves: on a frame lower than the text row they would
    // also turn the page.
    const bool onButton = IsPointOnObject("BUTTONBACK", x, y) || IsPointOnObject("BUTTONBACK0", x, y) ||
                          IsPointOnObject("BUTTONNEXT", x, y);
    // A tap turns the page only when all of these hold: it is on a text page (pageNumber above 0),
    // above row 290, off every topic and page button, and BUTTONNEXT exists.
    if (TheGame->menuPage == kPageHelp && topic < 0 && y < kTextBottom && pageNumber > 0 && !onButton &&
        FindObject("BUTTONNEXT"))
        StartScript("ONBUTTONNEXT");
    // When topic buttons overlap, the last one in order wins.
    if (topic >= 0) iconIndex = topic;
    // BUTTONBACK steps back by itself; the onButton test above keeps the same tap from also
    // turning the page forward.
    if (IsPointOnObject("BUTTONBACK", x, y)) StartScript("ONBUTTONPREV");
}
