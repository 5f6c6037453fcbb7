// The screen "Menu": one screen that shows every page of the front end. Each page is a .cut
// script; the code takes the events its script posts, addresses its elements by name and keeps
// what lasts in the GameApp. Page handlers live in one file per page and are found through a
// table keyed by the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render3d/vec3.h"
#include "engine/screens/script_screen.h"
#include "game/frontend/name_entry.h"
#include "game/game_ranges.h"

class BackgroundLayer;
class CallbackLayer;
class Camera;
class FrameSurface;
class GameScene;
class GameSceneObject;
struct Mat3;
class SceneLayer;
class Ship;
class Track;
struct Texture;
struct TrackNode;
class Font;
class Sprite;
class SpriteLayer;
class View;

// Kept in the GameApp as menuPage.
enum MenuPage : int32_t {
    kPageProfiles = 0,
    kPageMainMenu = 1,
    kPageTrackChoice = 2,
    kPageShipChoice = 3,
    kPageRecords = 5,
    kPageHelp = 6,
    kPageCredits = 7,
    kPageOptions = 8,
    kPageWin = 10,
    kPageFreeRace = 17,
};

// The menu's layout values from ui/layout_menu.ini.
struct MenuLayout {
    int32_t MenuTitleX = 0, MenuTitleY = 0;
    int32_t HintX = 0, HintY = 0, HintYShip = 0;
    int32_t MenuNameX = 0, MenuNameY = 0;
    int32_t MenuDateX = 0, MenuDateY = 0;
    int32_t ResultsRaceX = 0, ResultsRaceY = 0;
    int32_t ResultsPlayerX = 0, ResultsPlayerY = 0;
    int32_t ResultsLogoX = 0, ResultsLogoY = 0;
    int32_t ResultsTimeX = 0, ResultsTimeY = 0;
    int32_t ResultsRowDY = 0;
    int32_t HelpWidth = 0, HelpRowDist = 0;
    int32_t HelpMaxPage[6] = {};
    int32_t Win3DLeft = 0, Win3DTop = 0, Win3DWidth = 0, Win3DHeight = 0;
    int32_t Menu3DLeft = 0, Menu3DTop = 0, Menu3DWidth = 0, Menu3DHeight = 0;
};

class MenuScreen : public ScriptScreen {
public:
    explicit MenuScreen(FrameSurface* display, const char* name = "Menu");
    ~MenuScreen() override;

    void Enter(int32_t argument) override;
    void Leave() override;
    void BeforeDraw() override {}
    void Update() override;
    int32_t OnPointer(int32_t type, int32_t x, int32_t y) override;
    int32_t OnKey(int32_t type, int32_t key, int32_t virtualKey) override;

    void ReadLayout();
    // The steps of Enter.
    void CreateLayers();
    void LoadPageScript(int32_t page);
    void LoadFonts();
    void ResetPageState(int32_t page);
    void HandleCommonPointer(int32_t type, int32_t& x, int32_t y);
    int32_t DispatchKeyFirst(int32_t type, int32_t key, int32_t virtualKey);
    void DispatchKey(int32_t type, int32_t key, int32_t virtualKey);
    void PlayMoveSound(int32_t type, int32_t key);
    void OnPageStarted();
    // Counts the updates without input; past `inputWaitLimit` the script is at fault.
    void WatchPageInput();
    void LoadFocusSprites();
    void ApplyBaseUnlocks();
    void RepeatHeldKey();
    void DispatchUpdate();
    void HandleNavigationEvents();
    void HandleStageEvents();

    // Texts.
    void SetMoneyText(const char* element, int32_t amount, int32_t colour);
    void SetDateText(const char* element, int32_t year, int32_t season, Font* font, int32_t colour);
    void SetPageCountText(const char* element, int32_t first, int32_t second, Font* font, int32_t colour);
    void ShowTitle(int32_t mode);
    void RemoveTitle();
    // Into `out` (at least 256 characters) when given, else into "CAREERNAME".
    void ShowCareerName(char16_t* out);
    void ShowCareerNameCentred();
    void ShowHintText(const char16_t* text);
    void ShowHint(int32_t index);
    void RemoveHint();

    // Profiles page.
    void FillProfileElementNames();
    void UpdateProfiles();
    int32_t OnProfilesKey(int32_t type, int32_t key, int32_t virtualKey);
    void OnProfilesPointer(int32_t type, int32_t x, int32_t y);
    void PlaceProfileEditButtons();
    void ShowProfileNameField();
    void BeginRename();
    void EndRename();
    void EndDelete();
    void ResetProfileFromSetup();
    void PlaceKeyboardCursor(int32_t index);

    // Main menu.
    void UpdateMainMenu();
    void OnMainMenuKey(int32_t type, int32_t key, int32_t virtualKey);
    void OnMainMenuPointer(int32_t type, int32_t x, int32_t y);
    void ShowMainMenuChoice(int32_t button);
    void ActivateMainMenuButton(int32_t button);

    // Track page.
    void UpdateTrackChoice();
    int32_t OnTrackChoiceKey(int32_t type, int32_t key, int32_t virtualKey);
    void OnTrackChoicePointer(int32_t type, int32_t x, int32_t y);
    void ShowTrackSlot(const char* element, int32_t n);
    void ShowFreeTrackButton(const char* element, int32_t n);
    void ShowFreeTrackList();
    void FocusTrackButton(const char* element, int32_t n);
    void SelectTrackAt(const char* element, int32_t n, int32_t x, int32_t y);
    void ConfirmTrackAt(const char* element, const char* label, int32_t n, int32_t x, int32_t y);
    void SelectTrackSlot(int32_t slot);
    void PreviewTrack(int32_t slot);
    void ShowTrackInfo();
    // The career track's entry fee and prize.
    void ShowEntryAndPrize();
    void RestoreCurrentTrack();
    void ScrollTrackList(int32_t step);
    void ShowTrackArrows();
    // Whether the track of the current mode can be confirmed, and whether it is shown as available.
    bool TrackConfirmable(int32_t track) const;
    bool TrackShownAvailable(int32_t track) const;
    void BuildGhostPath(char* out, size_t size) const;
    void GhostFileName(char* out, size_t size) const;
    int32_t GhostFileExists() const;
    void DeleteGhostFile();

    // Ship page.
    void UpdateShipChoice();
    void OnShipChoiceKey(int32_t type, int32_t key, int32_t virtualKey);
    void OnShipChoicePointer(int32_t type, int32_t x, int32_t y);
    void ShowShipStats();
    void ShowShipButton(const char* element, const char* logo, int32_t n);
    void FocusShipButton(const char* element, int32_t n);
    void SelectShipAt(const char* element, int32_t n, int32_t x, int32_t y);
    void ConfirmShipAt(const char* element, const char* label, int32_t x, int32_t y);
    void ShowShipModel(int32_t n);
    bool ShipChoosable(int32_t ship) const;
    void StartRace();

    // Records page.
    void UpdateRecords();
    void OnRecordsKey(int32_t type, int32_t key, int32_t virtualKey);
    void OnRecordsPointer(int32_t type, int32_t x, int32_t y);
    void ClearRecordRows();
    void ShowRecordsPage(int32_t page);

    // Options page; the pointer handler sees pen downs only.
    void UpdateOptions();
    void OnOptionsKey(int32_t type, int32_t key, int32_t virtualKey);
    void OnOptionsPointer(int32_t type, int32_t x, int32_t y);

    // Help and credits pages.
    void UpdateHelp();
    void OnHelpKey(int32_t type, int32_t key, int32_t virtualKey);
    void OnHelpPointer(int32_t type, int32_t x, int32_t y);
    void ShowHelpPage(const char16_t* text);
    void UpdateCredits();
    void OnCreditsKey(int32_t type, int32_t key, int32_t virtualKey);

    // Career win page.
    void UpdateWin();
    void OnWinKey(int32_t type, int32_t key, int32_t virtualKey);

    // 3D view.
    void Init3DView(int32_t left, int32_t top, int32_t width, int32_t height, int32_t distance);
    void Release3DView();
    void Animate3DView();
    // The steps of Animate3DView, in its order.
    void EaseViewAngles(int32_t page);
    void PoseShownShip();
    void SpinAndBob(int32_t page);
    void TurnSettingsIcon(int32_t page);
    bool MoveViewDistance(int32_t page);
    void PlaceCamera(int32_t page, const Mat3& r);
    void StepFlags(int32_t page);
    void DragModel(int32_t type, int32_t x, int32_t y);
    void LoadMenuModels();
    void FreeMenuModels();
    void AdvanceBob(int32_t pitchShift, int32_t yawShift);
    void SwapPendingModel();
    void AddToScene(GameSceneObject* object);
    void TakeOutOfScene(GameSceneObject* object);

    // Track preview.
    void LoadTrackPreview(int32_t scale);
    void ShowPreview(TrackNode* node);
    void HidePreview(TrackNode* node);
    void ShadePreview(TrackNode* node);
    void FreePreview();
    void LoadPreviewTextures();
    void FreePreviewTextures();
    TrackNode* PreviewFirstNode() const;

    // Page handlers by page; a page without one leaves it null.
    struct PageHandlers {
        int32_t page;
        void (MenuScreen::*update)();
        int32_t (MenuScreen::*keyFirst)(int32_t, int32_t, int32_t);
        void (MenuScreen::*key)(int32_t, int32_t, int32_t);
        void (MenuScreen::*pointer)(int32_t, int32_t, int32_t);
    };
    static const PageHandlers* HandlersFor(int32_t page);

    // Each page's own state, and the parts the pages share.
    struct KeyRepeat {
        int32_t heldKey = -1;
        int32_t repeatCounter = 0;
        int32_t repeatThreshold = 20;
    };
    struct ProfilesPage {
        char profileElementNames[16][16] = {};
        int32_t profilePageMode = 0;
        int32_t focusedProfileElement = -1;
        int32_t renaming = 0;
        Sprite* nameFieldSprite = nullptr;
        Sprite* cursorSprite = nullptr;
        Sprite* keySelectSprite = nullptr;
        int32_t keyIndex = -1;
        name_entry::MultiTapState multiTap;
        // The length the name had when a letter was refused, and whose name it was: no later
        // letter is taken until one is deleted, so a narrower one cannot slip in after the
        // refused one. -1: none refused.
        int32_t refusedLength = -1;
        int32_t refusedProfile = -1;
    };
    struct TrackPage {
        int32_t careerSlotTrack[7] = {};
        int32_t listScroll = 0;
    };
    // Row sprites in the script layer, by track.
    struct RecordsPage {
        Sprite* recordNameSprites[kTrackCount] = {};
        Sprite* recordHolderSprites[kTrackCount] = {};
        Sprite* recordTimeSprites[kTrackCount] = {};
        Sprite* recordLogoSprites[kTrackCount] = {};
    };
    struct HelpPage {
        int32_t helpMaxPage = 0;
        int32_t helpPrevShown = 0;
        int32_t helpStartButton = 11;
    };
    // A pen drag that turns the shown model.
    struct ModelDrag {
        int32_t dragging = 0;
        int32_t dragDownX = 0, dragDownY = 0, dragLastX = 0, dragLastY = 0;
        int32_t dragStartPitch = 0, dragStartYaw = 0, dragStartFrame = 0;
    };
    struct View3D {
        GameScene* scene3D = nullptr;
        Camera* camera3D = nullptr;
        SceneLayer* sceneLayer3D = nullptr;
        CallbackLayer* callbackLayer3D = nullptr;
        int32_t view3DOpen = 0;
        bool menuModelsLoaded = false;
        GameSceneObject* flagModels[20] = {};
        GameSceneObject* iconTime = nullptr;
        GameSceneObject* iconTimeHand = nullptr;
        GameSceneObject* iconCoins = nullptr;
        GameSceneObject* iconTrophy = nullptr;
        GameSceneObject* iconHelp = nullptr;
        GameSceneObject* iconSettings = nullptr;
        GameSceneObject* iconSettingsGear = nullptr;
        GameSceneObject* iconCredits = nullptr;  // the credits' own icon, not the settings' gears
        Texture* greyMaterial = nullptr;  // a locked ship is drawn in it
        Ship* ships[7] = {};  // by ship number 1 to 6
        Ship* shownShip = nullptr;
        int32_t shownShipNumber = 1;
        GameSceneObject* shownModel = nullptr;
        int32_t flagIndex = 0;
        int32_t viewPitch = 0;
        int32_t viewYaw = 0;
        int32_t spinPitch = 0;
        int32_t spinYaw = 8;
        int32_t bobPhase = 0;
        int32_t bobPitch = 0;
        int32_t bobYaw = 0;
        int32_t viewDistance = 0;
        int32_t autoSpin = 1;
        ModelDrag drag;
    };
    struct TrackPreview {
        Track* preview = nullptr;
        int32_t previewTrack = -1;
        Texture* previewTextures[10] = {};
        Vec3 previewCameraPosition;
        Vec3 previewCameraPoint;
    };

    int32_t enterArgument = 0;
    View* view = nullptr;
    BackgroundLayer* backgroundLayer = nullptr;
    SpriteLayer* titleLayer = nullptr;
    Font* fontText = nullptr;
    Sprite* hintSprite = nullptr;
    int32_t hintIndex = 0;
    Sprite* titleSprites[4] = {};
    int32_t menuInputEnabled = 0;
    KeyRepeat keyRepeat;
    int32_t disabledTextColour = 0x53728E;
    int32_t unlockAllOverride = 0;
    // The model the 3D view shows next, and the icon the pages point it at.
    int32_t pendingModel = 0;
    int32_t iconIndex = 0;
    int32_t frameCounter = 0;
    MenuLayout layout;

    ProfilesPage profiles;
    TrackPage trackPage;
    RecordsPage records;
    HelpPage help;
    // Shared by the records and help pages, which run in one script.
    int32_t pageNumber = 0;
    int32_t helpInputState = 0;

    View3D view3D;
    TrackPreview trackPreview;

    // The focus before the last tap.
    int32_t focusBeforeTap = -1;

    // Counts Leave calls: work that follows a call which may switch screens stops when it moved.
    uint32_t leaveCount = 0;

    // How many updates in a row a page may go without taking input (its script's input and the
    // page's both on) before the program ends naming the script: a page script that never gets
    // there leaves a screen nobody can leave. The pages take input within half a second, and
    // within a second of a tap that leaves them. Tests may shorten it.
    static constexpr int32_t kInputWaitUpdates = 500;  // 10 s
    int32_t inputWaitLimit = kInputWaitUpdates;
    int32_t updatesWithoutInput = 0;

protected:
    // A script load empties the script layer: the sprites the menu put there went with it.
    void OnScriptLayerCleared() override;
    // A page without its script never takes input, and one that grows without end slows to a
    // stop: the program ends as for any other file it cannot go on without, saying what is wrong
    // with the script and naming it.
    void OnScriptFault(ScriptFault fault, const char16_t* path) override;

private:
    bool replayingTap_ = false;
    bool repeatingKey_ = false;
    // Sprite helpers for the menu's own sprites in the script layer.
    void DeleteScriptLayerSprite(Sprite*& sprite);
    // The fatal report of a page script: what is wrong, and the script's name.
    [[noreturn]] void ReportScriptFault(const char16_t* what, const char16_t* path);
    char* CurrentProfileName();
    // A pilot's name as the pages show it: as much of it as the name field holds, on one line (a
    // typed name, with the cursor after it, always fits; a damaged save's may not).
    std::string ShownPilotName(const char* name);
    int32_t RenderedNameWidth();
    bool StillHere(uint32_t leaves) const { return leaveCount == leaves && CurrentScreen == this; }
    void Click();
    // The settings key of the main, track and ship pages: true when it was that key.
    bool OnSettingsKey(int32_t type, int32_t key);
    // Where a confirming key taps the focused button, just inside its left edge; false when
    // nothing with a sprite has the focus. Remembers the focus as the one before the tap.
    bool TapPointOfFocus(int32_t& x, int32_t& y);
    // The focus on the settings button sends the view round to its icon.
    void TurnToSettingsIcon();
    // The profile slots shown: four on a portrait frame, three on a landscape one.
    int32_t ProfileSlots() const;
    // Makes a profile current without loading it.
    void SelectProfile(int32_t index);
    void GoNext();
    void StartRenameOfEmptyName();
    void SetProfileButtonsFocusable(bool focusable, int32_t except = -1);
    void TypeKeyboardKey(int32_t key);
    // A name is typed only as far as it fits: drawn in the current profile's button, it ends
    // inside the name field.
    bool NameFitsField(const char* name);
    // The width of the name field and of the cursor after the name; false when the field has no
    // image to measure.
    bool NameFieldSize(int32_t& fieldWidth, int32_t& cursorWidth);
    // Appends a letter to the current profile's name when the longer name fits and no letter
    // was refused since the last deletion.
    bool AppendNameChar(char c);
    // Whether a letter was refused at the name's length and nothing was deleted since.
    bool NameRefusedLetters();
    void RefuseNameLetters();
    // Deletes the name's last letter: later letters are taken again.
    void DeleteNameChar();
    // The profiles page's keys by what the page is doing.
    bool OnKeyboardKey(int32_t key);
    void OnChoosingKey(int32_t type, int32_t key, int32_t virtualKey);
    void PressLitEditButton();
    void OnRenameKey(int32_t key, int32_t virtualKey);
    void OnConfirmDeleteKey(int32_t key);
};
