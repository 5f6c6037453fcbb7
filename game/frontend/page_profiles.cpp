// The profiles page: choosing a profile, naming it with the on-screen keyboard or multi-tap keys,
// renaming and deleting it. The name is edited in the profile itself.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/quoted_value_reader.h"
#include "engine/core/scoped_block.h"
#include "engine/core/strings.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/cut_script.h"
#include "engine/screens/game_key.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/game_ranges.h"
#include "game/sound_effects.h"
#include "host/host.h"

namespace {

// The page's modes, kept in profiles.profilePageMode. Left lowers the mode by one (see
// OnChoosingKey), so choosing steps down to the edit buttons and handing over steps down to
// choosing; that is why the edit buttons sit one below choosing.
constexpr int32_t kModeChoosing = 0, kModeHandingOver = 1, kModeEditButtons = -1, kModeConfirmDelete = -2;
// The name field lies this far right of and below the profile button it names.
constexpr int32_t kNameFieldDX = 10, kNameFieldDY = 6;
// Created in BeginRename, and loaded only for measuring by NameFieldSize when no field is on
// screen.
constexpr char16_t kNameFieldFile[] = u"menu/char_field.spr";
// The typing cursor stands this far right of the field's left edge and the name's width.
constexpr int32_t kCursorDX = 6, kCursorDY = 4;
constexpr char16_t kCursorFile[] = u"menu\\cursor.spr";
// When a rename ends with the name exactly equal to this text, EndRename sets the profile's money
// to 1000000 and unlocks every track and ship.
constexpr char kCheatName[] = "ZUMBOK";

// No range check here: TheGame->currentProfile must already be a valid index into profiles.
Profile& Current() { return TheGame->profiles[TheGame->currentProfile]; }

// A null sprite never hits. Both edges count, so a sprite 10 wide at x 100 takes taps from x 100
// through 110.
bool SpriteHit(const Sprite* s, int32_t x, int32_t y) {
    return s && x >= s->x && x <= s->x + s->width && y >= s->y && y <= s->y + s->height;
}

// A two-state button of the page is lit in its second frame.
bool Lit(const ScriptActor* a) { return a && a->sprite && a->sprite->frame == 1; }

}  // namespace

// A ProfileSlotCount outside 1..kProfileCount falls back to kProfileCount, so the slot loops and
// the modulo in OnChoosingKey never work with zero slots.
int32_t MenuScreen::ProfileSlots() const { return ProfileSlotCount >= 1 && ProfileSlotCount <= kProfileCount ? ProfileSlotCount : kProfileCount; }

void MenuScreen::FillProfileElementNames() {
    // Sixteen names in four groups of four, at index f*4+i. Indices 0-3 are the profile buttons,
    // 4-7 their NAME events, 8-11 the money texts and 12-15 the dates. For example, f 2 and i 1
    // give index 9, "PLAYER2MONEY". The other methods reach these names with the same offsets.
    static const char* const kForms[4] = {"BUTTON%d", "BUTTON%dNAME", "PLAYER%dMONEY", "PLAYER%dDATE"};
    for (int32_t f = 0; f < 4; ++f)
        for (int32_t i = 0; i < 4; ++i)
            std::snprintf(profiles.profileElementNames[f * 4 + i], sizeof profiles.profileElementNames[0], kForms[f], static_cast<int>(i + 1));
}

// Points into the current profile itself, so every edit made through it changes the stored name at
// once.
char* MenuScreen::CurrentProfileName() { return Current().name; }


void MenuScreen::SelectProfile(int32_t index) {
    GameApp& game = *TheGame;
    // Picking a different profile clears selectionsFromProfile; choosing the same index again
    // leaves it as it was.
    if (index != game.currentProfile) game.selectionsFromProfile = false;
    game.currentProfile = index;
}

bool MenuScreen::NameFieldSize(int32_t& fieldWidth, int32_t& cursorWidth) {
    // A tap on the keyboard types before the rename puts the field and the cursor up, and other
    // pages have neither: they are measured as they will stand.
    auto widthOf = [](const Sprite* shown, const char16_t* file) -> int32_t {
        if (shown) return shown->width;
        Sprite probe;
        // A probe that fails to load gives -1, which makes NameFieldSize return false. The probe
        // is a local and is dropped once measured.
        return probe.LoadW(file, false) ? probe.width : -1;
    };
    fieldWidth = widthOf(profiles.nameFieldSprite, kNameFieldFile);
    // A cursor that cannot be measured counts as zero width instead of failing the whole
    // measurement.
    cursorWidth = std::max(0, widthOf(profiles.cursorSprite, kCursorFile));
    return fieldWidth >= 0;
}

bool MenuScreen::NameFitsField(const char* name) {
    const ScriptActor* button = FindObject(profiles.profileElementNames[TheGame->currentProfile]);
    int32_t fieldWidth, cursorWidth;
    // When the button or the field cannot be measured, every name counts as fitting.
    if (!button || !button->sprite || !NameFieldSize(fieldWidth, cursorWidth)) return true;
    // Before a rename has placed the field, its x is computed where BeginRename will put it: the
    // button's x plus 10.
    const int64_t fieldX = profiles.nameFieldSprite ? profiles.nameFieldSprite->x : static_cast<int64_t>(button->sprite->x) + kNameFieldDX;
    ScopedBlock wide(NarrowToWideAlloc(name));
    const int32_t width = button->TextWidth(wide.Get(), nullptr);
    const int64_t textRight = static_cast<int64_t>(button->x.Integer()) + button->textOffsetX + width;
    // The cursor follows the name.
    const int64_t cursorRight = fieldX + kCursorDX + width + cursorWidth;
    // Both the name as drawn on the button and the cursor after it must end inside the field. For
    // example, with the field at x 110, 100 wide, and a cursor 4 wide, a name 80 wide puts the
    // cursor's right edge at 110+6+80+4=200, which fits; a name 101 wide reaches 221 and is
    // refused.
    return std::max(textRight, cursorRight) <= fieldX + fieldWidth;
}

std::string MenuScreen::ShownPilotName(const char* name) {
    // At most the size of a profile's name array is read, so a name with no terminating zero still
    // gives a bounded string; a null name gives an empty one.
    std::string shown(name ? name : "", name ? strnlen(name, sizeof Current().name) : 0);
    int32_t fieldWidth, cursorWidth;
    // Without the large font or a field that can be measured, the name is shown uncut.
    if (!fontLarge || !NameFieldSize(fieldWidth, cursorWidth)) return shown;
    auto render = [this](const char* text) {
        ScopedBlock wide(NarrowToWideAlloc(text));
        return std::unique_ptr<Sprite>(
            fontLarge->RenderText(wide.Get(), kScriptTextWrap, 0, 0, Font::kOutlineNone, Font::kAlignLeft, -1));
    };
    // A single W gives the height of one line, so a taller render means the text has wrapped.
    const std::unique_ptr<Sprite> oneLine = render("W");
    auto fits = [&](const std::string& text) {
        const std::unique_ptr<Sprite> s = render(text.c_str());
        // A failed render counts as fitting, so the trimming loop stops instead of emptying the
        // name. Otherwise the name loses one trailing character at a time until it fits the field
        // width after the cursor offset and stays on one line.
        return !s || !oneLine || (kCursorDX + static_cast<int64_t>(s->width) <= fieldWidth && s->height <= oneLine->height);
    };
    while (!shown.empty() && !fits(shown)) shown.pop_back();
    return shown;
}

bool MenuScreen::NameRefusedLetters() {
    // True while the current profile's name still has the length it had when a letter was last
    // refused for that same profile. A refusedLength of -1 means there is no refusal.
    return profiles.refusedLength >= 0 && profiles.refusedProfile == TheGame->currentProfile &&
           std::strlen(CurrentProfileName()) == static_cast<size_t>(profiles.refusedLength);
}

void MenuScreen::RefuseNameLetters() {
    // Records the name's length and its profile, so later letters at this length are turned down
    // without measuring.
    profiles.refusedLength = static_cast<int32_t>(std::strlen(CurrentProfileName()));
    profiles.refusedProfile = TheGame->currentProfile;
}

void MenuScreen::DeleteNameChar() {
    profiles.multiTap.Forget();
    // Dropping the refusal lets the shorter name try new letters.
    profiles.refusedLength = -1;
    name_entry::RemoveLastChar(CurrentProfileName());
}

bool MenuScreen::AppendNameChar(char c) {
    char longer[sizeof Current().name];
    // The longer name is built in a copy, so the profile changes only if the letter is accepted.
    std::snprintf(longer, sizeof longer, "%s", CurrentProfileName());
    // A name already refused at this length fails at once, with no measuring.
    if (NameRefusedLetters()) return false;
    if (!name_entry::AppendChar(longer, c) || !NameFitsField(longer)) {
        // A letter that name_entry rejects, or one that pushes past the field, marks the refusal
        // for this length.
        RefuseNameLetters();
        return false;
    }
    // Fits, because longer has the same size as the name array.
    std::strcpy(CurrentProfileName(), longer);
    return true;
}

int32_t MenuScreen::RenderedNameWidth() {
    const ScriptActor* button = FindObject(profiles.profileElementNames[TheGame->currentProfile]);
    // The width of the name as last rendered on the button's text sprite, or 0 when there is none.
    // The cursor is placed after this width.
    return button && button->textSprite ? button->textSprite->width : 0;
}

void MenuScreen::PlaceProfileEditButtons() {
    const ScriptActor* button = FindObject(profiles.profileElementNames[TheGame->currentProfile]);
    if (!button || !button->sprite) return;
    // The rename button goes 2 above the top of the chosen profile button and the delete button 17
    // below it, each keeping its own x. For example, a button at y 120 puts them at 118 and 137.
    const int32_t y = button->sprite->y;
    if (ScriptActor* ren = FindObject("BUTTONREN")) ren->SetPosition(ren->x.Integer(), y - 2, 20);
    if (ScriptActor* del = FindObject("BUTTONDEL")) del->SetPosition(del->x.Integer(), y + 17, 20);
}

void MenuScreen::ShowProfileNameField() {
    const char* button = profiles.profileElementNames[TheGame->currentProfile];
    // Redraws the trimmed name on the current button.
    SetObjectText(button, ShownPilotName(CurrentProfileName()).c_str(), 0xFFFFFF, nullptr);
    // The cursor is moved only while both the field and the cursor exist, that is, during a
    // rename. Its x is the field's x plus the name's width plus 6: with the field at 110 and a
    // name 50 wide, the cursor stands at 166, 4 below the field's top.
    if (profiles.cursorSprite && profiles.nameFieldSprite)
        profiles.cursorSprite->SetPosition(RenderedNameWidth() + profiles.nameFieldSprite->x + kCursorDX,
                                           profiles.nameFieldSprite->y + kCursorDY, 60);
}

void MenuScreen::SetProfileButtonsFocusable(bool focusable, int32_t except) {
    for (int32_t i = 0; i < ProfileSlots(); ++i) {
        if (i == except) continue;
        // Every slot except the one given becomes either a focusable BUTTON or a plain SPRITE.
        if (ScriptActor* a = FindObject(profiles.profileElementNames[i]))
            a->elementType = focusable ? ScriptWord::BUTTON : ScriptWord::SPRITE;
    }
}

void MenuScreen::PlaceKeyboardCursor(int32_t index) {
    const ScriptActor* keyboard = FindObject("KEYBOARD");
    // Out-of-range indices, a missing keyboard or a missing highlight sprite leave the highlight
    // where it is.
    if (!profiles.keySelectSprite || !keyboard || !keyboard->sprite || index < 0 || index >= name_entry::kKeyCount) return;
    const name_entry::KeyPlace place = name_entry::KeyPlacement(index);
    // Each key's place is measured from one pixel up and left of the keyboard's corner. Frame 1
    // shows the highlight.
    profiles.keySelectSprite->SetPosition(keyboard->sprite->x - 1 + place.x, keyboard->sprite->y - 1 + place.y, 60);
    profiles.keySelectSprite->SetFrame(1);
}

void MenuScreen::StartRenameOfEmptyName() {
    // An invalid name is emptied and the rename script started, so a name must be typed before the
    // page can hand over.
    CurrentProfileName()[0] = '\0';
    profiles.multiTap.Forget();
    ShowProfileNameField();
    StartScript("ONBUTTONREN");
}

void MenuScreen::GoNext() {
    // Only a valid name lets the page hand over. The mode turns to handing over, the chosen
    // profile is loaded and the next-page script runs.
    if (!name_entry::IsValidName(CurrentProfileName())) {
        StartRenameOfEmptyName();
        return;
    }
    profiles.profilePageMode = kModeHandingOver;
    Click();
    TheGame->LoadProfile(TheGame->currentProfile);
    StartScript("ONBUTTONNEXT");
}

void MenuScreen::BeginRename() {
    GameApp& game = *TheGame;
    // saveNeeded is set even when a rename is already running; a second call does nothing else.
    game.saveNeeded = 1;
    if (profiles.renaming) return;
    // The field sprite is created only if missing; EndRename deletes it.
    if (!profiles.nameFieldSprite) profiles.nameFieldSprite = scriptLayer->CreateSprite(kNameFieldFile, 0, 0, -20, 0, 0, 0);
    SetWidgetFrame("BUTTONREN", 1);
    SetWidgetFrame("BUTTONDEL", 0);
    frameCounter = 0;
    profiles.renaming = 1;
    profiles.multiTap.Forget();
    profiles.refusedLength = -1;
    // A new cursor is made for each rename. The renaming guard above stops a second one, and
    // EndRename deletes it.
    profiles.cursorSprite = scriptLayer->CreateSprite(kCursorFile, 0, 0, 60, 1, 0, 0);
    if (const ScriptActor* button = FindObject(profiles.profileElementNames[game.currentProfile]); button && button->sprite)
        profiles.nameFieldSprite->SetPosition(button->sprite->x + kNameFieldDX, button->sprite->y + kNameFieldDY, 40);
    // The keyboard shows at alpha 32 while typing; EndRename sets it back to 16.
    if (ScriptActor* keyboard = FindObject("KEYBOARD")) keyboard->SetAlpha(32);
    if (!profiles.keySelectSprite) profiles.keySelectSprite = scriptLayer->CreateSprite(u"menu\\char_select.spr", 0, 0, -10, 0, 0, 0);
    // With no key remembered, the highlight starts on the delete key. EndRename sets keyIndex back
    // to -1, so each new rename starts there.
    if (profiles.keyIndex < 0) profiles.keyIndex = name_entry::kDeleteKey;
    PlaceKeyboardCursor(profiles.keyIndex);
    ShowProfileNameField();
    Click();
}

void MenuScreen::DeleteScriptLayerSprite(Sprite*& sprite) {
    // The pointer is cleared even when there is no layer, so later null checks see no sprite.
    if (sprite && scriptLayer) scriptLayer->DeleteSprite(sprite);
    sprite = nullptr;
}

void MenuScreen::EndRename() {
    GameApp& game = *TheGame;
    // Saves on every call, then takes the rename apart only if one is under way.
    game.WriteSaveGame();
    if (profiles.renaming) {
        DeleteScriptLayerSprite(profiles.nameFieldSprite);
        profiles.renaming = 0;
        profiles.refusedLength = -1;
        profiles.keyIndex = -1;
        DeleteScriptLayerSprite(profiles.cursorSprite);
        if (ScriptActor* keyboard = FindObject("KEYBOARD")) keyboard->SetAlpha(16);
        DeleteScriptLayerSprite(profiles.keySelectSprite);
        StopScript("ONBUTTONREN");
        // An empty name becomes "<EMPTY". Its leading '<' is what the pointer handler tests for
        // before clearing the name for typing.
        if (CurrentProfileName()[0] == '\0') {
            std::strcpy(CurrentProfileName(), "<EMPTY");
            ShowProfileNameField();
            game.WriteSaveGame();
        }
        SetProfileButtonsFocusable(true);
        SetWidgetFrame("BUTTONREN", 0);
        SetWidgetFrame("BUTTONDEL", 0);
        profiles.profilePageMode = kModeChoosing;
        // The focus returns to the profile element remembered when the page left choosing.
        SetFocus(profiles.focusedProfileElement);
        Click();
    }
    // This name check runs on every call, even when no rename was under way.
    if (std::strcmp(CurrentProfileName(), kCheatName) == 0) {
        Profile& profile = Current();
        profile.money = 1000000;
        for (int32_t t = 0; t < kTrackCount; ++t) profile.tracksUnlocked[t] = 1;
        // Ships are unlocked at indices 1 through kShipCount; index 0 is left as it is.
        for (int32_t s = 1; s <= kShipCount; ++s) profile.shipsUnlocked[s] = 1;
        // The money text for the slot sits at offset 8 in the element-name table.
        SetMoneyText(profiles.profileElementNames[8 + game.currentProfile], profile.money, 255);
        // The save above came before the gift; the pages ahead may not save again before a
        // race, and a race closed unfinished keeps the file as it was.
        game.WriteSaveGame();
    }
}

// Closes the delete question whether or not the profile was reset.
void MenuScreen::EndDelete() {
    StopScript("ONBUTTONREN");
    SetWidgetFrame("BUTTONREN", 0);
    SetWidgetFrame("BUTTONDEL", 0);
    profiles.profilePageMode = kModeChoosing;
    // Every profile button except the current one is made focusable again.
    SetProfileButtonsFocusable(true, TheGame->currentProfile);
    char label[32];
    // The script name carries the 1-based slot, so slot index 2 starts ENDDEL3.
    std::snprintf(label, sizeof label, "ENDDEL%d", static_cast<int>(TheGame->currentProfile + 1));
    StartScript(label);
    Click();
}

void MenuScreen::ResetProfileFromSetup() {
    char* text = nullptr;
    int32_t size = 0;
    // If the file cannot be read, the profile stays untouched and the delete question stays open.
    if (!QuotedValueReader::Load("race\\", "setup.txt", text, size)) return;
    int32_t values[12] = {};
    int32_t position = 0;
    bool complete = true;
    for (int32_t i = 0; i < 12 && complete; ++i) {
        // The fifth and sixth values are read as fixed-point, the rest as integers; a failed read
        // of any one of them stops the loop.
        const bool decimal = i == 4 || i == 5;
        complete = decimal ? QuotedValueReader::NextFixed(text, size, position, values[i])
                           : QuotedValueReader::NextInt(text, size, position, values[i]);
    }
    QuotedValueReader::FreeText(text);
    if (!complete) return;
    GameApp& game = *TheGame;
    game.saveNeeded = 1;
    // Of the twelve values, only the tenth, eleventh and twelfth are used, passed as values[10],
    // values[11] and then values[9].
    Current().Reset(values[10], values[11], values[9]);
    // A reset profile has no choices of its own to take back from the current ones.
    game.selectionsFromProfile = false;
    // The track list goes back to its first page.
    game.trackListStart = 0;
    game.WriteSaveGame();
    EndDelete();
}

void MenuScreen::UpdateProfiles() {
    GameApp& game = *TheGame;
    if (TakeEvent("STARTED")) {
        OnPageStarted();
        PlaceProfileEditButtons();
    }
    for (int32_t i = 0; i < ProfileSlots(); ++i) {
        // A slot's NAME event (offset 4) fills in its button's name, its money and its date.
        if (!TakeEvent(profiles.profileElementNames[4 + i])) continue;
        const Profile& profile = game.profiles[i];
        SetObjectText(profiles.profileElementNames[i], ShownPilotName(profile.name).c_str(), 0xFFFFFF, nullptr);
        SetMoneyText(profiles.profileElementNames[8 + i], profile.money, 255);
        SetPageCountText(profiles.profileElementNames[12 + i], profile.year, profile.season, fontText, 255);
        // The current slot also takes the focus while a script runs, and that focus index is
        // remembered for later returns.
        if (i == game.currentProfile && scriptRunning) {
            LoadFocusSprites();
            FocusObject(profiles.profileElementNames[i]);
            profiles.focusedProfileElement = focusIndex;
        }
    }
    // Rename and delete are ignored while the delete question is open or a rename is under way.
    if (TakeEvent("BUTTONREN") && profiles.profilePageMode != kModeConfirmDelete && !profiles.renaming) BeginRename();
    if (TakeEvent("BUTTONDEL") && profiles.profilePageMode != kModeConfirmDelete && !profiles.renaming) {
        SetWidgetFrame("BUTTONDEL", 1);
        profiles.profilePageMode = kModeConfirmDelete;
        HideFocus();
        char label[32];
        // Uses the 1-based slot, so the first slot starts ONBUTTONDEL1.
        std::snprintf(label, sizeof label, "ONBUTTONDEL%d", static_cast<int>(game.currentProfile + 1));
        StartScript(label);
        Click();
    }
    // When the question appears, NO is lit, so return answers no unless the player moves.
    if (TakeEvent("SURE")) SetWidgetFrame("NO", 1);
    if (profiles.renaming) {
        ++frameCounter;
        // Blinks the cursor: in every 16 frames, counts 0-7 show frame 0 and counts 8-15 show
        // frame 1. For example, count 21 gives 21%16=5, which is frame 0.
        if (profiles.cursorSprite) profiles.cursorSprite->SetFrame(frameCounter % 16 < 8 ? 0 : 1);
    }
}

void MenuScreen::TypeKeyboardKey(int32_t key) {
    if (key < 0 || key >= name_entry::kKeyCount) return;
    // Callers keep the key in 0..kKeyCount-1; the check above returns early for anything else.
    const char c = name_entry::kKeyboard[key];
    profiles.multiTap.Forget();
    // '.' ends the rename, '<' deletes a letter, and any other character is appended. A refused
    // letter leaves the name as it was, but the name is still redrawn.
    if (c == '.') {
        EndRename();
        return;
    }
    if (c == '<')
        DeleteNameChar();
    else
        AppendNameChar(c);
    ShowProfileNameField();
}

int32_t MenuScreen::OnProfilesKey(int32_t type, int32_t key, int32_t virtualKey) {
    if (type != kKeyDown) {
        // Key releases only reach the script engine while choosing.
        if (profiles.profilePageMode == kModeChoosing && !profiles.renaming) ScriptScreen::OnKey(type, key, virtualKey);
        return 1;
    }
    // Every key press plays the move sound, then goes to exactly one handler, in this order: the
    // delete question, the on-screen keyboard while its highlight exists, the rename, and
    // otherwise choosing.
    TheGame->PlaySound(kSfxMenuMove, 255, -1, 0);
    if (profiles.profilePageMode == kModeConfirmDelete)
        OnConfirmDeleteKey(key);
    else if (OnKeyboardKey(key))
        return 1;
    else if (profiles.renaming)
        OnRenameKey(key, virtualKey);
    else
        OnChoosingKey(type, key, virtualKey);
    return 1;
}

// The arrows and return move over and type on the on-screen keyboard while it is shown.
bool MenuScreen::OnKeyboardKey(int32_t key) {
    // The highlight sprite exists only from BeginRename to EndRename, so outside a rename these
    // keys fall through.
    if (!profiles.keySelectSprite) return false;
    if (key >= kGameKeyLeft && key <= kGameKeyDown) {
        profiles.keyIndex = name_entry::MoveKey(profiles.keyIndex, key);
        PlaceKeyboardCursor(profiles.keyIndex);
        return true;
    }
    if (key == kGameKeyReturn) {
        TypeKeyboardKey(profiles.keyIndex);
        return true;
    }
    return false;
}

void MenuScreen::OnChoosingKey(int32_t type, int32_t key, int32_t virtualKey) {
    GameApp& game = *TheGame;
    if (key == kGameKeyReturn && profiles.profilePageMode == kModeChoosing) {
        GoNext();
        return;
    }
    if (key == kGameKeyReturn && profiles.profilePageMode == kModeEditButtons) {
        PressLitEditButton();
        return;
    }
    // The script engine sees the key only while choosing, before the page's own handling below.
    if (profiles.profilePageMode == kModeChoosing) ScriptScreen::OnKey(type, key, virtualKey);
    if (key == kGameKeyRight || key == kGameKeyApp4) {
        if (profiles.profilePageMode == kModeChoosing) {
            // Right, or App4, while choosing hands over the same way return does.
            GoNext();
        } else if (profiles.profilePageMode == kModeEditButtons) {
            profiles.profilePageMode = kModeChoosing;
            SetWidgetFrame("BUTTONREN", 0);
            SetWidgetFrame("BUTTONDEL", 0);
        }
        // This runs after leaving the edit buttons, and also after a GoNext that started a rename
        // instead and so left the mode at choosing. After a successful GoNext the mode is handing
        // over, and this is skipped.
        if (profiles.profilePageMode == kModeChoosing) {
            SetProfileButtonsFocusable(true);
            SetFocus(profiles.focusedProfileElement);
            SetWidgetFrame("BUTTONREN", 0);
        }
    } else if (key == kGameKeyUp || key == kGameKeyDown) {
        if (profiles.profilePageMode == kModeChoosing) {
            game.saveNeeded = 1;
            const int32_t slots = ProfileSlots();
            // Up adds slots-1, which under the modulo steps back one without going negative: with
            // 4 slots, slot 0 goes to 3.
            const int32_t step = key == kGameKeyUp ? slots - 1 : 1;
            SelectProfile((game.currentProfile + step) % slots);
            FocusObject(profiles.profileElementNames[game.currentProfile]);
            profiles.focusedProfileElement = focusIndex;
            PlaceProfileEditButtons();
        } else if (profiles.profilePageMode == kModeEditButtons) {
            // With the edit buttons active, up and down swap the lit one between rename and
            // delete.
            const bool renLit = Lit(FindObject("BUTTONREN"));
            SetWidgetFrame("BUTTONREN", renLit ? 0 : 1);
            SetWidgetFrame("BUTTONDEL", renLit ? 1 : 0);
        }
    } else if (key == kGameKeyLeft) {
        if (profiles.profilePageMode == kModeChoosing) {
            // Left from choosing locks the profile buttons, remembers the focus, hides it and
            // lights the rename button.
            SetProfileButtonsFocusable(false);
            profiles.focusedProfileElement = focusIndex;
            HideFocus();
            SetWidgetFrame("BUTTONREN", 1);
        }
        // Choosing becomes the edit buttons, and handing over becomes choosing; the other modes
        // stay as they are.
        if (profiles.profilePageMode == kModeChoosing || profiles.profilePageMode == kModeHandingOver) --profiles.profilePageMode;
    }
}

void MenuScreen::PressLitEditButton() {
    if (Lit(FindObject("BUTTONREN"))) {
        // An invalid name is emptied and redrawn before the rename script runs, so typing starts
        // from nothing.
        if (!name_entry::IsValidName(CurrentProfileName())) {
            CurrentProfileName()[0] = '\0';
            ShowProfileNameField();
        }
        StartScript("ONBUTTONREN");
    } else if (Lit(FindObject("BUTTONDEL"))) {
        StartScript("ONBUTTONDEL");
    }
}

void MenuScreen::OnRenameKey(int32_t key, int32_t virtualKey) {
    if (key == kGameKeyReturn || key == kGameKeyApp4) {
        EndRename();
    } else if (key == kGameKeyEscape || key == kGameKeyBackspace || key == kGameKeyApp3) {
        DeleteNameChar();
        ShowProfileNameField();
    } else {
        // Stepping the tapped letter on still passes over letters that do not fit; a new letter
        // is a later one.
        const size_t length = std::strlen(CurrentProfileName());
        // A tap that cycles the current letter keeps the length and is only measured; a longer
        // name is turned down while the refusal holds.
        const auto fits = [this, length](const char* name) {
            return !(std::strlen(name) > length && NameRefusedLetters()) && NameFitsField(name);
        };
        // Returns true when the name changed; the tick count decides whether a press continues the
        // last letter or starts a new one.
        if (name_entry::MultiTap(CurrentProfileName(), profiles.multiTap, virtualKey, host::TickCount(), fits)) {
            ShowProfileNameField();
        } else if (name_entry::MultiTapLetters(virtualKey)) {
            // A letter refused: the next press of the key starts a new letter, refused as well.
            RefuseNameLetters();
            profiles.multiTap.Forget();
        }
        // A name typed on the keys ends with return, as at any keyboard: the highlight goes to
        // the OK key, so return presses it and the screen shows that it will.
        if (name_entry::MultiTapLetters(virtualKey)) {
            profiles.keyIndex = name_entry::kEndKey;
            PlaceKeyboardCursor(profiles.keyIndex);
        }
    }
}

void MenuScreen::OnConfirmDeleteKey(int32_t key) {
    if (key == kGameKeyLeft || key == kGameKeyRight) {
        // Left and right swap which of YES and NO is lit.
        const bool yesLit = Lit(FindObject("YES"));
        SetWidgetFrame("YES", yesLit ? 0 : 1);
        SetWidgetFrame("NO", yesLit ? 1 : 0);
    } else if (key == kGameKeyReturn && FindObject("NO")) {
        if (Lit(FindObject("NO")))
            EndDelete();
        else
            ResetProfileFromSetup();
    }
}

void MenuScreen::OnProfilesPointer(int32_t type, int32_t x, int32_t y) {
    GameApp& game = *TheGame;
    // Only pointer presses are handled.
    if (type != kPointerDown) return;
    if (profiles.profilePageMode == kModeConfirmDelete) {
        // While the question is open, only YES and NO answer; every other tap is dropped.
        if (IsPointOnObject("NO", x, y))
            EndDelete();
        else if (IsPointOnObject("YES", x, y))
            ResetProfileFromSetup();
        return;
    }
    if (IsPointOnObject("BUTTONREN", x, y)) {
        if (profiles.renaming) return;
        // A name starting with '<' (the "<EMPTY" placeholder) is emptied when the rename button is
        // tapped, ready for typing.
        if (CurrentProfileName()[0] == '<') {
            CurrentProfileName()[0] = '\0';
            profiles.multiTap.Forget();
            ShowProfileNameField();
        }
    }
    int32_t tappedSlot = -1;
    // Finds the first slot whose button lies under the tap, or -1 for none.
    for (int32_t i = 0; i < ProfileSlots() && tappedSlot < 0; ++i)
        if (IsPointOnObject(profiles.profileElementNames[i], x, y)) tappedSlot = i;

    // A tap on a profile while the edit buttons hold the choice, with the focus hidden, brings the
    // page back to choosing.
    if (profiles.profilePageMode == kModeEditButtons && focusIndex < 0 && !profiles.renaming && tappedSlot >= 0) {
        SetProfileButtonsFocusable(true);
        SetWidgetFrame("BUTTONREN", 0);
        SetWidgetFrame("BUTTONDEL", 0);
        profiles.profilePageMode = kModeChoosing;
    }
    // During a rename, a tap outside the field and the keyboard ends it. If that tap landed on a
    // profile, it does nothing more.
    if (profiles.renaming && !SpriteHit(profiles.nameFieldSprite, x, y) && !IsPointOnObject("KEYBOARD", x, y)) {
        EndRename();
        if (tappedSlot >= 0) return;
    }
    if (const ScriptActor* keyboard = FindObject("KEYBOARD"); keyboard && keyboard->sprite && IsPointOnObject("KEYBOARD", x, y)) {
        if (CurrentProfileName()[0] == '<') {
            CurrentProfileName()[0] = '\0';
            ShowProfileNameField();
        }
        // Finds the key under the tap, relative to the keyboard's top-left corner; a negative
        // result means no key.
        const int32_t key = name_entry::KeyAtTap(x - keyboard->sprite->x, y - keyboard->sprite->y);
        if (key < 0) return;
        // The OK key ends the rename without typing anything.
        if (name_entry::kKeyboard[key] == '.') {
            profiles.multiTap.Forget();
            EndRename();
            return;
        }
        TypeKeyboardKey(key);
        profiles.keyIndex = key;
        PlaceKeyboardCursor(key);
        // A keyboard tap outside a rename types into the name and also starts the rename script.
        if (!profiles.renaming) StartScript("ONBUTTONREN");
        return;
    }
    if (focusIndex >= 0) {
        for (int32_t i = 0; i < ProfileSlots(); ++i) {
            // The profile whose button holds the focus becomes current.
            if (FindObjectIndex(profiles.profileElementNames[i]) != focusIndex) continue;
            SelectProfile(i);
            game.saveNeeded = 1;
            const int32_t start = game.profiles[i].trackListStart;
            // A remembered start within 0..18 is rounded down to a multiple of 6; anything else
            // gives 0. For example, 14 gives 12 and 25 gives 0.
            game.trackListStart = start >= 0 && start <= 18 ? start / 6 * 6 : 0;
            profiles.focusedProfileElement = focusIndex;
            PlaceProfileEditButtons();
            // A tap on the profile that already had the focus before the tap, while choosing,
            // hands over the same way return does.
            if (focusBeforeTap == focusIndex && profiles.profilePageMode == kModeChoosing && !profiles.renaming && tappedSlot == i) {
                GoNext();
                return;
            }
            break;
        }
    }
    if (IsPointOnObject("BUTTONNEXT", x, y)) {
        // An invalid name starts a rename instead of handing over.
        if (name_entry::IsValidName(CurrentProfileName())) {
            Click();
            game.LoadProfile(game.currentProfile);
            StartScript("ONBUTTONNEXT");
        } else {
            StartRenameOfEmptyName();
        }
    }
}
