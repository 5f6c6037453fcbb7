// The menu's life cycle, the order of one update and the events that change pages.
#include "game/frontend/menu_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/application.h"
#include "engine/core/ini_file.h"
#include "engine/core/paths.h"
#include "engine/core/scoped_block.h"
#include "engine/core/sound_manager.h"
#include "engine/core/strings.h"
#include "engine/graphics2d/background_layer.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/graphics2d/view.h"
#include "game/game_app.h"
#include "game/sound_effects.h"

namespace {

// Shared by the default case of OnScriptFault and by WatchPageInput.
constexpr const char16_t* kNeverTakesInput = u"The page script never takes input";

// Race mode 2 selects the career scripts for the track and ship pages; any other mode selects the
// free ones. A null result makes LoadPageScript load nothing.
const char* PageScript(int32_t page, int32_t raceMode) {
    const bool career = raceMode == 2;
    switch (page) {
        case kPageProfiles:
            return "menu\\login.cut";
        case kPageMainMenu:
            return "menu\\main.cut";
        case kPageTrackChoice:
            return career ? "menu\\careertrack.cut" : "menu\\freetrack.cut";
        case kPageShipChoice:
            return career ? "menu\\careership.cut" : "menu\\freeship.cut";
        case kPageCredits:
            return "menu\\credits.cut";
        case kPageOptions:
            return "menu\\options.cut";
        case kPageWin:
            return "menu\\win.cut";
        case kPageFreeRace:
            return "menu\\freerace.cut";
        default:
            return nullptr;  // Records and Help run inside the script that opened them
    }
}

}  // namespace

MenuScreen::MenuScreen(FrameSurface* d, const char* screenName) : ScriptScreen(d, screenName) {}

MenuScreen::~MenuScreen() {
    // A menu still standing at the end is torn down like a left one.
    if (view) Leave();
}

void MenuScreen::ReadLayout() {
    IniFile ini;
    // When the file does not load, every layout value is 0.
    const bool loaded = ini.Load(u"ui/layout_menu.ini") != 0;
    auto get = [&](const char* key) { return loaded ? ini.GetInt(0, key) : 0; };
    MenuLayout& l = layout;
    l.MenuTitleX = get("MenuTitleX");
    l.MenuTitleY = get("MenuTitleY");
    l.HintX = get("HintX");
    l.HintY = get("HintY");
    l.HintYShip = get("HintYShip");
    l.MenuNameX = get("MenuNameX");
    l.MenuNameY = get("MenuNameY");
    l.MenuDateX = get("MenuDateX");
    l.MenuDateY = get("MenuDateY");
    l.ResultsRaceX = get("ResultsRaceX");
    l.ResultsRaceY = get("ResultsRaceY");
    l.ResultsPlayerX = get("ResultsPlayerX");
    l.ResultsPlayerY = get("ResultsPlayerY");
    l.ResultsLogoX = get("ResultsLogoX");
    l.ResultsLogoY = get("ResultsLogoY");
    l.ResultsTimeX = get("ResultsTimeX");
    l.ResultsTimeY = get("ResultsTimeY");
    l.ResultsRowDY = get("ResultsRowDY");
    l.HelpWidth = get("HelpWidth");
    l.HelpRowDist = get("HelpRowDist");
    // Reads the keys Help1_Maxpage to Help6_Maxpage into HelpMaxPage[0] to HelpMaxPage[5].
    for (int32_t t = 0; t < 6; ++t) {
        char key[24];
        std::snprintf(key, sizeof key, "Help%d_Maxpage", static_cast<int>(t + 1));
        l.HelpMaxPage[t] = get(key);
    }
    l.Win3DLeft = get("Win3DLeft");
    l.Win3DTop = get("Win3DTop");
    l.Win3DWidth = get("Win3DWidth");
    l.Win3DHeight = get("Win3DHeight");
    l.Menu3DLeft = get("Menu3DLeft");
    l.Menu3DTop = get("Menu3DTop");
    l.Menu3DWidth = get("Menu3DWidth");
    l.Menu3DHeight = get("Menu3DHeight");
}

void MenuScreen::Enter(int32_t argument) {
    GameApp& game = *TheGame;
    enterArgument = argument;
    // The header counts 500 updates as 10 s, so one update here is 20 ms.
    updatePeriod = drawPeriod = 20;

    ReadLayout();
    FillProfileElementNames();

    game.CapMoneyAndSave();

    // A repeated race goes straight back to Race before any layer, script or font exists. The
    // following Leave sees raceAgain, clears it and frees nothing.
    if (game.raceAgain) {
        application->ChangeScreen("Race", 0);
        return;
    }
    game.ClearShipLoadFlags();

    CreateLayers();
    scriptSoundManager = game.soundManager;
    const int32_t page = game.menuPage;
    // The page script is loaded after the layers exist, since the script draws into the script
    // layer.
    LoadPageScript(page);
    LoadFonts();

    hintSprite = nullptr;
    for (Sprite*& s : titleSprites) s = nullptr;

    game.ReadTrackInfoFiles();
    ResetPageState(page);
    // Slots 0 to 5 get "ship1.txt" to "ship6.txt".
    for (int32_t i = 0; i < 6; ++i) std::snprintf(game.shipFileNames[i], sizeof game.shipFileNames[i], "ship%d.txt", static_cast<int>(i + 1));

    game.currentShip = game.raceMode == 2 ? game.careerShip : game.freeRaceShip;
    view3D.shownShipNumber = CheckedShip(game.currentShip);
}

void MenuScreen::CreateLayers() {
    // All three layers join one full-screen view, and DestroyView in Leave removes them together.
    scriptLayer = new SpriteLayer();
    view = CreateView(0, 0, display->width, display->height, 1);
    view->AddLayer(scriptLayer, 101);
    backgroundLayer = new BackgroundLayer();
    backgroundLayer->SetColor(0);
    view->AddLayer(backgroundLayer, 50);
    titleLayer = new SpriteLayer();
    view->AddLayer(titleLayer, 51);
}

void MenuScreen::LoadPageScript(int32_t page) {
    GameApp& game = *TheGame;
    // Entering the pilots page writes the save game first, and the win page starts its own music
    // at the settings volume.
    if (page == kPageProfiles) game.WriteSaveGame();
    if (page == kPageWin && game.soundManager) {
        game.soundManager->PlayMusic(u"music\\terrafying.xm", 180);
        game.soundManager->SetMusicVolume(game.musicVolume);
    }
    // Nothing of a page before this one may outlive the load.
    hintSprite = nullptr;
    profiles.nameFieldSprite = profiles.cursorSprite = profiles.keySelectSprite = nullptr;
    // Records, Help and any page without a script load nothing here.
    if (const char* script = PageScript(page, game.raceMode)) LoadScript(script);
    if (page == kPageProfiles) {
        profiles.profilePageMode = 0;
        profiles.renaming = 0;
    }
}

void MenuScreen::LoadFonts() {
    // fontSmall and fontText load the same file as separate objects; Leave deletes all three
    // fonts.
    fontLarge = new Font();
    fontLarge->Load(u"arialbki11pt", 0);
    fontSmall = new Font();
    fontSmall->Load(u"arialbki9pt_a", 0);
    fontText = new Font();
    fontText->Load(u"arialbki9pt_a", 0);
}

// What each page starts from on every entry.
void MenuScreen::ResetPageState(int32_t page) {
    const GameApp& game = *TheGame;
    trackPreview.previewCameraPosition = trackPreview.previewCameraPoint = Vec3{};
    help.helpStartButton = 11;
    view3D.viewPitch = 0;
    view3D.spinPitch = 0;
    view3D.spinYaw = 8;
    view3D.drag.dragging = 0;
    help.helpPrevShown = 0;
    keyRepeat.heldKey = -1;
    disabledTextColour = 0x53728E;
    keyRepeat.repeatCounter = 0;
    keyRepeat.repeatThreshold = 20;
    // The renaming state is reset only when entering the pilots page and is kept on the others.
    profiles.renaming = page == kPageProfiles ? 0 : profiles.renaming;
    menuInputEnabled = 0;
    updatesWithoutInput = 0;
    pendingModel = 0;
    unlockAllOverride = game.unlockAll;
    profiles.focusedProfileElement = -1;
    profiles.multiTap = name_entry::MultiTapState{};

    // The track list opens where the GameApp's trackListStart says.
    trackPage.listScroll = game.trackListStart;
    view3D.view3DOpen = 0;
    trackPreview.previewTrack = -1;
}

void MenuScreen::Leave() {
    // Counted before the early return, so every caller's StillHere check sees that the screen was
    // left, even for a repeated race.
    ++leaveCount;
    // Pairs with the early return in Enter for a repeated race: everything stays as it is.
    if (TheGame && TheGame->raceAgain) {
        TheGame->raceAgain = 0;
        return;
    }
    // An open view would keep pointing at the models deleted here.
    Release3DView();
    FreePreview();
    FreePreviewTextures();
    FreeMenuModels();
    if (titleLayer) titleLayer->Clear();
    for (Sprite*& s : titleSprites) s = nullptr;
    // The shown focus sprite goes with the layer; the others are the screen's.
    for (Sprite** s : {&focusSpriteButton, &focusSpriteButton2, &focusSpriteCheck, &focusSpriteSlider,
                       &focusSpriteSlider2}) {
        // Only the focus sprites that are not in a layer are deleted here; the one shown is
        // cleared with its layer.
        if (*s && !(*s)->layer) delete *s;
        *s = nullptr;
    }
    ClearActorList(actors);
    if (scriptLayer) scriptLayer->Clear();
    // Called directly because clearing the layer by hand does not load a script.
    OnScriptLayerCleared();
    scriptDocument.Reset();
    shownFocusSprite = nullptr;
    focusIndex = -1;
    delete fontLarge;
    delete fontSmall;
    delete fontText;
    fontLarge = fontSmall = fontText = nullptr;
    if (view) DestroyView(view);  // the view takes its layers along
    view = nullptr;
    backgroundLayer = nullptr;
    scriptLayer = nullptr;
    titleLayer = nullptr;
}

void MenuScreen::OnScriptLayerCleared() {
    // Drops every pointer into the script layer; the record rows are cleared for every track.
    hintSprite = nullptr;
    profiles.nameFieldSprite = nullptr;
    profiles.cursorSprite = nullptr;
    profiles.keySelectSprite = nullptr;
    for (Sprite** row : {records.recordNameSprites, records.recordHolderSprites, records.recordTimeSprites, records.recordLogoSprites})
        for (int32_t t = 0; t < kTrackCount; ++t) row[t] = nullptr;
}

void MenuScreen::OnScriptFault(ScriptFault fault, const char16_t* path) {
    // A fault with no path is reported as "The page script never takes input".
    const char16_t* what = fault == ScriptFault::kUnreadable ? u"Failed to open file"
                           : fault == ScriptFault::kRunaway  ? u"The page script runs away"
                                                             : kNeverTakesInput;
    // ReportScriptFault never returns, so the lines below run only when the path is null or empty.
    if (path && *path) ReportScriptFault(what, path);
    // A line that loads a file without naming one: the script that holds it is at fault.
    ScopedBlock own(NarrowToWideAlloc(scriptFileName));
    ReportScriptFault(u"The page script asks for a file without a name", own.Get());
}

void MenuScreen::ReportScriptFault(const char16_t* what, const char16_t* path) {
    // Named as the data set names its files, whichever separator the line that loaded it used.
    std::u16string name(path);
    // For example, "menu/main.cut" is reported as "menu\main.cut".
    std::replace(name.begin(), name.end(), u'/', u'\\');
    FatalDataError(what, name.c_str());
}

void MenuScreen::WatchPageInput() {
    // The count restarts whenever both the script's input and the menu's input are on. With the
    // limit at 500, the 501st update in a row without input ends the program.
    if (inputEnabled && menuInputEnabled) {
        updatesWithoutInput = 0;
        return;
    }
    if (++updatesWithoutInput <= inputWaitLimit) return;
    ScopedBlock path(NarrowToWideAlloc(scriptFileName));
    ReportScriptFault(kNeverTakesInput, path.Get());
}

void MenuScreen::ApplyBaseUnlocks() {
    Profile& profile = TheGame->profiles[TheGame->currentProfile];
    // Every update marks tracks 0 to 3 and ship slot 1 of the current profile as unlocked.
    for (int32_t t = 0; t < 4; ++t) profile.tracksUnlocked[t] = 1;
    profile.shipsUnlocked[1] = 1;
}

void MenuScreen::Update() {
    // Each step that can switch screens is followed by a StillHere check, and the update stops
    // there if the menu was left.
    const uint32_t leaves = leaveCount;
    ApplyBaseUnlocks();
    RepeatHeldKey();
    if (!StillHere(leaves)) return;
    ScriptScreen::Update();
    DispatchUpdate();
    if (!StillHere(leaves)) return;
    HandleNavigationEvents();
    if (!StillHere(leaves)) return;
    HandleStageEvents();
    Animate3DView();
    WatchPageInput();
}

void MenuScreen::DispatchUpdate() {
    // Every page with an update handler is listed; kPageFreeRace has no entry in the handler
    // table.
    static constexpr int32_t kOrder[] = {kPageProfiles, kPageMainMenu, kPageTrackChoice, kPageShipChoice, kPageOptions,
                                         kPageRecords,  kPageHelp,     kPageCredits,     kPageWin};
    const uint32_t leaves = leaveCount;
    for (int32_t page : kOrder) {
        if (TheGame->menuPage != page) continue;
        const PageHandlers* h = HandlersFor(page);
        if (h && h->update) (this->*h->update)();
        if (!StillHere(leaves)) return;
    }
}

void MenuScreen::OnPageStarted() {
    ResetScreenClocks();
    // Turning menu input on lets WatchPageInput stop counting.
    menuInputEnabled = 1;
    keyRepeat.heldKey = -1;
    hintSprite = nullptr;
    // The focus sprites are loaded once for each entry, because Leave clears shownFocusSprite.
    if (!shownFocusSprite) LoadFocusSprites();
}

void MenuScreen::LoadFocusSprites() {
    const struct {
        Sprite** slot;
        const char* file;
    } sprites[] = {
        {&focusSpriteButton, "menu\\focus_button.spr"},   {&focusSpriteButton2, "menu\\focus_long.spr"},
        {&focusSpriteCheck, "menu\\focus_check.spr"},     {&focusSpriteSlider, "menu\\focus_slider.spr"},
        {&focusSpriteSlider2, "menu\\focus_slider2.spr"},
    };
    for (const auto& s : sprites) {
        // A slot that already holds a sprite is kept.
        if (*s.slot) continue;
        *s.slot = new Sprite();
        (*s.slot)->Load(s.file, true);
    }
    HideFocus();
    focusIndex = -1;
}

namespace {

void PlayMenuMusic() {
    GameApp& game = *TheGame;
    // Starts music track 0 at volume 255, then applies the settings volume.
    game.PlayMusic(0, 255);
    if (game.soundManager) game.soundManager->SetMusicVolume(game.musicVolume);
}

// Clamps a career slot to 1..6; for example, 0 gives 1 and 9 gives 6.
int32_t ClampSlot(int32_t slot) { return slot < 1 ? 1 : slot > 6 ? 6 : slot; }

}  // namespace

void MenuScreen::HandleNavigationEvents() {
    GameApp& game = *TheGame;
    // The events are checked in this fixed order; when several arrive in one update, the last
    // SetMenuPage decides the page.
    if (TakeEvent("LOGIN")) {
        game.SetMenuPage(kPageProfiles);
        PlayMenuMusic();
    }
    if (TakeEvent("MAIN")) {
        Release3DView();
        game.SetMenuPage(kPageMainMenu);
        PlayMenuMusic();
        iconIndex = game.raceMode;
    }
    if (TakeEvent("FREERACE")) {
        game.SetMenuPage(kPageFreeRace);
        PlayMenuMusic();
    }
    if (TakeEvent("FREETRACK")) {
        Profile& profile = game.profiles[game.currentProfile];
        if (game.raceMode == 2) {
            const int32_t season = CheckedSeason(profile.season);
            // Slot n holds track season + 1 + 4 * (n - 1). A season value of 0 gives tracks 1, 5,
            // 9, 13, 17 and 21, and a value of 2 gives 3, 7, 11, 15, 19 and 23. Element 0 is
            // unused.
            for (int32_t slot = 1; slot <= 6; ++slot) trackPage.careerSlotTrack[slot] = season + 1 + 4 * (slot - 1);
            profile.careerTrack = trackPage.careerSlotTrack[ClampSlot(profile.careerTrackSlot)];
            game.careerTrack = profile.careerTrack;
            game.currentTrack = game.careerTrack;
        } else {
            game.currentTrack = CheckedTrack(game.freeRaceTrack);
        }
        game.SetMenuPage(kPageTrackChoice);
        PlayMenuMusic();
        // previousMenuPage is read after SetMenuPage: arriving from the ship page pops in, and
        // arriving from anywhere else fades in.
        StartScript(game.previousMenuPage == kPageShipChoice ? "POPIN" : "FADEIN");
    }
    if (TakeEvent("MAINTITLE")) {
        // Race mode 0 shows the practice title, 1 the time-trial title, and any other mode the
        // career title.
        StartScript(game.raceMode == 0   ? "MAINTITLEPRACTICE"
                    : game.raceMode == 1 ? "MAINTITLETIMETRIAL"
                                         : "MAINTITLECAREER");
    }
    if (TakeEvent("FREESHIP")) {
        game.currentShip = game.raceMode == 2 ? game.careerShip : game.freeRaceShip;
        game.SetMenuPage(kPageShipChoice);
        PlayMenuMusic();
        // All four angles start at 0 here, although ResetPageState sets spinYaw to 8.
        view3D.viewYaw = view3D.viewPitch = view3D.spinPitch = view3D.spinYaw = 0;
        StartScript(game.previousMenuPage == kPageTrackChoice ? "POPIN" : "FADEIN");
    }
    if (TakeEvent("OPTIONS")) {
        // optionsCaller records only the main, track and ship pages; coming from any other page
        // leaves its old value.
        if (game.menuPage == kPageMainMenu || game.menuPage == kPageTrackChoice || game.menuPage == kPageShipChoice)
            game.optionsCaller = game.menuPage;
        game.SetMenuPage(kPageOptions);
    }
    if (TakeEvent("RESULTS")) {
        game.SetMenuPage(kPageRecords);
        // The records page starts at page 1, while help starts at page 0.
        pageNumber = 1;
    }
    if (TakeEvent("HELP")) {
        game.SetMenuPage(kPageHelp);
        iconIndex = 0;
        pageNumber = 0;
        helpInputState = 0;
        // Help left from a text page by its Menu button kept "Prev" as shown.
        help.helpPrevShown = 0;
    }
    if (TakeEvent("CREDITS")) game.SetMenuPage(kPageCredits);
}

void MenuScreen::HandleStageEvents() {
    GameApp& game = *TheGame;
    if (TakeEvent("NOTSTARTED")) {
        ShowHint(-2);
        menuInputEnabled = 0;
        RemoveHint();
    }
    if (TakeEvent("NOTSTARTED2")) {
        ShowHint(-2);
        menuInputEnabled = 0;
        RemoveHint();
        RemoveTitle();
    }
    if (TakeEvent("INIT3D"))
        Init3DView(layout.Menu3DLeft, layout.Menu3DTop, layout.Menu3DWidth, layout.Menu3DHeight, -50 * 65536);
    if (TakeEvent("END3D")) Release3DView();
    if (TakeEvent("ENDBACKGROUND")) {
        RemoveTitle();
        FreePreview();
    }
    // TakeEvent is called whatever saveNeeded is, and the save is written only when saveNeeded is
    // set.
    if (TakeEvent("SAVEGAME") && game.saveNeeded) game.WriteSaveGame();
    if (TakeEvent("MENUIN")) {
        helpInputState = 0;
        game.PlaySound(kSfxMenuIn, 255, -1, 0);
    }
    if (TakeEvent("MENUIN2")) {
        helpInputState = 0;
        // MENUIN2 plays the same sound as MENUIN but at volume 100 instead of 255.
        game.PlaySound(kSfxMenuIn, 100, -1, 0);
    }
    if (TakeEvent("MENUOUT")) {
        helpInputState = 0;
        game.PlaySound(kSfxMenuOut, 255, -1, 0);
    }
}
