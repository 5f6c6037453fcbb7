// The screen "gameframe" that frames the game: at start it shows the loading slides, runs the
// game's load steps between them, fades a version label in and switches to the first real
// screen; at the end it shows the exit slide, fades the music out and closes the program. Both
// sequences are data handed over by the game's start-up.
#pragma once

#include <cstdint>

#include "engine/core/ptr_array.h"
#include "engine/screens/script_screen.h"

class Application;
class BackgroundLayer;
class SoundManager;

// The start block, owned by the GameFrame once handed over.
struct GameFrameSetup : Managed {
    GameFrameSetup() = default;
    ~GameFrameSetup();
    GameFrameSetup(const GameFrameSetup&) = delete;
    GameFrameSetup& operator=(const GameFrameSetup&) = delete;

    void SetFontName(const char16_t* name);
    void SetNextScreen(const char* name);

    Application* application = nullptr;
    SoundManager* soundManager = nullptr;  // none: the exit ends right after the exit slide
    char16_t* fontName = nullptr;  // the labels' font, fonts/<name>.fnt
    int32_t framesBeforeVersionLabel = 0;
    FrameSurface* display = nullptr;
    int32_t mode = 0;  // GameFrame::kLoading or kExit
    char* nextScreen = nullptr;  // entered after the loading sequence
    int32_t nextScreenArgument = 0;
};

struct SlideEntry : Managed {
    SlideEntry() = default;
    ~SlideEntry();
    SlideEntry(const SlideEntry&) = delete;
    SlideEntry& operator=(const SlideEntry&) = delete;

    char16_t* spriteFile = nullptr;
    int32_t duration = 1;  // updates the slide is held, at least 1
    uint32_t flags = 0;    // kSlideFadeIn, kSlideFadeOut
};

using LoadStepFunction = void (*)(intptr_t argument1, intptr_t argument2);

struct LoadStep : Managed {
    LoadStepFunction function = nullptr;
    intptr_t argument1 = 0;
    intptr_t argument2 = 0;
    uint8_t showLabel = 0;  // 1: "Loading..." shows while the step runs
};

class GameFrame : public ScriptScreen {
public:
    enum : int32_t { kLoading = 0, kExit = 1 };
    enum : uint32_t { kSlideFadeIn = 1, kSlideFadeOut = 2 };
    // Step arguments replaced when the step runs: the screen's sprite layer, the current slide.
    static constexpr intptr_t kArgumentScriptLayer = 0x11111;
    static constexpr intptr_t kArgumentCurrentSlide = 0x11112;
    static constexpr const char* kVersion = "4.0.42";

    enum class State {
        NextSlide,
        FadeIn,
        Hold,
        FadeOut,
        ShowLabel,
        HideLabel,
        RunStep,
        RunRemainingSteps,
        SwitchScreen,
        FadeMusic,
        Quit,  // the close is posted; nothing more happens
    };

    GameFrame(FrameSurface* display, const char* name);
    ~GameFrame() override;

    void SetSetup(GameFrameSetup* setup);
    // list 0 loading, 1 exit. A duration below 1 counts as 1.
    void AddSlide(const char16_t* spriteFile, int32_t duration, int32_t list, uint32_t flags);
    void AddLoadStep(LoadStepFunction function, intptr_t argument1, intptr_t argument2, uint8_t showLabel);
    // A slide of the current mode's list, or null.
    SlideEntry* GetSlide(int32_t index) const;
    void StartLoading();
    void StartExit();

    void Enter(int32_t argument) override;
    void Leave() override;
    void BeforeDraw() override {}
    void Update() override;
    void DrawTick() override {}
    int32_t OnPointer(int32_t, int32_t, int32_t) override { return 1; }
    // Escape ends the program; every other key is ignored.
    int32_t OnKey(int32_t type, int32_t gameKey, int32_t virtualKey) override;

    void ShowVersionLabel(SpriteLayer* layer, const char16_t* fontName);
    void ShowLoadingLabel(SpriteLayer* layer, const char16_t* fontName);

    GameFrameSetup* setup = nullptr;
    PtrArray<SlideEntry> loadingSlides{true};
    PtrArray<SlideEntry> exitSlides{true};
    PtrArray<LoadStep> loadSteps{true};
    char* ownName = nullptr;
    View* view = nullptr;
    BackgroundLayer* backgroundLayer = nullptr;
    Sprite* currentSlide = nullptr;
    Sprite* previousSlide = nullptr;
    Sprite* loadingLabel = nullptr;
    Sprite* versionLabel = nullptr;
    State state = State::NextSlide;
    int32_t slideIndex = 0;
    int32_t slideFrames = 0;
    int32_t frameCounter = 0;
    int32_t labelFadeCounter = 0;
    int32_t savedMusicVolume = 0;
    int32_t fadeStep = 0;

private:
    int32_t Mode() const { return setup ? setup->mode : kLoading; }
    const PtrArray<SlideEntry>& Slides() const { return Mode() == kExit ? exitSlides : loadingSlides; }
    void Switch(int32_t mode);
    // One step of the sequence; false when the update ends without the label work.
    bool StepState();
    void NextSlide();
    // Runs a load step; false when it left this screen.
    bool RunLoadStep(const LoadStep* step);
    void DeleteLoadingLabel();
    void Quit();
    const char16_t* FontName() const { return setup && setup->fontName ? setup->fontName : u""; }
};
