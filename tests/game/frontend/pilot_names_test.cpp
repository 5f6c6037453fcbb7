// Pilots' names of ten letters on the build's sample data: typed on the pilots page by every way
// of typing, whole and inside the name field; shown whole on every page that shows a pilot's
// name; a refused letter stops the typing until one is deleted; return ends a name typed on the
// keys; the built-in name typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/rect.h"
#include "engine/graphics2d/bitmap.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/screens/game_key.h"
#include "game/frontend/name_entry.h"
#include "host/headless/headless.h"
#include "tests/game/frontend/menu_pages_support.h"
#include "tools/data/menus.h"
#include "tools/play/build_variant.h"

// Named: the test sources are built together, and other files have boxes of their own.
namespace pilot_names_test {

namespace hl = host::headless;

const char* const kNames[] = {"ALEXANDER", "KATHERINE", "MAXIMILIAN", "ZUMBOK", "MARGARET"};

struct Box {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last pixel
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}

// Where a sprite's visible pixels lie on the frame: the inked box of an image with an alpha
// plane, else its whole rectangle.
Box Ink(const Sprite* s) {
    Rect r;
    s->GetRect(r, 0, 0);
    const Bitmap* b = s->GetBitmap();
    if (!b || !b->pixels || !b->alpha) return {r.left, r.top, r.right, r.bottom};
    Box ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width && x < b->width; ++x) {
            const int64_t i = s->frameOffset + static_cast<int64_t>(y) * b->width + x;
            if (i < 0 || i >= static_cast<int64_t>(b->width) * b->height || b->alpha[i] == 0) continue;
            ink = {std::min(ink.x0, r.left + x), std::min(ink.y0, r.top + y), std::max(ink.x1, r.left + x + 1),
                   std::max(ink.y1, r.top + y + 1)};
        }
    return ink;
}

enum Way { kLetterKeys, kPhoneKeys, kKeyboardArrows, kKeyboardTaps };
const char* const kWays[] = {"letter keys", "phone keys", "the keyboard's arrows and return", "taps on the keyboard"};

class PilotNames : public menu_pages_test::SampleDataPagesFixture {
protected:
    void Settle(int n = 40) {
        Ticks(n);
        RenderFrame();
    }
    void Leave() {
        if (CurrentScreen == menu) menu->Leave();
        CurrentScreen = nullptr;
    }
    const char* Name() const { return TheGame->profiles[TheGame->currentProfile].name; }
    // With VORN_MENU_SHOTS set, the frame as a PNG in that folder.
    void Shot(const std::string& name) {
        const char* folder = std::getenv("VORN_MENU_SHOTS");
        if (!folder || !*folder) return;
        RenderFrame();
        EXPECT_TRUE(hl::SavePng(std::string(folder) + "/" + (display->width > display->height ? "landscape_" : "portrait_") +
                                name + ".png"));
    }

    // The pilots page renaming the first pilot, the name emptied.
    void StartRename() {
        std::strcpy(TheGame->profiles[0].name, "A");
        menu->StartScript("ONBUTTONREN");
        Ticks(2);
        ASSERT_EQ(menu->profiles.renaming, 1);
        Press(kGameKeyEscape, 0x1B);
        ASSERT_STREQ(Name(), "");
    }

    // One letter by one way of typing.
    void Type(Way way, char letter) {
        const int32_t key = static_cast<int32_t>(std::strchr(name_entry::kKeyboard, letter) - name_entry::kKeyboard);
        switch (way) {
            case kLetterKeys:
                hl::Advance(1100);
                Press(20, letter);
                break;
            case kPhoneKeys: {
                hl::Advance(1100);
                for (char digit = '2'; digit <= '9'; ++digit) {
                    const char* letters = name_entry::MultiTapLetters(digit);
                    const char* at = std::strchr(letters, letter);
                    if (!at) continue;
                    for (int i = 0; i <= at - letters; ++i) {
                        hl::Advance(100);
                        Press(20, digit);
                    }
                }
                break;
            }
            case kKeyboardArrows:
                for (int32_t arrow : ArrowsTo(menu->profiles.keyIndex, key)) Press(arrow);
                Press(kGameKeyReturn);
                break;
            case kKeyboardTaps: {
                const Sprite* keyboard = menu->FindObject("KEYBOARD")->sprite;
                const name_entry::KeyPlace place = name_entry::KeyPlacement(key);
                Tap(keyboard->x + place.x + 12, keyboard->y + place.y + 12);
                break;
            }
        }
    }
    // The shortest walk over the keyboard from one key to another.
    static std::vector<int32_t> ArrowsTo(int32_t from, int32_t to) {
        std::vector<std::vector<int32_t>> path(name_entry::kKeyCount);
        std::vector<bool> seen(name_entry::kKeyCount);
        std::deque<int32_t> open{from};
        seen[from] = true;
        while (!open.empty()) {
            const int32_t at = open.front();
            open.pop_front();
            if (at == to) return path[at];
            for (int32_t arrow = kGameKeyLeft; arrow <= kGameKeyDown; ++arrow) {
                const int32_t next = name_entry::MoveKey(at, arrow);
                if (seen[next]) continue;
                seen[next] = true;
                path[next] = path[at];
                path[next].push_back(arrow);
                open.push_back(next);
            }
        }
        return {};
    }

    // The name drawn in the first pilot's card, and the cursor after it, inside the field.
    void ExpectNameInsideTheField() {
        const ScriptActor* button = menu->FindObject("BUTTON1");
        ASSERT_TRUE(button && button->textSprite && menu->profiles.nameFieldSprite && menu->profiles.cursorSprite);
        EXPECT_EQ(button->shownText, std::u16string(Name(), Name() + std::strlen(Name())));
        const Box field = Ink(menu->profiles.nameFieldSprite), text = Ink(button->textSprite);
        Rect c;
        menu->profiles.cursorSprite->GetRect(c, 0, 0);
        EXPECT_TRUE(text.Inside(field)) << Name() << " at " << text << ", field at " << field;
        EXPECT_LE(c.right, field.x1) << "cursor after " << Name() << " ends at " << c.right << ", field at " << field;
    }

    // Whether the game takes the whole name, typed by letter keys into the first pilot's emptied
    // name; a name taken is drawn inside the field.
    bool Takes(const std::string& name) {
        StartRename();
        if (HasFatalFailure()) return false;
        for (char c : name) Type(kLetterKeys, c);
        if (Name() != name) return false;
        Settle(1);
        ExpectNameInsideTheField();
        return true;
    }

    // The keyboard's highlight drawn on a key.
    void ExpectHighlightOn(int32_t key) {
        const ScriptActor* keyboard = menu->FindObject("KEYBOARD");
        const Sprite* highlight = menu->profiles.keySelectSprite;
        ASSERT_TRUE(keyboard && keyboard->sprite && highlight);
        const name_entry::KeyPlace place = name_entry::KeyPlacement(key);
        EXPECT_EQ(highlight->x, keyboard->sprite->x - 1 + place.x) << "on key " << name_entry::kKeyboard[key] << " wanted";
        EXPECT_EQ(highlight->y, keyboard->sprite->y - 1 + place.y) << "on key " << name_entry::kKeyboard[key] << " wanted";
    }

    // Whether a sprite shows the text as the records page renders it.
    bool ShowsRecordText(const Sprite* shown, const std::string& text) const {
        const std::u16string wide(text.begin(), text.end());
        std::unique_ptr<Sprite> expected(
            menu->fontText->RenderText(wide.c_str(), 210, 0, 0, Font::kOutlineNone, Font::kAlignJustify, 1));
        const Bitmap* a = shown && shown->data ? shown->data->bitmap : nullptr;
        const Bitmap* b = expected && expected->data ? expected->data->bitmap : nullptr;
        if (!a || !b || a->width != b->width || a->height != b->height || !a->alpha || !b->alpha) return false;
        return std::memcmp(a->alpha, b->alpha, static_cast<size_t>(a->width) * static_cast<size_t>(a->height)) == 0;
    }
    int32_t LineHeight(Font* font) const {
        std::unique_ptr<Sprite> s(font->RenderText(u"W", 1000, 0, 0, Font::kOutlineNone, Font::kAlignLeft, -1));
        return s->height;
    }
    Box Frame() const { return {0, 0, display->width, display->height}; }
};

TEST_F(PilotNames, NamesOfTenLettersAreTypedWholeInsideTheFieldByEveryWay) {
    EnterMenu(kPageProfiles);
    Settle(10);
    for (Way way : {kLetterKeys, kPhoneKeys, kKeyboardArrows, kKeyboardTaps})
        for (const char* name : kNames) {
            SCOPED_TRACE(std::string(name) + " by " + kWays[way]);
            StartRename();
            for (const char* c = name; *c; ++c) Type(way, *c);
            Settle(1);
            EXPECT_STREQ(Name(), name);
            ExpectNameInsideTheField();
            if (way == kKeyboardTaps) Shot(std::string("name_typed_") + name);
            Press(kGameKeyApp4, 0xC4);
            ASSERT_EQ(menu->profiles.renaming, 0);
            EXPECT_EQ(menu->FindObject("BUTTON1")->shownText, std::u16string(name, name + std::strlen(name)));
        }
}

// Once a letter is refused, a narrower one after it is refused too, whichever way it comes, until
// a letter is deleted.
TEST_F(PilotNames, ARefusedLetterStopsTheTypingUntilOneIsDeleted) {
    EnterMenu(kPageProfiles);
    Settle(10);
    for (Way refusedBy : {kLetterKeys, kKeyboardTaps, kPhoneKeys}) {
        SCOPED_TRACE(std::string("W refused by ") + kWays[refusedBy]);
        StartRename();
        std::string full;
        for (int i = 0; i < 30 && (i == 0 || full != Name()); ++i) {
            full = Name();
            Type(refusedBy, 'W');
        }
        ASSERT_EQ(full, Name());
        ASSERT_GT(full.size(), 3u);
        // Room for an I where a W is refused, as the game takes names typed afresh: else one W
        // fewer, an I in its place.
        if (!Takes(full + "I")) full.back() = 'I';
        ASSERT_TRUE(Takes(full + "I"));
        ASSERT_FALSE(Takes(full + "W"));
        StartRename();
        for (char c : full) Type(kLetterKeys, c);
        ASSERT_EQ(Name(), full);
        Type(refusedBy, 'W');
        ASSERT_EQ(Name(), full);
        for (Way way : {kLetterKeys, kPhoneKeys, kKeyboardArrows, kKeyboardTaps}) {
            Type(way, 'I');
            EXPECT_EQ(Name(), full) << "I by " << kWays[way];
        }
        // Deleted by the backspace key, then by the keyboard's delete key: letters are taken
        // again.
        const std::string shorter = full.substr(0, full.size() - 1);
        Press(kGameKeyBackspace, 8);
        EXPECT_EQ(Name(), shorter);
        Type(kLetterKeys, 'I');
        EXPECT_EQ(Name(), shorter + "I");
        Type(kKeyboardTaps, '<');
        EXPECT_EQ(Name(), shorter);
        Type(kPhoneKeys, 'I');
        EXPECT_EQ(Name(), shorter + "I");
        Settle(1);
        ExpectNameInsideTheField();
        Press(kGameKeyApp4, 0xC4);
    }
}

// After a letter typed on the letter keys or as on a phone's keypad, the keyboard's highlight is on
// its OK key and return ends the name as typed. The arrows walk on from there and return presses
// the key they reach.
TEST_F(PilotNames, ReturnAfterALetterTypedOnTheKeysEndsTheNameAsTyped) {
    EnterMenu(kPageProfiles);
    Settle(10);
    for (Way way : {kLetterKeys, kPhoneKeys})
        for (const char* name : kNames) {
            SCOPED_TRACE(std::string(name) + " by " + kWays[way]);
            StartRename();
            for (const char* c = name; *c; ++c) Type(way, *c);
            ExpectHighlightOn(name_entry::kEndKey);
            if (way == kLetterKeys) Shot(std::string("name_keys_") + name);
            Press(kGameKeyReturn, 0x0D);
            EXPECT_EQ(menu->profiles.renaming, 0);
            EXPECT_STREQ(Name(), name);
            EXPECT_EQ(menu->FindObject("BUTTON1")->shownText, std::u16string(name, name + std::strlen(name)));
        }

    StartRename();
    for (char c : std::string("AB")) Type(kLetterKeys, c);
    Press(kGameKeyLeft);
    ExpectHighlightOn(name_entry::kDeleteKey);
    Press(kGameKeyReturn);
    EXPECT_STREQ(Name(), "A");
    EXPECT_EQ(menu->profiles.renaming, 1);
    Type(kPhoneKeys, 'C');
    ExpectHighlightOn(name_entry::kEndKey);
    Press(kGameKeyUp);
    ExpectHighlightOn(18);
    Press(kGameKeyReturn);
    EXPECT_STREQ(Name(), "ACL");
    Press(kGameKeyDown);
    Press(kGameKeyRight);
    ExpectHighlightOn(name_entry::kEndKey);
    Press(kGameKeyReturn);
    EXPECT_EQ(menu->profiles.renaming, 0);
    EXPECT_STREQ(Name(), "ACL");
}

enum Ending { kByF4, kByReturn, kByOkTap };
const char* const kEndings[] = {"F4", "return", "a tap on OK"};

TEST_F(PilotNames, TheBuiltInNameTypedGivesItsMoneyAndUnlocks) {
    const struct {
        Way way;
        Ending ending;
    } kCases[] = {{kLetterKeys, kByF4},     {kLetterKeys, kByReturn}, {kPhoneKeys, kByF4},
                  {kPhoneKeys, kByReturn},  {kKeyboardArrows, kByF4}, {kKeyboardTaps, kByOkTap}};
    for (const auto& test : kCases) {
        SCOPED_TRACE(std::string(kWays[test.way]) + ", ended by " + kEndings[test.ending]);
        const Way way = test.way;
        Profile& p = TheGame->profiles[0];
        p.Reset(2030, 1, 5000);
        EnterMenu(kPageProfiles);
        Settle(10);
        StartRename();
        for (const char* c = "ZUMBOK"; *c; ++c) Type(way, *c);
        ASSERT_STREQ(p.name, "ZUMBOK");
        if (test.ending == kByOkTap)
            Type(kKeyboardTaps, '.');
        else if (test.ending == kByReturn)
            Press(kGameKeyReturn, 0x0D);
        else
            Press(kGameKeyApp4, 0xC4);
        EXPECT_EQ(menu->profiles.renaming, 0);
        EXPECT_EQ(p.money, 1000000);
        for (int32_t t = 0; t < kTrackCount; ++t) EXPECT_EQ(p.tracksUnlocked[t], 1) << "track " << t + 1;
        for (int32_t s = 1; s <= kShipCount; ++s) EXPECT_EQ(p.shipsUnlocked[s], 1) << "ship " << s;
        EXPECT_NE(menu->FindObject("PLAYER1MONEY")->shownText.find(u"1.000.000"), std::u16string::npos);
        // The gift is in the save file at once: read back, it is all there.
        Leave();
        p.Reset(2030, 1, 5000);
        TheGame->ReadSaveGame();
        EXPECT_EQ(p.money, 1000000);
        EXPECT_EQ(p.tracksUnlocked[kTrackCount - 1], 1);
        EXPECT_EQ(p.shipsUnlocked[kShipCount], 1);
    }
}

// The pilots page's card, the main menu's pilot line, a race page's title row, the records and
// the win page show each name whole, on one line, inside its box.
TEST_F(PilotNames, EveryPageShowsANameOfTenLettersWhole) {
    GameApp& game = *TheGame;
    const data::menu::MainGeometry main = data::menu::Main(play::BuildVariant());
    const data::menu::LoginGeometry login = data::menu::Login(play::BuildVariant());
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        const std::u16string wide(name, name + std::strlen(name));
        std::strcpy(game.profiles[0].name, name);
        game.profiles[0].money = 9999999;
        game.currentProfile = 0;

        EnterMenu(kPageProfiles);
        Settle(10);
        const ScriptActor* card = menu->FindObject("BUTTON1");
        ASSERT_TRUE(card && card->textSprite);
        EXPECT_EQ(card->shownText, wide);
        const Box onCard = Ink(card->textSprite);
        EXPECT_LE(onCard.x1, card->sprite->x + 10 + login.nameFieldWidth) << onCard;
        EXPECT_TRUE(onCard.Inside(Ink(card->sprite))) << onCard;
        Shot(std::string("name_pilots_") + name);
        Leave();

        EnterMenu(kPageMainMenu);
        Settle();
        const ScriptActor* line = menu->FindObject("CAREERNAME");
        ASSERT_TRUE(line && line->textSprite);
        EXPECT_EQ(line->shownText.rfind(wide + u" (", 0), 0u) << "the name, then the money";
        EXPECT_LE(line->textSprite->height, LineHeight(menu->fontSmall));
        const Box onMain = Ink(line->textSprite);
        if (display->width > display->height) {
            const Box inCard{main.card.x + 2, main.card.y, main.card.x + main.card.w - 2, main.card.y + main.card.h};
            EXPECT_TRUE(onMain.Inside(inCard)) << onMain << ", card " << inCard;
        } else {
            EXPECT_TRUE(onMain.Inside(Frame())) << onMain;
        }
        Shot(std::string("name_main_") + name);
        Leave();

        EnterShipPage(2);
        Settle();
        const Sprite* title = menu->titleSprites[2];
        ASSERT_NE(title, nullptr);
        EXPECT_LE(title->height, LineHeight(menu->fontSmall));
        EXPECT_TRUE(Ink(title).Inside(Frame())) << Ink(title);
        Shot(std::string("name_ship_") + name);
        Leave();

        for (int32_t t = 0; t < kTrackCount; ++t) {
            std::snprintf(game.recordHolders[t], sizeof game.recordHolders[t], "%s", name);
            game.recordLogos[t] = t % kShipCount + 1;
            game.recordTimes[t] = 1936;
        }
        EnterMenu(kPageMainMenu);
        Ticks(3);
        menu->StartScript("ONBUTTON4");
        Settle();
        ASSERT_EQ(game.menuPage, kPageRecords);
        const int32_t rows = kTrackCount / RecordsPageCount;
        for (int32_t page = 1; page <= RecordsPageCount; ++page) {
            menu->ClearRecordRows();
            menu->ShowRecordsPage(page);
            if (page == 1) Shot(std::string("name_records_") + name);
            for (int32_t t = (page - 1) * rows; t < page * rows; ++t) {
                const Sprite* holder = menu->records.recordHolderSprites[t];
                ASSERT_NE(holder, nullptr);
                EXPECT_TRUE(ShowsRecordText(holder, name)) << "track " << t + 1;
                for (const Sprite* other : {menu->records.recordNameSprites[t], menu->records.recordLogoSprites[t],
                                            menu->records.recordTimeSprites[t]})
                    EXPECT_FALSE(Ink(holder).Overlaps(Ink(other))) << "track " << t + 1 << ": " << Ink(holder) << ", " << Ink(other);
            }
        }
        Leave();

        EnterMenu(kPageWin);
        Settle(200);
        const ScriptActor* winner = menu->FindObject("WINTEXT2");
        ASSERT_TRUE(winner && winner->textSprite);
        EXPECT_EQ(winner->shownText, wide + u" !");
        EXPECT_LE(winner->textSprite->height, LineHeight(menu->fontLarge));
        EXPECT_TRUE(Ink(winner->textSprite).Inside(Frame())) << Ink(winner->textSprite);
        Shot(std::string("name_win_") + name);
        Leave();
    }
}

}  // namespace pilot_names_test
