// The menu pages and the race's settings overlay on the sample data of the build's frame: every
// text and button lies inside the frame and no button (nor the name field) covers a text, the
// texts drawn into the pages' art included; the records page's columns keep apart with the
// longest names a record can carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/rect.h"
#include "engine/graphics2d/bitmap.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/graphics2d/sprite_flags.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/graphics2d/view.h"
#include "engine/screens/cut_script.h"
#include "engine/screens/game_key.h"
#include "game/frontend/name_entry.h"
#include "game/race_texts.h"
#include "host/headless/headless.h"
#include "tests/game/frontend/menu_pages_support.h"
#include "tools/data/canvas.h"
#include "tools/data/content.h"
#include "tools/data/menus.h"
#include "tools/data/race_screen.h"
#include "tools/play/build_variant.h"

namespace {

namespace hl = host::headless;

struct Box {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 past the last pixel
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Overlaps(const Box& o) const { return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Inside(int32_t w, int32_t h) const { return x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}

bool Hidden(const Sprite* s) { return !s || (s->flags & SpriteFlags::INVISIBLE) || s->alpha == 0 || s->frame < 0; }

// Where a sprite's visible pixels lie on the frame: the inked box of an image with an alpha
// plane, else the sprite's whole rectangle.
Box Ink(const Sprite* s) {
    Rect r;
    s->GetRect(r, 0, 0);
    const Bitmap* b = s->GetBitmap();
    const Box whole{r.left, r.top, r.right, r.bottom};
    if (!b || !b->pixels || !b->alpha || s->rotation != 0 || s->zoom != 1024) return whole;
    Box ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const int64_t size = static_cast<int64_t>(b->width) * b->height;
    for (int32_t y = 0; y < s->height; ++y)
        for (int32_t x = 0; x < s->width && x < b->width; ++x) {
            const int64_t i = s->frameOffset + static_cast<int64_t>(y) * b->width + x;
            if (i < 0 || i >= size || b->alpha[i] == 0) continue;
            ink.x0 = std::min(ink.x0, r.left + x);
            ink.y0 = std::min(ink.y0, r.top + y);
            ink.x1 = std::max(ink.x1, r.left + x + 1);
            ink.y1 = std::max(ink.y1, r.top + y + 1);
        }
    return ink.Empty() ? Box{} : ink;
}

// The texts drawn into the art of this frame's data, by sprite file name.
const std::map<std::string, std::vector<data::TextBox>>& ArtTexts() {
    static const std::map<std::string, std::vector<data::TextBox>> texts = [] {
        const data::Variant v = play::BuildVariant();
        data::DataFiles files;
        data::menu::AddMenuArt(files, v);
        data::AddMenuPages(files, v);
        data::AddRecordsOptionsPages(files, v);
        data::AddInfoPages(files, v);
        data::race::AddSettingsOverlay(files, v);
        return data::SpriteTexts();
    }();
    return texts;
}

// What a page shows, read back from its layers.
struct Piece {
    std::string what;
    Box box;
    int32_t depth;          // layer, then depth in it
    const void* owner;      // the sprite the text is drawn in, or the button's sprite
};

class PagesFit : public menu_pages_test::SampleDataPagesFixture {
protected:
    void SetUp() override {
        menu_pages_test::SampleDataPagesFixture::SetUp();
        TheGame->ReadSoundsFile();
        TheGame->ReadNamesFile();
        for (const auto& [spr, texts] : ArtTexts()) {
            if (texts.empty()) continue;
            // By either separator, as the code and the scripts name files; held, so that no
            // other image takes the address of its own.
            for (char separator : {'/', '\\'}) {
                auto probe = std::make_unique<Sprite>();
                std::u16string name(spr.begin(), spr.end());
                std::replace(name.begin(), name.end(), u'/', static_cast<char16_t>(separator));
                if (probe->LoadW(name.c_str(), false) && probe->GetBitmap()) artByImage_[probe->GetBitmap()] = spr;
                probes_.push_back(std::move(probe));
            }
        }
    }
    void Leave() {
        if (CurrentScreen == menu) menu->Leave();
        CurrentScreen = nullptr;
    }
    void Settle(int n = 40) {
        Ticks(n);
        RenderFrame();
    }
    void Shot(const std::string& name) {
        const char* folder = std::getenv("VORN_MENU_SHOTS");
        if (!folder || !*folder) return;
        EXPECT_TRUE(hl::SavePng(std::string(folder) + "/" + (display->width > display->height ? "landscape_" : "portrait_") + name +
                                ".png"));
    }

    // The texts and buttons of the sprites of a layer; `order` ranks the layer among the others.
    void Collect(SpriteLayer* layer, int32_t order, const std::vector<const Sprite*>& coverers = {}) {
        if (!layer) return;
        std::map<const Sprite*, const ScriptActor*> actorOf;
        if (CurrentScreen == menu && layer == menu->scriptLayer)
            for (int32_t i = 0; i < menu->actors.Count(); ++i) {
                const ScriptActor* a = menu->actors[i];
                if (a->sprite) actorOf[a->sprite] = a;
                if (a->textSprite) actorOf[a->textSprite] = a;
            }
        for (int32_t i = 0; i < layer->sprites.Count(); ++i) {
            const Sprite* s = layer->sprites[i];
            if (Hidden(s)) continue;
            const int32_t depth = order * 1000000 + s->z;
            const auto actor = actorOf.find(s);
            const ScriptActor* a = actor == actorOf.end() ? nullptr : actor->second;
            const std::string name = a ? a->objectName : "";
            if (a && a->textSprite == s) {
                texts_.push_back({name + " text \"" + Ascii(a->shownText) + "\"", Ink(s), depth, a->sprite});
                continue;
            }
            const bool button = (a && a->sprite == s &&
                                 (a->elementType == ScriptWord::BUTTON || name.rfind("BUTTON", 0) == 0 || name == "YES" ||
                                  name == "NO" || name == "KEYBOARD")) ||
                                std::find(coverers.begin(), coverers.end(), s) != coverers.end();
            if (button) buttons_.push_back({name.empty() ? "widget" : name, Ink(s), depth, s});
            const auto art = artByImage_.find(s->GetBitmap());
            if (art != artByImage_.end()) {
                // The texts of the frame shown.
                Rect r;
                s->GetRect(r, 0, 0);
                const int32_t top = s->GetBitmap()->width > 0 ? s->frameOffset / s->GetBitmap()->width : 0;
                for (const data::TextBox& t : ArtTexts().at(art->second))
                    if (t.y0 >= top && t.y0 < top + s->height)
                        texts_.push_back({art->second + " \"" + t.text + "\"",
                                          Box{r.left + t.x0, r.top + t.y0 - top, r.left + t.x1, r.top + t.y1 - top}, depth, s});
            } else if (!a && !s->data->bitmapCache && !button) {
                texts_.push_back({"code text", Ink(s), depth, s});
            }
        }
    }
    void CollectMenu(const std::vector<const Sprite*>& coverers = {}) {
        texts_.clear();
        buttons_.clear();
        Collect(menu->titleLayer, 1, coverers);
        Collect(menu->scriptLayer, 2, coverers);
    }
    // Inside the frame, and no button drawn over a text other than its own.
    void ExpectFits(const std::string& page) {
        SCOPED_TRACE(page);
        const int32_t w = display->width, h = display->height;
        const Box frame{0, 0, w, h};
        // What lies wholly off the frame is put away there, not shown.
        for (const Piece& p : buttons_) {
            if (!p.box.Overlaps(frame)) continue;
            EXPECT_TRUE(p.box.Inside(w, h)) << p.what << " at " << p.box;
        }
        for (const Piece& t : texts_) {
            if (!t.box.Overlaps(frame)) continue;
            EXPECT_TRUE(t.box.Inside(w, h)) << t.what << " at " << t.box;
            for (const Piece& b : buttons_) {
                if (b.owner == t.owner || b.depth <= t.depth) continue;
                EXPECT_FALSE(b.box.Overlaps(t.box)) << t.what << " at " << t.box << " lies under " << b.what << " at " << b.box;
            }
        }
    }
    void ExpectPageFits(const std::string& page, const std::vector<const Sprite*>& coverers = {}) {
        Shot(page);
        CollectMenu(coverers);
        ExpectFits(page);
    }
    void FromMainMenu(const char* label, int32_t page) {
        Leave();
        EnterMenu(kPageMainMenu);
        Ticks(3);
        menu->StartScript(label);
        Settle();
        ASSERT_EQ(TheGame->menuPage, page) << label;
    }

    static std::string Ascii(const std::u16string& text) {
        std::string out;
        for (char16_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
        return out;
    }
    int32_t InkWidth(const std::string& text) const {
        const std::u16string wide(text.begin(), text.end());
        std::unique_ptr<Sprite> s(menu->fontText->RenderText(wide.c_str(), 210, 0, 0, Font::kOutlineNone, Font::kAlignJustify, 1));
        const Box b = Ink(s.get());
        return b.x1 - b.x0;
    }

    // Whether a records row shows the text as the page renders it.
    bool ShowsText(const Sprite* shown, const std::string& text) const {
        const std::u16string wide(text.begin(), text.end());
        std::unique_ptr<Sprite> expected(menu->fontText->RenderText(wide.c_str(), 210, 0, 0, Font::kOutlineNone, Font::kAlignJustify, 1));
        const Bitmap* a = shown && shown->data ? shown->data->bitmap : nullptr;
        const Bitmap* b = expected && expected->data ? expected->data->bitmap : nullptr;
        if (!a || !b || a->width != b->width || a->height != b->height || !a->pixels || !b->pixels) return false;
        const size_t n = static_cast<size_t>(a->width) * static_cast<size_t>(a->height);
        return std::memcmp(a->pixels, b->pixels, n * sizeof *a->pixels) == 0 &&
               (!a->alpha || !b->alpha || std::memcmp(a->alpha, b->alpha, n) == 0);
    }

    // The widest name a record can carry, in the records' font: a pilot's name typed on the
    // pilots page with one letter over and over until the name field takes no more, or a
    // computer pilot's.
    std::string LongestHolderName() {
        // The same for every test of the process.
        static std::string found;
        if (found.empty()) found = TypeLongestHolderName();
        return found;
    }
    std::string TypeLongestHolderName() {
        Leave();
        EnterMenu(kPageProfiles);
        Settle(10);
        std::string widest;
        auto consider = [&](const std::string& name) {
            if (InkWidth(name) > InkWidth(widest)) widest = name;
        };
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            std::strcpy(TheGame->profiles[0].name, "A");
            menu->StartScript("ONBUTTONREN");
            Ticks(2);
            EXPECT_EQ(menu->profiles.renaming, 1);
            Press(kGameKeyEscape, 0x1B);
            for (int i = 0; i < 40; ++i) {
                hl::Advance(1100);
                Press(20, letter);
            }
            consider(TheGame->profiles[0].name);
            Press(kGameKeyApp4, 0xC4);
            EXPECT_EQ(menu->profiles.renaming, 0);
        }
        for (const char* pilot : TheGame->pilotNames) consider(pilot);
        std::strcpy(TheGame->profiles[0].name, "A");
        Leave();
        return widest;
    }

    void DeleteScreens() override {
        probes_.clear();
        menu_pages_test::SampleDataPagesFixture::DeleteScreens();
    }

    std::vector<std::unique_ptr<Sprite>> probes_;
    std::map<const Bitmap*, std::string> artByImage_;
    std::vector<Piece> texts_, buttons_;
};

TEST_F(PagesFit, RecordColumnsKeepApartWithTheLongestNames) {
    const std::string longest = LongestHolderName();
    ASSERT_GT(longest.size(), 8u);
    FromMainMenu("ONBUTTON4", kPageRecords);
    // The font is proportional: the widest time a record can show, each field at its widest
    // (minutes and seconds 00 to 59, the hundredths the updates reach), and the time of a track
    // without a record.
    auto timeText = [](int32_t time) {
        char text[kRaceTimeTextSize];
        FormatRaceTime(text, time);
        return std::string(text);
    };
    auto widest = [&](int32_t count, int32_t step) {
        int32_t best = 0;
        for (int32_t i = 1; i < count; ++i)
            if (InkWidth(timeText(i * step)) > InkWidth(timeText(best * step))) best = i;
        return best * step;
    };
    const int32_t widestTime = widest(60, 1920) + widest(60, 32) + widest(32, 1);
    const int32_t noRecord = 0;
    for (const int32_t time : {widestTime, noRecord}) {
        SCOPED_TRACE("time \"" + timeText(time) + "\"");
        for (int32_t t = 0; t < kTrackCount; ++t) {
            std::snprintf(TheGame->recordHolders[t], sizeof TheGame->recordHolders[t], "%s", longest.c_str());
            TheGame->recordLogos[t] = t % kShipCount + 1;
            TheGame->recordTimes[t] = time;
        }
        const int32_t rows = kTrackCount / RecordsPageCount;
        for (int32_t page = 1; page <= RecordsPageCount; ++page) {
            menu->ClearRecordRows();
            menu->ShowRecordsPage(page);
            RenderFrame();
            if (time == widestTime) Shot("records_longest_" + std::to_string(page));
            for (int32_t t = (page - 1) * rows; t < page * rows; ++t) {
                const Sprite* row[4] = {menu->records.recordNameSprites[t], menu->records.recordHolderSprites[t],
                                        menu->records.recordLogoSprites[t], menu->records.recordTimeSprites[t]};
                const char* what[4] = {"arena", "pilot", "badge", "time"};
                for (int i = 0; i < 4; ++i) {
                    ASSERT_NE(row[i], nullptr) << what[i] << " of track " << t + 1;
                    EXPECT_TRUE(Ink(row[i]).Inside(display->width, display->height))
                        << what[i] << " of track " << t + 1 << " at " << Ink(row[i]);
                    for (int j = i + 1; j < 4; ++j)
                        EXPECT_FALSE(Ink(row[i]).Overlaps(Ink(row[j])))
                            << "track " << t + 1 << ": " << what[i] << " at " << Ink(row[i]) << ", " << what[j] << " at "
                            << Ink(row[j]) << " (holder \"" << longest << "\")";
                }
            }
        }
    }
}

// A pilot's name typed with the widest letters on each of the three ways of typing: letters are
// taken while the name still fits, and the name drawn ends inside its field.
TEST_F(PagesFit, ANameOfTheWidestLettersStaysInsideItsFieldOnEveryWayOfTyping) {
    Leave();
    EnterMenu(kPageProfiles);
    Settle(10);
    // The free slots' names show whole.
    for (int32_t slot = 2; slot <= ProfileSlotCount; ++slot)
        EXPECT_EQ(menu->FindObject(("BUTTON" + std::to_string(slot)).c_str())->shownText, u"<EMPTY") << slot;
    // Taps before the rename has begun type all the same, with no field shown yet.
    enum Way { kLetterKeys, kKeyboardTaps, kKeyboardArrows, kTapsBeforeTheRename };
    const char* const kWays[] = {"letter keys", "taps on the keyboard", "the keyboard's arrows and return",
                                 "taps before the rename"};
    for (Way way : {kLetterKeys, kKeyboardTaps, kKeyboardArrows, kTapsBeforeTheRename}) {
        for (char letter : {'W', 'M'}) {
            SCOPED_TRACE(std::string(kWays[way]) + ", " + letter);
            if (way == kTapsBeforeTheRename) {
                std::strcpy(TheGame->profiles[0].name, "<EMPTY");
            } else {
                std::strcpy(TheGame->profiles[0].name, "A");
                menu->StartScript("ONBUTTONREN");
                Ticks(2);
                ASSERT_EQ(menu->profiles.renaming, 1);
                Press(kGameKeyEscape, 0x1B);
                ASSERT_STREQ(TheGame->profiles[0].name, "");
            }
            const int32_t key = static_cast<int32_t>(std::strchr(name_entry::kKeyboard, letter) - name_entry::kKeyboard);
            const Sprite* keyboard = menu->FindObject("KEYBOARD")->sprite;
            for (int i = 0; i < 40; ++i) {
                if (way == kLetterKeys) {
                    hl::Advance(1100);
                    Press(20, letter);
                } else if (way == kKeyboardTaps || way == kTapsBeforeTheRename) {
                    const name_entry::KeyPlace place = name_entry::KeyPlacement(key);
                    Tap(keyboard->x + place.x + 12, keyboard->y + place.y + 12);
                } else {
                    menu->profiles.keyIndex = key;
                    Press(kGameKeyReturn);
                }
            }
            if (way == kTapsBeforeTheRename) {
                ASSERT_EQ(menu->profiles.renaming, 0);
                Ticks(3);
                ASSERT_EQ(menu->profiles.renaming, 1);
            }
            Settle(1);
            const std::string name = TheGame->profiles[0].name;
            ASSERT_FALSE(name.empty());
            EXPECT_EQ(name, std::string(name.size(), letter));
            EXPECT_LT(name.size(), name_entry::kMaxNameLength) << "the length stopped it, not the field";
            // The name and the cursor after it, drawn, against the field's drawn pixels.
            const ScriptActor* button = menu->FindObject("BUTTON1");
            auto drawn = [&] {
                Rect cursor;
                menu->profiles.cursorSprite->GetRect(cursor, 0, 0);
                return std::make_pair(Ink(button->textSprite), Box{cursor.left, cursor.top, cursor.right, cursor.bottom});
            };
            ASSERT_NE(menu->profiles.nameFieldSprite, nullptr);
            ASSERT_NE(menu->profiles.cursorSprite, nullptr);
            ASSERT_NE(button->textSprite, nullptr);
            const Box box = Ink(menu->profiles.nameFieldSprite);
            const auto [text, cursor] = drawn();
            Shot(std::string("pilot_name_") + letter + std::to_string(way));
            EXPECT_GE(text.x0, box.x0) << name << " at " << text << ", field at " << box;
            EXPECT_LE(text.x1, box.x1) << name << " at " << text << ", field at " << box;
            EXPECT_LE(cursor.x1, box.x1) << "cursor after " << name << " at " << cursor << ", field at " << box;
            // One more letter would have run out of the field: the name, and the cursor after it,
            // grow by what the letter adds.
            const std::u16string now(name.begin(), name.end()), longer = now + static_cast<char16_t>(letter);
            const int32_t grows = button->TextWidth(longer.c_str(), nullptr) - button->TextWidth(now.c_str(), nullptr);
            EXPECT_GT(std::max(text.x1, cursor.x1) + grows, box.x1) << name << letter;
            Press(kGameKeyApp4, 0xC4);
            ASSERT_EQ(menu->profiles.renaming, 0);
        }
    }
}

// A damaged save's values where the pages show them: the widest names the save can hold, the
// lowest and highest money, record times below zero and beyond what minutes and seconds hold.
// Each stays inside its box; a time the records cannot show reads as no record; the values
// themselves stay as the save has them.
TEST_F(PagesFit, AHostileSavesValuesStayInsideTheirBoxes) {
    GameApp& game = *TheGame;
    const int32_t moneys[4] = {INT_MIN, INT_MAX, -10000000, 10000000};
    for (int32_t p = 0; p < kProfileCount; ++p) {
        std::memset(game.profiles[p].name, 'W', 30);
        game.profiles[p].name[30] = '\0';
        game.profiles[p].money = moneys[p];
    }
    // (time, what the records show)
    const std::pair<int32_t, const char*> times[] = {{-100000, "00:00:00"}, {INT_MAX, "00:00:00"}, {INT_MIN, "00:00:00"},
                                                     {60 * 60 * 32, "00:00:00"}, {60 * 60 * 32 - 1, "59:59:96"}, {1936, "01:00:50"}};
    for (int32_t t = 0; t < kTrackCount; ++t) {
        std::memset(game.recordHolders[t], 'W', 32);
        game.recordLogos[t] = t % kShipCount + 1;
        game.recordTimes[t] = times[t % 6].first;
    }
    auto oneLine = [&](Font* font) {
        std::unique_ptr<Sprite> s(font->RenderText(u"W", 1000, 0, 0, Font::kOutlineNone, Font::kAlignLeft, -1));
        return s->height;
    };

    // The pilots: each name inside the name field's room, each amount on its card left of the date.
    EnterMenu(kPageProfiles);
    Settle();
    ExpectPageFits("hostile_pilots");
    Sprite field;
    ASSERT_TRUE(field.LoadW(u"menu/char_field.spr", false));
    for (int32_t slot = 1; slot <= ProfileSlotCount; ++slot) {
        SCOPED_TRACE("pilot " + std::to_string(slot));
        auto actor = [&](const std::string& name) { return menu->FindObject((name).c_str()); };
        const ScriptActor* card = actor("BUTTON" + std::to_string(slot));
        const ScriptActor* money = actor("PLAYER" + std::to_string(slot) + "MONEY");
        const ScriptActor* date = actor("PLAYER" + std::to_string(slot) + "DATE");
        ASSERT_TRUE(card && money && date && card->textSprite && money->textSprite && date->textSprite);
        const Box name = Ink(card->textSprite), cardBox = Ink(card->sprite), amount = Ink(money->textSprite),
                  when = Ink(date->textSprite);
        EXPECT_LE(name.x1, card->sprite->x + 10 + field.width) << "name at " << name;
        EXPECT_LE(card->textSprite->height, oneLine(menu->fontLarge)) << "name on one line";
        EXPECT_TRUE(amount.x0 >= cardBox.x0 && amount.x1 <= cardBox.x1 && amount.y1 <= cardBox.y1) << "money at " << amount << ", card at " << cardBox;
        EXPECT_LT(amount.x1, when.x0) << "money at " << amount << ", date at " << when;
        EXPECT_NE(money->shownText.find(u"999.999"), std::u16string::npos) << "held to the highest or lowest shown";
    }
    Leave();

    // The name and money line of the main menu and of the title rows.
    for (int32_t p = 0; p < 2; ++p) {
        SCOPED_TRACE("money " + std::to_string(moneys[p]));
        game.currentProfile = p;
        EnterMenu(kPageMainMenu);
        Settle();
        ExpectPageFits("hostile_main_" + std::to_string(p));
        const ScriptActor* line = menu->FindObject("CAREERNAME");
        ASSERT_TRUE(line && line->textSprite);
        EXPECT_LE(line->textSprite->height, oneLine(menu->fontSmall)) << "one line";
        EXPECT_TRUE(Ink(line->textSprite).Inside(display->width, display->height)) << Ink(line->textSprite);
        Leave();
        for (int32_t mode = 0; mode < 3; ++mode) {
            EnterShipPage(mode);
            Settle();
            ExpectPageFits("hostile_ship_" + std::to_string(mode));
            const Sprite* title = menu->titleSprites[2];
            ASSERT_NE(title, nullptr);
            EXPECT_LE(title->height, oneLine(menu->fontSmall)) << "one line";
            EXPECT_TRUE(Ink(title).Inside(display->width, display->height)) << Ink(title);
            Leave();
        }
    }
    game.currentProfile = 0;
    EnterMenu(kPageWin);
    Settle(200);
    ExpectPageFits("hostile_win");
    const ScriptActor* winner = menu->FindObject("WINTEXT2");
    ASSERT_TRUE(winner && winner->textSprite);
    EXPECT_LE(winner->textSprite->height, oneLine(menu->fontLarge)) << "one line";
    Leave();

    // The records: each holder in its column left of the badge, each time as it can be shown.
    FromMainMenu("ONBUTTON4", kPageRecords);
    const int32_t rows = kTrackCount / RecordsPageCount;
    for (int32_t page = 1; page <= RecordsPageCount; ++page) {
        menu->ClearRecordRows();
        menu->ShowRecordsPage(page);
        RenderFrame();
        ExpectPageFits("hostile_records_" + std::to_string(page));
        for (int32_t t = (page - 1) * rows; t < page * rows; ++t) {
            SCOPED_TRACE("track " + std::to_string(t + 1));
            const Sprite* holder = menu->records.recordHolderSprites[t];
            const Sprite* logo = menu->records.recordLogoSprites[t];
            const Sprite* time = menu->records.recordTimeSprites[t];
            ASSERT_TRUE(holder && logo && time);
            EXPECT_GT(Ink(holder).x1 - Ink(holder).x0, 0) << "the holder's name shows";
            EXPECT_LE(Ink(holder).x1, menu->layout.ResultsLogoX) << Ink(holder);
            EXPECT_FALSE(Ink(holder).Overlaps(Ink(logo))) << Ink(holder) << ", badge at " << Ink(logo);
            EXPECT_LE(Ink(holder).y1 - Ink(holder).y0, oneLine(menu->fontText)) << "one line";
            EXPECT_TRUE(ShowsText(time, times[t % 6].second)) << "time " << times[t % 6].first;
        }
    }
    // Shown, not changed; but for the menu's own cap on the money of the profile it was entered
    // with (the second's).
    EXPECT_EQ(game.profiles[0].money, INT_MIN);
    EXPECT_EQ(game.profiles[1].money, 9999999);
    for (int32_t p = 2; p < kProfileCount; ++p) EXPECT_EQ(game.profiles[p].money, moneys[p]);
    for (int32_t t = 0; t < kTrackCount; ++t) {
        EXPECT_EQ(game.recordTimes[t], times[t % 6].first);
        EXPECT_EQ(std::string(game.recordHolders[t], 32), std::string(32, 'W'));
    }
    EXPECT_EQ(std::string(game.profiles[2].name), std::string(30, 'W'));
}

TEST_F(PagesFit, EveryPageKeepsItsTextsAndButtonsInTheFrameAndUncovered) {
    const std::string longest = LongestHolderName();
    for (int32_t t = 0; t < kTrackCount; ++t) {
        std::snprintf(TheGame->recordHolders[t], sizeof TheGame->recordHolders[t], "%s", longest.c_str());
        TheGame->recordLogos[t] = t % kShipCount + 1;
        TheGame->recordTimes[t] = 3599990 - t;
    }
    EnterMenu(kPageProfiles);
    Settle();
    ExpectPageFits("pilots");
    // Naming: the keyboard lit, the name field over the pilot's card.
    std::strcpy(TheGame->profiles[0].name, "A");
    menu->StartScript("ONBUTTONREN");
    Settle(10);
    ASSERT_EQ(menu->profiles.renaming, 1);
    for (int i = 0; i < 40; ++i) {
        hl::Advance(1100);
        Press(20, 'W');
    }
    Settle(10);
    ExpectPageFits("naming", {menu->profiles.nameFieldSprite});
    // The keyboard and its tray (4 pixels round its keys) lie clear of every pilot's card shown,
    // with a gap between them.
    Box keyboard = Ink(menu->FindObject("KEYBOARD")->sprite);
    keyboard.y0 -= 4 + 2;
    for (int32_t slot = 1; slot <= ProfileSlotCount; ++slot) {
        const std::string card = "BUTTON" + std::to_string(slot);
        const Box b = Ink(menu->FindObject(card.c_str())->sprite);
        EXPECT_TRUE(b.Inside(display->width, display->height)) << card << " at " << b;
        EXPECT_FALSE(b.Overlaps(keyboard)) << card << " at " << b << ", the keyboard at " << keyboard;
    }
    Press(kGameKeyApp4, 0xC4);
    Leave();

    EnterMenu(kPageMainMenu);
    Settle();
    ExpectPageFits("main");
    Leave();
    const char* modes[3] = {"free", "timetrial", "career"};
    for (int32_t mode = 0; mode < 3; ++mode) {
        EnterTrackPage(mode);
        Settle();
        ExpectPageFits(std::string("track_") + modes[mode]);
        Leave();
        EnterShipPage(mode);
        Settle();
        ExpectPageFits(std::string("ship_") + modes[mode]);
        Leave();
    }
    FromMainMenu("ONBUTTON4", kPageRecords);
    for (int32_t page = 1; page <= RecordsPageCount; ++page) {
        menu->ClearRecordRows();
        menu->ShowRecordsPage(page);
        RenderFrame();
        ExpectPageFits("records_" + std::to_string(page));
    }
    FromMainMenu("ONBUTTON5", kPageHelp);
    ExpectPageFits("help");
    for (int32_t topic = 1; topic <= 6; ++topic) {
        const std::string button = "BUTTON" + std::to_string(topic);
        TapElement(button.c_str(), 20, 8);
        TapElement(button.c_str(), 20, 8);
        Settle(80);
        ExpectPageFits("help_" + std::to_string(topic));
        // Every page of the topic: back to the first, then forward to the last.
        for (int32_t turns = 0; turns < 8 && menu->pageNumber > 1; ++turns) {
            TapElement("BUTTONBACK", 10, 10);
            Settle(80);
        }
        ExpectPageFits("help_" + std::to_string(topic) + "_" + std::to_string(menu->pageNumber));
        for (int32_t turns = 0; turns < 8; ++turns) {
            const int32_t page = menu->pageNumber;
            TapElement("HELPTEXTBG", 20, 20);
            Settle(80);
            if (menu->pageNumber != page + 1) break;
            ExpectPageFits("help_" + std::to_string(topic) + "_" + std::to_string(menu->pageNumber));
        }
        FromMainMenu("ONBUTTON5", kPageHelp);
    }
    FromMainMenu("ONBUTTON6", kPageCredits);
    ExpectPageFits("credits");
    FromMainMenu("ONBUTTONSETTINGS", kPageOptions);
    ExpectPageFits("options");
    Leave();
    EnterMenu(kPageWin);
    Settle(200);
    ExpectPageFits("win");
    Leave();
}

TEST_F(PagesFit, TheRaceSettingsOverlayKeepsItsLabelsInTheFrameAndUncovered) {
    auto* race = new RaceScreen(display);
    race->raceView = race->CreateView(0, 0, display->width, display->height, 0);
    race->hudLayer = new SpriteLayer();
    race->raceView->AddLayer(race->hudLayer, 1000);
    race->ShowSettings();
    std::vector<const Sprite*> widgets;
    for (const Sprite* s : race->overlay.settingsChecks) widgets.push_back(s);
    for (const Sprite* s : race->overlay.settingsSliders) widgets.push_back(s);
    widgets.push_back(race->overlay.settingsExit);
    texts_.clear();
    buttons_.clear();
    Collect(race->hudLayer, 1, widgets);
    EXPECT_GE(texts_.size(), 10u);  // the labels of the checks and sliders
    ExpectFits("race settings");
    // Each check box and its label lie inside the panel, within its border, the label beside
    // its box.
    const data::race::SettingsPanelBox panel = data::race::SettingsPanel(play::BuildVariant());
    const auto inPanel = [&](const Box& b) {
        return b.x0 >= panel.left + 1 && b.x1 <= panel.right - 1 && b.y0 >= panel.top + 1 && b.y1 <= panel.bottom - 0.5;
    };
    for (int32_t k = 0; k < SettingsOverlay::kChecks; ++k) {
        const Box box = Ink(race->overlay.settingsChecks[k]);
        EXPECT_TRUE(box.Inside(display->width, display->height)) << "check " << k + 1 << " at " << box;
        EXPECT_TRUE(inPanel(box)) << "check " << k + 1 << " at " << box;
        int32_t labels = 0;
        for (const Piece& t : texts_) {
            if (t.box.x0 < box.x1 || t.box.x0 >= panel.right || t.box.y1 <= box.y0 || t.box.y0 >= box.y1) continue;
            ++labels;
            EXPECT_TRUE(inPanel(t.box)) << t.what << " at " << t.box;
            EXPECT_LE(std::abs((t.box.y0 + t.box.y1) - (box.y0 + box.y1)), 4) << t.what << " at " << t.box << ", its box at " << box;
        }
        EXPECT_EQ(labels, 1) << "check " << k + 1 << " at " << box;
        // A tap on the box drawn, or on its label, is that check's and no other's.
        for (const Piece& t : texts_) {
            if (t.box.x0 < box.x1 || t.box.x0 >= panel.right || t.box.y1 <= box.y0 || t.box.y0 >= box.y1) continue;
            const int32_t taps[2][2] = {{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2},
                                        {(t.box.x0 + t.box.x1) / 2, (t.box.y0 + t.box.y1) / 2}};
            for (const auto& tap : taps)
                for (int32_t j = 0; j < SettingsOverlay::kChecks; ++j) {
                    Sprite* check = race->overlay.settingsChecks[j];
                    const int32_t frame = check->frame;
                    EXPECT_EQ(race->HitCheck(check, tap[0], tap[1]), j == k ? 1 : 0)
                        << "tap at (" << tap[0] << "," << tap[1] << ") for check " << k + 1 << ", tested on check " << j + 1;
                    check->SetFrame(frame);
                }
        }
    }
    delete race;
}

}  // namespace
