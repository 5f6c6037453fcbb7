// The records page: the best time of every track with its holder, a page of rows at a time.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/game_key.h"
#include "game/frontend/menu_screen.h"
#include "game/frontend/menu_text_format.h"
#include "game/game_app.h"
#include "game/layout_position.h"
#include "game/race_texts.h"

namespace {

// Wrap width for the row texts. A render taller than one line of this width has wrapped.
constexpr int32_t kRowWrapWidth = 210;
constexpr int32_t kRowDepth = 5000;
constexpr int32_t kPageTextColour = 255;

// A stored text of at most `size` bytes, which need not end in a zero.
std::u16string Widen(const char* text, size_t size) {
    std::u16string out;
    const size_t n = strnlen(text, size);
    for (size_t i = 0; i < n; ++i) out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    return out;
}

// A RecordsPageCount of zero or less counts as one page, so the rows per page never divide by
// zero.
int32_t PageCount() { return RecordsPageCount > 0 ? RecordsPageCount : 1; }

}  // namespace

void MenuScreen::ClearRecordRows() {
    // Deletes every sprite in the four per-track rows and clears each pointer, so one track's rows
    // can be rebuilt.
    for (Sprite** row : {records.recordNameSprites, records.recordHolderSprites, records.recordTimeSprites, records.recordLogoSprites})
        for (int32_t t = 0; t < kTrackCount; ++t) DeleteScriptLayerSprite(row[t]);
}

void MenuScreen::ShowRecordsPage(int32_t page) {
    const GameApp& game = *TheGame;
    if (!scriptLayer || !fontText) return;
    // Pages are numbered from 1. With 12 tracks on 2 pages there are 6 rows, and page 2 shows
    // tracks 6 to 11.
    const int32_t rows = kTrackCount / PageCount();
    const int32_t first = (page - 1) * rows;
    auto render = [&](const std::u16string& text) {
        return fontText->RenderText(text.c_str(), kRowWrapWidth, 0, 0, Font::kOutlineNone, Font::kAlignJustify, 1);
    };
    auto textRow = [&](const std::u16string& text, int32_t x, int32_t y) {
        Sprite* s = render(text);
        if (s) scriptLayer->AddSprite(s, x, y, kRowDepth, 0, 0, 0);
        return s;
    };
    // 64 bits: the layout's values come from a data file and may lie far apart.
    const int64_t column = int64_t{layout.ResultsLogoX} - layout.ResultsPlayerX;
    // Measured as laid out, which a justified text's bitmap (as wide as the wrap) does not show.
    auto measure = [&](const std::u16string& text) {
        // Renders the text left-aligned so that its real laid-out width can be measured.
        return std::unique_ptr<Sprite>(fontText->RenderText(text.c_str(), kRowWrapWidth, 0, 0, Font::kOutlineNone, Font::kAlignLeft, 1));
    };
    const std::unique_ptr<Sprite> oneLine = measure(u"W");
    const auto FitsColumn = [&](const std::u16string& text) {
        const std::unique_ptr<Sprite> s = measure(text);
        // A text fits when it is no wider than the gap between the holder and logo columns and
        // stays on one line; a failed render counts as fitting.
        return !s || !oneLine || (s->width <= column && s->height <= oneLine->height);
    };
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t t = first + r;
        if (t < 0 || t >= kTrackCount) continue;
        const auto y = [&](int32_t top) { return LayoutRow(top, r, layout.ResultsRowDY); };
        records.recordNameSprites[t] =
            textRow(Widen(game.trackInfo[t].name, sizeof game.trackInfo[t].name), layout.ResultsRaceX, y(layout.ResultsRaceY));
        // A holder's name keeps to its column, left of the ship badge, on one line.
        std::u16string holder = Widen(game.recordHolders[t], sizeof game.recordHolders[t]);
        while (!holder.empty() && !FitsColumn(holder)) holder.pop_back();
        records.recordHolderSprites[t] = textRow(holder, layout.ResultsPlayerX, y(layout.ResultsPlayerY));
        // Only the six ships have a logo: any other value would pick a frame at random.
        const int32_t logo = game.recordLogos[t];
        if (logo >= 1 && logo <= kShipCount)
            records.recordLogoSprites[t] =
                scriptLayer->CreateSprite(u"ui\\logos.spr", layout.ResultsLogoX, y(layout.ResultsLogoY), kRowDepth, logo - 1, 0, 0);
        char time[kRaceTimeTextSize];
        FormatRaceTime(time, menu_text::ShownRecordTime(game.recordTimes[t]));
        // The formatted time is read only up to its first zero.
        records.recordTimeSprites[t] = textRow(Widen(time, sizeof time), layout.ResultsTimeX, y(layout.ResultsTimeY));
    }
    char text[32];
    std::snprintf(text, sizeof text, "Page %d_/_%d", static_cast<int>(page), static_cast<int>(PageCount()));
    SetObjectText("PAGE", text, kPageTextColour, fontText);
}

void MenuScreen::UpdateRecords() {
    if (TakeEvent("STARTED")) {
        OnPageStarted();
        // On the page's start, the help input state is set and the focus moves to the next object.
        helpInputState = 1;
        FocusNext();
    }
    if (TakeEvent("DELRESULTSTEXT")) ClearRecordRows();
    if (TakeEvent("NEXTRESULTSTEXT")) {
        ClearRecordRows();
        // Past the last page, NEXT leaves through the back script; otherwise the page number rises
        // and the focus stays on BUTTONNEXT.
        if (pageNumber >= PageCount()) {
            StartScript("ONBUTTONBACK");
        } else {
            StartScript("RESULTSTEXTBGOUT");
            ++pageNumber;
            FocusObject("BUTTONNEXT");
        }
    }
    if (TakeEvent("PREVRESULTSTEXT")) {
        ClearRecordRows();
        // Before the first page, PREV leaves the same way.
        if (pageNumber <= 1) {
            StartScript("ONBUTTONBACK");
        } else {
            StartScript("RESULTSTEXTBGOUT1");
            --pageNumber;
            FocusObject("BUTTONNEXT");
        }
    }
    if (TakeEvent("RENDERRESULTSTEXT")) {
        ClearRecordRows();
        ShowRecordsPage(pageNumber);
    }
}

void MenuScreen::OnRecordsKey(int32_t type, int32_t key, int32_t) {
    // Presses of return, down, right or App4 go forward a page, or leave on the last one.
    if (type == kKeyDown &&
        (key == kGameKeyReturn || key == kGameKeyDown || key == kGameKeyRight || key == kGameKeyApp4)) {
        StartScript(pageNumber < PageCount() ? "ONBUTTONNEXT" : "ONBUTTONBACK");
        return;
    }
    // Releases of the back keys turn to the previous page only while no object has the focus.
    if (type == kKeyUp && focusIndex < 0 &&
        (key == kGameKeyLeft || key == kGameKeyUp || key == kGameKeyApp1 || key == kGameKeyEscape))
        StartScript("ONBUTTONPREV");
}

void MenuScreen::OnRecordsPointer(int32_t type, int32_t x, int32_t y) {
    if (type != kPointerDown || !inputEnabled) return;
    // A press anywhere above the bottom sixth of the display pages forward. For example, on a
    // display 480 high, any y below 400 does.
    if (y < display->height * 5 / 6) {
        StartScript(pageNumber < PageCount() ? "ONBUTTONNEXT" : "ONBUTTONBACK");
        return;
    }
    const ScriptActor* under = ActorAtPoint(x, y);
    // In the bottom sixth, only BUTTONBACK2 turns back a page.
    if (under && std::strcmp(under->objectName, "BUTTONBACK2") == 0) StartScript("ONBUTTONPREV");
}
