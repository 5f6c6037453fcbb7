// The records and options pages on the generated data set: the menu is entered on the main
// menu, its buttons open the pages, and keys and taps arrive as the device sends them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/sound_manager.h"
#include "engine/graphics2d/bitmap.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/screens/game_key.h"
#include "host/headless/headless.h"
#include "device/globals.h"
#include "support/player.h"
#include "support/program.h"
#include "tests/game/frontend/menu_pages_support.h"

namespace {

namespace hl = host::headless;

// The flow test reads three 32-bit values from this point in the save: music volume here, effects
// volume four bytes on, and at 44 bytes on a value it expects to be 1 once the DOPPLER check is
// tapped.
constexpr size_t kSavedSettings = 872;  // musicVolume, effectsVolume, soundQuality, ...

// Whether a text sprite shows what the font renders of `text` with these options.
bool Shows(const Sprite* shown, Font* font, const std::string& text, int32_t wrap, int32_t alignment, int32_t spacing) {
    // A row that was never created, or a sprite with no bitmap, counts as not showing the text.
    if (!shown || !font || !shown->data || !shown->data->bitmap) return false;
    const std::u16string wide(text.begin(), text.end());
    // The expected text is rendered afresh at 0,0 with no outline, so the match depends only on
    // bitmap contents and not on where the shown sprite sits; the unique_ptr deletes it on return.
    std::unique_ptr<Sprite> expected(font->RenderText(wide.c_str(), wrap, 0, 0, Font::kOutlineNone, alignment, spacing));
    const Bitmap* a = shown->data->bitmap;
    const Bitmap* b = expected && expected->data ? expected->data->bitmap : nullptr;
    // Sizes must match before anything is compared, so the byte counts below, taken from `a`, fit
    // both bitmaps.
    if (!b || a->width != b->width || a->height != b->height || !a->pixels || !b->pixels) return false;
    const size_t n = static_cast<size_t>(a->width) * static_cast<size_t>(a->height);
    // The whole colour plane is compared, n elements of the pixel type.
    if (std::memcmp(a->pixels, b->pixels, n * sizeof *a->pixels) != 0) return false;
    // Either both have an alpha plane or neither does; with neither, the colour match alone
    // decides.
    if ((a->alpha == nullptr) != (b->alpha == nullptr)) return false;
    return !a->alpha || std::memcmp(a->alpha, b->alpha, n) == 0;
}

// Reads the sounds file after the base setup so effect paths exist, and owns at most one
// SoundManager, which StartSound replaces and DeleteScreens deletes.
class RecordsOptionsTest : public menu_pages_test::SampleDataPagesFixture {
protected:
    void SetUp() override {
        menu_pages_test::SampleDataPagesFixture::SetUp();
        // Fills effectPaths and effectCount, which the effects reload test counts against.
        TheGame->ReadSoundsFile();
    }
    void DeleteScreens() override {
        // The manager is deleted and the game's pointer cleared before the base deletes the
        // screens, so the game holds no pointer to a deleted manager from then on.
        delete sound;
        if (TheGame) TheGame->soundManager = nullptr;
        menu_pages_test::SampleDataPagesFixture::DeleteScreens();
    }

    // The sound output with the game's volumes, in a sound mode.
    void StartSound(int32_t mode) {
        GameApp& g = *TheGame;
        // A manager from an earlier case of the same test goes first; on the first call this
        // deletes nullptr, which does nothing.
        delete sound;
        sound = new SoundManager();
        // Started with the game's stored quality and volumes, so the output read before the page
        // opens matches what the case stored.
        sound->Init(g.soundQuality, g.musicVolume, g.effectsVolume);
        g.soundManager = sound;
        // The mode is set per case; in some modes the slider cases expect the output to stay as it
        // was.
        g.soundMode = mode;
    }

    // The main menu, then one of its buttons' sections, as a press on it starts it.
    void OpenFromMainMenu(const char* label) {
        // A menu still current from an earlier case is left first, so each call enters the main
        // menu afresh.
        if (CurrentScreen == menu) menu->Leave();
        CurrentScreen = nullptr;
        EnterMenu(kPageMainMenu);
        // Three ticks let the main menu's script start before the button's section is run; eight
        // more let that section switch the page.
        Ticks(3);
        menu->StartScript(label);
        Ticks(8);
    }
    void OpenRecords() {
        OpenFromMainMenu("ONBUTTON4");
        ASSERT_EQ(TheGame->menuPage, kPageRecords);
        ASSERT_TRUE(menu->inputEnabled);
    }
    void OpenOptions() {
        OpenFromMainMenu("ONBUTTONSETTINGS");
        ASSERT_EQ(TheGame->menuPage, kPageOptions);
        ASSERT_TRUE(menu->inputEnabled);
    }
    // The eight ticks let a page turn or a leave finish before the caller checks the result.
    void Turn(std::function<void()> act) {
        act();
        Ticks(8);
    }
    std::string PageText(int32_t page) const {
        // With RecordsPageCount 3, page 2 gives "Page 2_/_3".
        return "Page " + std::to_string(page) + "_/_" + std::to_string(RecordsPageCount);
    }
    bool PageShows(const std::string& text) const {
        const ScriptActor* a = menu->FindObject("PAGE");
        // The PAGE text is matched with script wrap, left alignment and spacing -1.
        return a && Shows(a->textSprite, menu->fontText, text, kScriptTextWrap, Font::kAlignLeft, -1);
    }
    // True only when no track has a sprite in any of the four columns; used after leaving to show
    // every row was freed.
    bool NoRecordRows() const {
        for (const Sprite* const* row : {menu->records.recordNameSprites, menu->records.recordHolderSprites, menu->records.recordTimeSprites,
                                         menu->records.recordLogoSprites})
            for (int32_t t = 0; t < kTrackCount; ++t)
                if (row[t]) return false;
        return true;
    }
    // Both the page number and the loaded script must be the main menu's.
    bool BackOnMainMenu() const { return TheGame->menuPage == kPageMainMenu && menu->IsScriptFile("menu/main.cut"); }

    void TapSliderStep(const char* slider, int32_t step) {
        const ScriptActor* a = menu->FindObject(slider);
        ASSERT_NE(a, nullptr) << slider;
        // The slider is split into five equal cells, steps 0 to 4, and the tap lands mid-cell: a
        // width of 100 gives cells of 20, so step 3 is tapped at x + 70.
        const int32_t cell = a->sprite->width / 5;
        Tap(a->sprite->x + step * cell + cell / 2, a->sprite->y + a->sprite->height / 2);
    }

    // Null until StartSound; owned here.
    SoundManager* sound = nullptr;
};

TEST_F(RecordsOptionsTest, ARecordWonInARaceShowsInItsRowWithHolderLogoAndTime) {
    GameApp& g = *TheGame;
    const int32_t rows = kTrackCount / RecordsPageCount;
    // Track 2 as the race leaves it; track 3's holder fills all 32 bytes; track 4 has logo 0.
    g.recordTimes[1] = 1936;
    std::strcpy(g.recordHolders[1], "ADA");
    g.recordLogos[1] = 3;
    // memset leaves no terminator in the 32 bytes.
    std::memset(g.recordHolders[2], 'W', 32);
    g.recordLogos[2] = 6;
    g.recordLogos[3] = 0;
    g.recordLogos[4] = 7;
    OpenRecords();
    EXPECT_EQ(menu->pageNumber, 1);
    EXPECT_TRUE(PageShows(PageText(1)));
    // Only the first page's tracks have rows: track t has one exactly when t < rows.
    for (int32_t t = 0; t < kTrackCount; ++t) EXPECT_EQ(menu->records.recordNameSprites[t] != nullptr, t < rows) << t;
    Font* font = menu->fontText;
    EXPECT_TRUE(Shows(menu->records.recordNameSprites[1], font, g.trackInfo[1].name, 210, Font::kAlignJustify, 1));
    EXPECT_TRUE(Shows(menu->records.recordHolderSprites[1], font, "ADA", 210, Font::kAlignJustify, 1));
    EXPECT_TRUE(Shows(menu->records.recordTimeSprites[1], font, "01:00:50", 210, Font::kAlignJustify, 1));
    // A holder filling its 32 bytes shows the letters its column holds.
    int32_t shown = 0;
    // Finds the run of W's whose rendering equals the shown holder; shown stays 0 when none
    // matches, so the check below fails both on no match and on fewer than four letters.
    for (int32_t n = 1; n < 32 && !shown; ++n)
        if (Shows(menu->records.recordHolderSprites[2], font, std::string(n, 'W'), 210, Font::kAlignJustify, 1)) shown = n;
    EXPECT_GE(shown, 4);
    ASSERT_NE(menu->records.recordLogoSprites[1], nullptr);
    // Logo l shows frame l - 1: logo 3 gives frame 2, logo 6 gives frame 5.
    EXPECT_EQ(menu->records.recordLogoSprites[1]->frame, 2);
    ASSERT_NE(menu->records.recordLogoSprites[2], nullptr);
    EXPECT_EQ(menu->records.recordLogoSprites[2]->frame, 5);
    // Logo 0 gets no sprite, and neither does logo 7.
    EXPECT_EQ(menu->records.recordLogoSprites[3], nullptr);
    EXPECT_EQ(menu->records.recordLogoSprites[4], nullptr);
    // The rows of a page stay inside the part of the frame where a tap turns the page.
    const Sprite* last = menu->records.recordNameSprites[rows - 1];
    // The last row must end above five sixths of the frame height.
    EXPECT_LT(last->y + last->height, display->height * 5 / 6);
}

// Return on each page turns to the next; after the last it leaves to the main menu and frees every
// row.
TEST_F(RecordsOptionsTest, TheActionKeyPagesThroughEveryPageAndLeavesAfterTheLast) {
    const int32_t rows = kTrackCount / RecordsPageCount;
    OpenRecords();
    for (int32_t page = 1; page <= RecordsPageCount; ++page) {
        ASSERT_EQ(menu->pageNumber, page);
        EXPECT_TRUE(PageShows(PageText(page))) << page;
        for (int32_t t = 0; t < kTrackCount; ++t)
            EXPECT_EQ(menu->records.recordNameSprites[t] != nullptr, t / rows == page - 1) << "page " << page << " track " << t;
        Turn([&] { Press(kGameKeyReturn); });
    }
    EXPECT_TRUE(BackOnMainMenu());
    EXPECT_TRUE(NoRecordRows());
}

TEST_F(RecordsOptionsTest, KeysAndTapsTurnThePagesBackAndForthAndLeave) {
    struct Case {
        const char* what;
        int32_t from;  // 0: the last page
        std::function<void()> act;
        int32_t page;  // 0: back on the main menu
    };
    // Each case: where it starts, the key or tap, and the page it should end on.
    const Case cases[] = {
        {"down key", 1, [this] { Press(kGameKeyDown); }, 2},
        {"right key on the last page", 0, [this] { Press(kGameKeyRight); }, 0},
        {"left key on page 2", 2, [this] { Press(kGameKeyLeft); }, 1},
        {"up key on page 1", 1, [this] { Press(kGameKeyUp); }, 0},
        {"escape on page 2", 2, [this] { Press(kGameKeyEscape); }, 1},
        {"tap on the rows", 1, [this] { Tap(display->width / 2, display->height / 3); }, 2},
        {"tap on the rows of the last page", 0,
         [this] { Tap(display->width / 2, display->height / 3); }, 0},
        {"tap on Next", 1, [this] { TapElement("BUTTONNEXT"); }, 2},
        {"tap on Prev on page 2", 2, [this] { TapElement("BUTTONBACK2"); }, 1},
        {"tap on Prev on page 1", 1, [this] { TapElement("BUTTONBACK2"); }, 0},
        {"tap on Menu", 2, [this] { TapElement("BUTTONBACK"); }, 0},
    };
    for (const Case& c : cases) {
        OpenRecords();
        // A start of 0 means the last page, whatever RecordsPageCount is.
        const int32_t from = c.from ? c.from : RecordsPageCount;
        while (menu->pageNumber < from) Turn([&] { Press(kGameKeyRight); });
        ASSERT_EQ(menu->pageNumber, from) << c.what;
        Turn(c.act);
        if (c.page == 0) {
            EXPECT_TRUE(BackOnMainMenu()) << c.what;
            EXPECT_TRUE(NoRecordRows()) << c.what;
            continue;
        }
        EXPECT_EQ(TheGame->menuPage, kPageRecords) << c.what;
        EXPECT_EQ(menu->pageNumber, c.page) << c.what;
        EXPECT_TRUE(PageShows(PageText(c.page))) << c.what;
        // The first track of the page reached has its row.
        EXPECT_NE(menu->records.recordNameSprites[(c.page - 1) * (kTrackCount / RecordsPageCount)], nullptr) << c.what;
    }
}

// Loading another script while the records page shows must drop its rows itself; a later
// ClearRecordRows then finds nothing to delete, and the ticks must still reach the main menu.
TEST_F(RecordsOptionsTest, ALoadedScriptTakesTheRowsAlongAndLeavesNoneToDeleteTwice) {
    OpenRecords();
    ASSERT_FALSE(NoRecordRows());
    menu->LoadScript("menu\\main.cut");
    EXPECT_TRUE(NoRecordRows());
    menu->ClearRecordRows();
    Ticks(4);
    EXPECT_EQ(TheGame->menuPage, kPageMainMenu);
}

TEST_F(RecordsOptionsTest, SlidersShowTheSettingsAndStoreWhatIsChosen) {
    enum Which { kMusic, kEffects, kQuality };
    struct Case {
        Which which;
        int32_t stored;  // before
        int32_t mode;    // sound mode
        int32_t shown;   // the slider's frame
        int32_t step;    // tapped
        int32_t after;   // stored after
        int32_t output;  // the sound output's, -1 unchanged
    };
    // Volumes step by 64 (a tap on step 1 stores 64, on step 4 stores 256) and show as the frame
    // of the stored value (128 shows 2, 200 shows 3); in sound mode 0 a quality tap leaves the
    // stored 1.
    const Case cases[] = {
        {kMusic, 200, 2, 3, 4, 256, 256},   {kMusic, 256, 2, 4, 0, 0, 0},       {kMusic, 128, 1, 2, 1, 64, -1},
        {kEffects, 64, 1, 1, 3, 192, 192},  {kEffects, 256, 0, 4, 2, 128, -1},  {kQuality, 3, 2, 2, 2, 3, 3},
        {kQuality, 3, 2, 2, 1, 1, 1},       {kQuality, 0, 1, 0, 4, 4, 4},       {kQuality, 1, 0, 1, 4, 1, -1},
    };
    const char* const sliders[3] = {"SLIDERMUSICVOLUME", "SLIDERSNDVOLUME", "SLIDERSNDQUALITY"};
    for (const Case& c : cases) {
        GameApp& g = *TheGame;
        // All three are reset each case so only the case's setting differs from the defaults.
        g.musicVolume = g.effectsVolume = 256;
        g.soundQuality = 2;
        // A reference into the game's own field, so the same name sets it now and reads it after
        // the tap.
        int32_t& setting = c.which == kMusic ? g.musicVolume : c.which == kEffects ? g.effectsVolume : g.soundQuality;
        setting = c.stored;
        StartSound(c.mode);
        // Read before the tap for the cases that expect the output unchanged.
        const int32_t outputBefore = c.which == kMusic     ? sound->GetMusicVolume()
                                     : c.which == kEffects ? sound->GetEffectsVolume()
                                                           : sound->GetQuality();
        OpenOptions();
        const std::string what = std::string(sliders[c.which]) + " from " + std::to_string(c.stored) + " to step " +
                                 std::to_string(c.step) + " in sound mode " + std::to_string(c.mode);
        EXPECT_EQ(menu->FindObject(sliders[c.which])->sprite->frame, c.shown) << what;
        // Cleared so the check below sees the tap itself ask for a save.
        g.saveNeeded = 0;
        TapSliderStep(sliders[c.which], c.step);
        EXPECT_EQ(setting, c.after) << what;
        EXPECT_EQ(g.saveNeeded, 1) << what;
        const int32_t output = c.which == kMusic     ? sound->GetMusicVolume()
                               : c.which == kEffects ? sound->GetEffectsVolume()
                                                     : sound->GetQuality();
        EXPECT_EQ(output, c.output < 0 ? outputBefore : c.output) << what;
    }
}

TEST_F(RecordsOptionsTest, ASliderWithMoreStepsStillStoresAtMostTheFullVolume) {
    // With the slider image written anew, the test cuts it into six cells and taps the last, step
    // 5; the value becomes 5 yet the volume stored is only 256.
    script_test::WriteSprite("menu/opt_slider", 120, 6 * 16, 16);
    TheGame->musicVolume = 0;
    OpenOptions();
    const ScriptActor* a = menu->FindObject("SLIDERMUSICVOLUME");
    const int32_t cell = a->sprite->width / 6;
    Tap(a->sprite->x + 5 * cell + cell / 2, a->sprite->y + 2);
    EXPECT_EQ(a->value, 5);
    EXPECT_EQ(TheGame->musicVolume, 256);
}

TEST_F(RecordsOptionsTest, ChecksShowTheSettingsAndATapStoresTheOtherValue) {
    struct Case {
        const char* check;
        int32_t& (*setting)(GameApp&);
        int32_t before;
        bool ticked;
        int32_t after;
    };
    // Each lambda returns a reference to the game's field, so a case can both set and read its
    // setting.
    auto music = [](GameApp& g) -> int32_t& { return g.inGameMusic; };
    auto engines = [](GameApp& g) -> int32_t& { return g.playerEngineOnly; };
    auto cockpit = [](GameApp& g) -> int32_t& { return g.profiles[g.currentProfile].cockpitView; };
    auto small = [](GameApp& g) -> int32_t& { return g.smallScreenLayout; };
    auto dither = [](GameApp& g) -> int32_t& { return g.textureDither; };
    auto detail = [](GameApp& g) -> int32_t& { return g.textureOption; };
    auto flames = [](GameApp& g) -> int32_t& { return g.engineFlames; };
    auto keys = [](GameApp& g) -> int32_t& { return g.upDownKeyMode; };
    const Case cases[] = {
        {"INGAMEMUSIC", music, 1, true, 0},   {"INGAMEMUSIC", music, 0, false, 1}, {"DOPPLER", engines, 0, true, 1},
        {"DOPPLER", engines, 1, false, 0},    {"CHECKCOCKPIT", cockpit, 0, false, 1}, {"CHECKSMALL", small, 1, false, 0},
        {"CHECKSMALL", small, 0, true, 1},    {"CHECK", dither, 0, false, 1},      {"CHECKTEX", detail, 0, true, 1},
        {"CHECKDIR", flames, 1, true, 0},     {"INVKEYS", keys, 1, false, 0},      {"INVKEYS", keys, 0, true, 1},
    };
    for (const Case& c : cases) {
        GameApp& g = *TheGame;
        c.setting(g) = c.before;
        // Set to 5, a value none of these checks stores, so any change to it shows.
        g.analogKeyMode = 5;
        OpenOptions();
        const std::string what = std::string(c.check) + " from " + std::to_string(c.before);
        ASSERT_NE(menu->FindObject(c.check), nullptr) << what;
        EXPECT_EQ(menu->FindObject(c.check)->sprite->frame, c.ticked ? 1 : 0) << what;
        // The tap lands 4 pixels in from the check's left edge, at mid height.
        TapElement(c.check, 4, menu->FindObject(c.check)->sprite->height / 2);
        EXPECT_EQ(c.setting(g), c.after) << what;
        // Only the keys' check carries its value over to the analog keys.
        EXPECT_EQ(g.analogKeyMode, std::strcmp(c.check, "INVKEYS") == 0 ? c.after : 5) << what;
    }
}

// With both volumes at 0, preloading leaves the output closed and caches nothing; raising the
// effects must reopen it and cache one sample per distinct effect path.
TEST_F(RecordsOptionsTest, WithBothVolumesOffTheEffectsAreLoadedAgainBeforeTheVolumeIsStored) {
    GameApp& g = *TheGame;
    g.musicVolume = g.effectsVolume = 0;
    StartSound(2);
    g.PreloadSoundEffects();
    ASSERT_FALSE(sound->IsOpen());
    ASSERT_EQ(sound->CachedSampleCount(), 0);
    OpenOptions();
    TapSliderStep("SLIDERSNDVOLUME", 1);
    EXPECT_EQ(g.effectsVolume, 64);
    EXPECT_TRUE(sound->IsOpen());
    std::set<std::string> effects;
    for (int32_t i = 0; i < g.effectCount; ++i) {
        std::string name = g.effectPaths[i];
        // Lowercased so paths differing only in case count once.
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        effects.insert(name);
    }
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(sound->CachedSampleCount(), static_cast<int32_t>(effects.size()));
}

// Focus starts on the music slider: right adds 64 to 128, two lefts give 64; three downs reach
// INGAMEMUSIC, where only return flips the setting.
TEST_F(RecordsOptionsTest, KeysStepTheFocusedSliderAndTickTheFocusedCheck) {
    GameApp& g = *TheGame;
    g.musicVolume = 128;
    g.inGameMusic = 1;
    StartSound(2);
    OpenOptions();
    ASSERT_EQ(FocusedName(), "SLIDERMUSICVOLUME");
    Press(kGameKeyRight);
    EXPECT_EQ(g.musicVolume, 192);
    EXPECT_EQ(sound->GetMusicVolume(), 192);
    Press(kGameKeyLeft);
    Press(kGameKeyLeft);
    EXPECT_EQ(g.musicVolume, 64);
    for (int i = 0; i < 3; ++i) Press(kGameKeyDown);
    ASSERT_EQ(FocusedName(), "INGAMEMUSIC");
    Press(kGameKeyReturn);
    EXPECT_EQ(g.inGameMusic, 0);
    Press(kGameKeyRight);  // the engine does not tick a box on right; the page applies it as it is
    EXPECT_EQ(g.inGameMusic, 0);
    Press(kGameKeyLeft);
    EXPECT_EQ(g.inGameMusic, 0);
    Press(kGameKeyReturn);
    EXPECT_EQ(g.inGameMusic, 1);
}

// The options page is opened from each caller; after a volume tap, escape must reload the caller's
// script, restore its page and write the save, leaving no save pending.
TEST_F(RecordsOptionsTest, LeavingTheOptionsSavesAndReturnsToThePageTheyWereOpenedFrom) {
    struct Case {
        const char* what;
        int32_t page, mode;
        const char* script;
    };
    const Case cases[] = {
        {"main menu", kPageMainMenu, kRaceFree, "menu\\main.cut"},
        {"free track page", kPageTrackChoice, kRaceFree, "menu\\freetrack.cut"},
        {"career track page", kPageTrackChoice, kRaceCareer, "menu\\careertrack.cut"},
        {"free ship page", kPageShipChoice, kRaceTimeTrial, "menu\\freeship.cut"},
        {"career ship page", kPageShipChoice, kRaceCareer, "menu\\careership.cut"},
    };
    for (const Case& c : cases) {
        if (CurrentScreen == menu) menu->Leave();
        CurrentScreen = nullptr;
        // The race mode decides which track or ship script the page loads, so the same page has
        // two cases.
        TheGame->raceMode = c.mode;
        EnterMenu(c.page);
        Ticks(3);
        menu->StartScript("ONBUTTONSETTINGS");
        Ticks(8);
        ASSERT_EQ(TheGame->menuPage, kPageOptions) << c.what;
        EXPECT_EQ(TheGame->optionsCaller, c.page) << c.what;
        // Set to 256 so a tap on step 1 changes it to 64, which the save must then hold.
        TheGame->musicVolume = 256;
        TapSliderStep("SLIDERMUSICVOLUME", 1);
        Press(kGameKeyEscape);
        Ticks(10);
        EXPECT_TRUE(menu->IsScriptFile(c.script)) << c.what;
        EXPECT_EQ(TheGame->menuPage, c.page) << c.what;
        EXPECT_EQ(TheGame->saveNeeded, 0) << c.what;
        EXPECT_EQ(SavedInt(SaveBytes(), kSavedSettings), 64) << c.what;
    }
}

// The same pages through the real program body, from the pilots page on, and across a restart.
namespace flow {

using namespace play;

// The same five-cell tap as the fixture's, but the element is found in the running program.
void TapSliderStep(const char* slider, int32_t step) {
    const ScriptActor* a = play::Element(slider);
    ASSERT_NE(a, nullptr) << slider;
    const int32_t cell = a->sprite->width / 5;
    Tap(a->sprite->x + step * cell + cell / 2, a->sprite->y + a->sprite->height / 2);
}

int32_t Frame(const char* element) {
    const ScriptActor* a = play::Element(element);
    // -1 when the element or its sprite is missing; no frame is negative.
    return a && a->sprite ? a->sprite->frame : -1;
}

int32_t SavedInt(size_t at) {
    const std::vector<uint8_t> b = SaveGame().bytes;
    // -1 when the save is too short to hold four bytes at this offset.
    if (b.size() < at + 4) return -1;
    // Little-endian; the top byte is widened to uint32_t first so the shift by 24 stays unsigned.
    // Bytes 40 00 00 00 read as 64.
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

// With VORN_MENU_SHOTS set to a folder, the screen is kept there as a PNG to look at.

class ProgramFlow : public Player {
protected:
    // Runs the program through the steps given since the last run.
    void Run(uint32_t timeLimit = 60000) {
        // The program must exit with 0; the queued steps and their cursor are cleared so the next
        // Run holds only steps added after this one.
        EXPECT_EQ(Player::Run(timeLimit), 0);
        steps_.clear();
        next_ = 0;
        notBefore_ = 0;
    }

    void ReachPilotsPage() { WaitForPage("pilots page", kPageProfiles); }
    void ReachMainMenu() { WaitForPage("main menu", kPageMainMenu); }
    void NameAPilotAndGoOn() { NewPilotToMainMenu("A"); }
    // A first tap focuses a main menu button, the second chooses it.
    void Choose(const char* button, int32_t page) {
        Do(std::string("focus ") + button, [button] { TapElement(button); });
        Do(std::string("choose ") + button, [button] { TapElement(button); });
        // Waits until the page is set and both input flags are on, so the next step's taps are
        // taken.
        WaitFor("its page", [page] { return TheGame->menuPage == page && Menu() && Menu()->menuInputEnabled && Menu()->inputEnabled; });
    }
};

TEST_F(ProgramFlow, RecordsPageFromTheMainMenuWithANewRecordAndItsPages) {
    NameAPilotAndGoOn();
    // The record is set before the records page is chosen, so its rows are built from it.
    Do("a won race's record", [] {
        TheGame->recordTimes[0] = 2345;
        std::strcpy(TheGame->recordHolders[0], "A");
        TheGame->recordLogos[0] = 3;
    });
    Choose("BUTTON4", kPageRecords);
    Do("first page", [] {
        MenuShot("records_1");
        MenuScreen* m = Menu();
        EXPECT_EQ(m->pageNumber, 1);
        ASSERT_NE(m->records.recordLogoSprites[0], nullptr);
        EXPECT_EQ(m->records.recordLogoSprites[0]->frame, 2);
        EXPECT_TRUE(Shows(m->records.recordHolderSprites[0], m->fontText, "A", 210, Font::kAlignJustify, 1));
        EXPECT_TRUE(Shows(m->records.recordTimeSprites[0], m->fontText, "01:13:28", 210, Font::kAlignJustify, 1));
        // The page turn is checked by the next wait: page 2 with its first row present.
        Press(kVkDown);
    });
    WaitFor("second page", [] { return Menu()->pageNumber == 2 && Menu()->records.recordNameSprites[kTrackCount / RecordsPageCount]; });
    Do("look", [] {
        MenuShot("records_2");
        // From page 2, RecordsPageCount - 2 more downs reach the last page.
        for (int i = 2; i < RecordsPageCount; ++i) Press(kVkDown);
    });
    WaitFor("last page", [] { return Menu()->pageNumber == RecordsPageCount && Menu()->records.recordNameSprites[kTrackCount - 1]; });
    Do("look, then back to the menu", [] {
        MenuShot("records_last");
        TapElement("BUTTONBACK");
    });
    ReachMainMenu();
    Run();
}

// The settings the options test chooses, in the game and in its sound.
void ExpectChangedSettings() {
    // Music tapped at step 1 gives 64, effects at step 2 gives 128, and the DOPPLER tap sets
    // playerEngineOnly to 1; the sound manager must hold the same volumes.
    GameApp& g = *TheGame;
    EXPECT_EQ(g.musicVolume, 64);
    EXPECT_EQ(g.effectsVolume, 128);
    EXPECT_EQ(g.playerEngineOnly, 1);
    ASSERT_NE(g.soundManager, nullptr);
    EXPECT_EQ(g.soundManager->GetMusicVolume(), 64);
    EXPECT_EQ(g.soundManager->GetEffectsVolume(), 128);
}

TEST_F(ProgramFlow, OptionsChangedOnThePageReachTheSoundAndTheSaveAndSurviveARestart) {
    NameAPilotAndGoOn();
    Choose("BUTTONSETTINGS", kPageOptions);
    Do("music one step, effects two, Every ship's engine off", [] {
        MenuShot("options");
        // Before the taps the music slider shows frame 4 and DOPPLER is ticked.
        EXPECT_EQ(Frame("SLIDERMUSICVOLUME"), 4);
        EXPECT_EQ(Frame("DOPPLER"), 1);
        TapSliderStep("SLIDERMUSICVOLUME", 1);
        TapSliderStep("SLIDERSNDVOLUME", 2);
        TapElement("DOPPLER", 4);
    });
    Do("the sound has them; done", [] {
        MenuShot("options_changed");
        ExpectChangedSettings();
        // After a fatal failure the step stops, so no back tap is made on a page in a wrong state.
        if (HasFatalFailure()) return;
        TapElement("BUTTONBACK");
    });
    ReachMainMenu();
    Do("saved", [] {
        EXPECT_EQ(SavedInt(kSavedSettings), 64);
        EXPECT_EQ(SavedInt(kSavedSettings + 4), 128);
        EXPECT_EQ(SavedInt(kSavedSettings + 44), 1);
    });
    Run();
    // The folder is kept so the restarted device runs in the same program folder and finds its
    // save.
    const std::string folder = hl::ProgramFolderPath();

    hl::DeviceProfile again;
    again.programFolder = folder;
    // The restart begins on the pilots page, and the settings must come back from the save alone.
    hl::Reset(again);
    ReachPilotsPage();
    Do("the settings came back", [] {
        ExpectChangedSettings();
        if (HasFatalFailure()) return;
        Press(kVkReturn);
    });
    ReachMainMenu();
    Choose("BUTTONSETTINGS", kPageOptions);
    Do("the page shows them", [] {
        // After the restart the music slider shows frame 1, the effects slider 2, and DOPPLER is
        // unticked.
        EXPECT_EQ(Frame("SLIDERMUSICVOLUME"), 1);
        EXPECT_EQ(Frame("SLIDERSNDVOLUME"), 2);
        EXPECT_EQ(Frame("DOPPLER"), 0);
        Press(kVkEscape);
    });
    ReachMainMenu();
    Run();
}

}  // namespace flow

}  // namespace
