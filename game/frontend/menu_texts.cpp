// The menu's texts on screen: money, dates and counters in script elements, the title row of the
// race-mode pages with the name and date lines, and the hint under the lists.
#include <cstring>
#include <string>

#include "engine/core/ini_file.h"
#include "engine/core/strings.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_flags.h"
#include "engine/graphics2d/sprite_layer.h"
#include "game/frontend/menu_screen.h"
#include "game/frontend/menu_text_format.h"
#include "game/game_app.h"
#include "game/game_ranges.h"
#include "game/race_texts.h"

namespace {

// Counts wide characters including the terminator, so a text keeps at most 255 characters.
constexpr int32_t kTextChars = 256;

// A wide copy of a narrow text, cut to what script texts hold.
void Widen(const std::string& text, char16_t (&out)[kTextChars]) {
    size_t n = 0;
    // Each byte goes through unsigned char, so bytes of 128 and up become U+0080..U+00FF rather
    // than negative values. The loop stops one short of the buffer to leave room for the
    // terminator.
    for (; n < text.size() && n + 1 < kTextChars; ++n) out[n] = static_cast<unsigned char>(text[n]);
    out[n] = 0;
}

Sprite* RenderLine(Font* font, const char16_t* text) {
    // A null font gives a null sprite, and every caller checks for that before adding it.
    return font ? font->RenderText(text, 1000, 0, 0, Font::kOutlineNone, Font::kAlignLeft, -1) : nullptr;
}

}  // namespace

void MenuScreen::SetMoneyText(const char* element, int32_t amount, int32_t colour) {
    char text[kMoneyTextSize];
    // Money is always drawn with fontText, while dates and page counts take the font they are
    // given.
    FormatMoney(menu_text::ShownMoney(amount), text);
    SetObjectText(element, text, colour, fontText);
}

void MenuScreen::SetDateText(const char* element, int32_t year, int32_t season, Font* font, int32_t colour) {
    SetObjectText(element, menu_text::Date(year, season).c_str(), colour, font);
}

void MenuScreen::SetPageCountText(const char* element, int32_t first, int32_t second, Font* font, int32_t colour) {
    SetObjectText(element, menu_text::PageCount(first, second).c_str(), colour, font);
}

void MenuScreen::RemoveTitle() {
    // The slots are the backdrop, the mode title, the name line and the career-only date line.
    // Each slot is nulled even when titleLayer is gone.
    for (Sprite*& s : titleSprites) {
        if (s && titleLayer) titleLayer->DeleteSprite(s);
        s = nullptr;
    }
}

void MenuScreen::ShowTitle(int32_t mode) {
    // Removing first means repeated calls never stack title sprites. A mode outside 0..2, or no
    // layer, leaves the title empty.
    RemoveTitle();
    if (mode < 0 || mode > 2 || !titleLayer) return;
    static const char16_t* const kTitles[3] = {u"menu\\tit_practice.spr", u"menu\\tit_ttrial.spr", u"menu\\tit_career.spr"};
    titleSprites[0] = titleLayer->CreateSprite(u"menu\\back2.spr", 0, 0, 0, 0, 0, 0);
    titleSprites[1] = titleLayer->CreateSprite(kTitles[mode], layout.MenuTitleX, layout.MenuTitleY, 0, 0, 0, 0);

    char16_t name[kTextChars];
    // titleSprites[2] is null after RemoveTitle, so ShowCareerName only fills name here and does
    // not redraw a line itself.
    ShowCareerName(name);
    if (Sprite* line = RenderLine(fontSmall, name)) {
        line->SetAlpha(16);
        titleLayer->AddSprite(line, layout.MenuNameX, layout.MenuNameY, 3000, 0,
                              SpriteFlags::ALPHA_LAYER | SpriteFlags::GRAB_CENTER, 0);
        titleSprites[2] = line;
    }
    // Only mode 2 draws the date, from the current profile's year and season.
    if (mode == 2) {
        const Profile& profile = TheGame->profiles[TheGame->currentProfile];
        char16_t date[kTextChars];
        Widen(menu_text::Date(profile.year, profile.season), date);
        if (Sprite* line = RenderLine(fontLarge, date)) {
            titleLayer->AddSprite(line, layout.MenuDateX, layout.MenuDateY, 20, 0, 0, 0);
            titleSprites[3] = line;
        }
    }
}

void MenuScreen::ShowCareerName(char16_t* out) {
    GameApp& game = *TheGame;
    const Profile& profile = game.profiles[game.currentProfile];
    int32_t amount = profile.money;
    // On the career ship-choice page the money shown is what remains after the chosen track's
    // entry fee. A track outside 1..kTrackCount falls back to track 1, which keeps the index in
    // range.
    if (game.raceMode == 2 && game.menuPage == kPageShipChoice) {
        const int32_t track = game.currentTrack >= 1 && game.currentTrack <= kTrackCount ? game.currentTrack : 1;
        amount = menu_text::MoneyAfter(amount, game.trackCareer[track - 1].entryFee);
    }
    const std::string text = menu_text::CareerName(ShownPilotName(profile.name).c_str(), amount, display->width);
    char16_t wide[kTextChars];
    Widen(text, wide);
    // With a buffer, all kTextChars wide characters are copied, so the caller's buffer must hold
    // 256. Without one, the CAREERNAME element is set instead, with colour -1 on the main menu and
    // 255 elsewhere.
    if (out) {
        std::memcpy(out, wide, sizeof wide);
    } else {
        SetObjectText("CAREERNAME", text.c_str(), game.menuPage == kPageMainMenu ? -1 : 255, fontSmall);
    }
    // The line is redrawn only when one already exists, centred on the display width; on the main
    // menu it keeps full alpha.
    if (titleSprites[2] && titleLayer) {
        titleLayer->DeleteSprite(titleSprites[2]);
        titleSprites[2] = nullptr;
        if (Sprite* line = RenderLine(fontSmall, wide)) {
            if (game.menuPage != kPageMainMenu) line->SetAlpha(16);
            titleLayer->AddSprite(line, display->width / 2, layout.MenuNameY, 3000, 0,
                                  SpriteFlags::ALPHA_LAYER | SpriteFlags::GRAB_CENTER, 0);
            titleSprites[2] = line;
        }
    }
}

void MenuScreen::RemoveHint() {
    if (hintSprite && scriptLayer) scriptLayer->DeleteSprite(hintSprite);
    hintSprite = nullptr;
}

void MenuScreen::ShowHintText(const char16_t* text) {
    // This check comes before RemoveHint, so without a font or layer the old hint stays on screen.
    if (!fontText || !scriptLayer) return;
    RemoveHint();
    Sprite* s = fontText->RenderText(text, menu_text::HintWrapWidth(display->width), 0, 0, Font::kOutlineNone,
                                     Font::kAlignCentre, -1);
    if (!s) return;
    const bool shipPage = TheGame->raceMode == 2 && TheGame->menuPage == kPageShipChoice;
    scriptLayer->AddSprite(s, layout.HintX, shipPage ? layout.HintYShip : layout.HintY, 9, 0, SpriteFlags::GRAB_CENTER,
                           0);
    hintSprite = s;
}

void MenuScreen::ShowHint(int32_t index) {
    GameApp& game = *TheGame;
    RemoveHint();
    hintIndex = index;
    // The buffer is zero-filled, so the main-menu hint comes out empty when the file fails to
    // load. A page or index that matches no branch removes the old hint and shows nothing new.
    char16_t text[kTextChars] = {};
    if (game.menuPage == kPageMainMenu) {
        IniFile ini;
        std::string hint;
        // The main-menu hint is read again from the ini file on every call.
        if (ini.Load(u"ui/layout_menu.ini")) {
            const std::string key = "MenuHint" + std::to_string(index);
            hint = ini.GetString("", key.c_str());
        }
        Widen(hint, text);
        ShowHintText(text);
    } else if (game.menuPage == kPageTrackChoice && index >= 0 && index <= 23) {
        Widen(std::string(game.descriptions[index], strnlen(game.descriptions[index], 256)), text);
        ShowHintText(text);
    } else if (game.menuPage == kPageShipChoice && index >= 1 && index <= kShipCount) {
        Widen(std::string(game.descriptions[23 + index], strnlen(game.descriptions[23 + index], 256)), text);
        ShowHintText(text);
    }
}

void MenuScreen::ShowCareerNameCentred() {
    ShowCareerName(nullptr);
    // The centre flag is added after the text is set, and only when the element and its text
    // sprite exist.
    if (ScriptActor* name = FindObject("CAREERNAME"); name && name->textSprite) name->textSprite->AddFlags(SpriteFlags::GRAB_CENTER);
}
