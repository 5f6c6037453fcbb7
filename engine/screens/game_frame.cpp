/*
 * Runs a slide sequence on a sprite layer. In loading mode it shows slides with load steps between
 * them and then switches to the next screen. In exit mode it shows slides, fades the music out and
 * quits. Update drives StepState, a state machine whose Hold state moves slideIndex on by one each
 * time a hold ends, so load step i runs right after slide i. Enter builds the view with a
 * background layer and a script layer, and Leave destroys the view together with its sprites. The
 * owned GameFrameSetup carries the mode, font, application, sound manager and next screen, and
 * Switch re-enters this screen by its own name.
 */
#include "engine/screens/game_frame.h"

#include <cstdio>

#include "engine/core/application.h"
#include "engine/core/program_hooks.h"
#include "engine/core/sound_manager.h"
#include "engine/core/strings.h"
#include "engine/graphics2d/background_layer.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_layer.h"
#include "engine/screens/game_key.h"

namespace {

// The increment is done unsigned, so after INT32_MAX the counter wraps to INT32_MIN without signed
// overflow.
int32_t Next(int32_t counter) { return static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u); }

}  // namespace

GameFrameSetup::~GameFrameSetup() {
    MemoryManager::Free(fontName);
    MemoryManager::Free(nextScreen);
}

void GameFrameSetup::SetFontName(const char16_t* name) {
    // The copy is made before the old string is freed, so name may be the current fontName.
    char16_t* copy = MemoryManager::WcsDup(name ? name : u"");
    MemoryManager::Free(fontName);
    fontName = copy;
}

void GameFrameSetup::SetNextScreen(const char* name) {
    char* copy = MemoryManager::StrDup(name ? name : "");
    MemoryManager::Free(nextScreen);
    nextScreen = copy;
}

SlideEntry::~SlideEntry() { MemoryManager::Free(spriteFile); }

GameFrame::GameFrame(FrameSurface* d, const char* screenName) : ScriptScreen(d, screenName) {
    // Kept so Switch can change to this same screen by name.
    ownName = MemoryManager::StrDup(screenName ? screenName : "");
}

GameFrame::~GameFrame() {
    delete setup;
    loadingSlides.Clear();
    exitSlides.Clear();
    loadSteps.Clear();
    MemoryManager::Free(ownName);
}

void GameFrame::SetSetup(GameFrameSetup* newSetup) {
    // Without this check, handing back the current setup would delete the object about to be kept.
    if (newSetup == setup) return;
    delete setup;
    setup = newSetup;
}

void GameFrame::AddSlide(const char16_t* spriteFile, int32_t duration, int32_t list, uint32_t flags) {
    SlideEntry* e = new SlideEntry();
    e->spriteFile = MemoryManager::WcsDup(spriteFile ? spriteFile : u"");
    // A slide held for 0 updates would never end.
    e->duration = duration < 1 ? 1 : duration;
    e->flags = flags;
    (list == kExit ? exitSlides : loadingSlides).Add(e);
}

void GameFrame::AddLoadStep(LoadStepFunction function, intptr_t argument1, intptr_t argument2, uint8_t showLabel) {
    LoadStep* s = new LoadStep();
    s->function = function;
    s->argument1 = argument1;
    s->argument2 = argument2;
    s->showLabel = showLabel;
    loadSteps.Add(s);
}

SlideEntry* GameFrame::GetSlide(int32_t index) const {
    const PtrArray<SlideEntry>& slides = Slides();
    // An index out of range gives null, which the states treat as no slide.
    return index >= 0 && index < slides.Count() ? slides[index] : nullptr;
}

void GameFrame::Switch(int32_t mode) {
    if (!setup) return;
    setup->mode = mode;
    // Without an application, only the mode changes.
    if (setup->application) setup->application->ChangeScreen(ownName, 0);
}

void GameFrame::StartLoading() { Switch(kLoading); }
void GameFrame::StartExit() { Switch(kExit); }

void GameFrame::Enter(int32_t) {
    updatePeriod = 20;
    view = CreateFullView();
    backgroundLayer = new BackgroundLayer();
    backgroundLayer->SetColor(0);
    view->AddLayer(backgroundLayer, 0);
    scriptLayer = new SpriteLayer();
    view->AddLayer(scriptLayer, 600);
    currentSlide = previousSlide = loadingLabel = versionLabel = nullptr;
    slideFrames = 0;
    slideIndex = 0;
    frameCounter = 0;
    // The first update picks slide 0.
    state = State::NextSlide;
}

void GameFrame::Leave() {
    ScriptScreen::Leave();
    // The view takes its layers along, and with them the slides and labels.
    if (view) DestroyView(view);
    view = nullptr;
    backgroundLayer = nullptr;
    scriptLayer = nullptr;
    currentSlide = previousSlide = loadingLabel = versionLabel = nullptr;
}

int32_t GameFrame::OnKey(int32_t type, int32_t gameKey, int32_t) {
    // Escape quits from any state; every key is reported as handled.
    if (type == kKeyDown && gameKey == kGameKeyEscape) Quit();
    return 1;
}

// The close is posted once; afterwards the sequence stands still until the window closes.
void GameFrame::Quit() {
    if (state == State::Quit) return;
    state = State::Quit;
    RequestQuit();
}

void GameFrame::Update() {
    // False means the screen is switching or has left, so the layers below must not be touched.
    if (!StepState()) return;
    if (Mode() == kLoading) {
        const int32_t before = frameCounter;
        frameCounter = Next(frameCounter);
        // The version label appears once, in loading mode, in the update where the counter passes
        // the setup's threshold.
        if (setup && before == setup->framesBeforeVersionLabel && scriptLayer) ShowVersionLabel(scriptLayer, FontName());
    }
    const int32_t before = labelFadeCounter;
    labelFadeCounter = Next(labelFadeCounter);
    // Alpha rises by one every second update up to 32, so the label fades in over 64 updates.
    if (before % 2 == 0 && versionLabel && versionLabel->alpha < 32) versionLabel->AddAlpha(1);
}

bool GameFrame::StepState() {
    SoundManager* sound = setup ? setup->soundManager : nullptr;
    switch (state) {
        case State::NextSlide:
            NextSlide();
            return true;
        case State::FadeIn:
            // Reset so Hold counts the slide's duration from 0 once the fade ends.
            slideFrames = 0;
            if (!currentSlide) {
                state = State::Hold;
            } else if (currentSlide->alpha >= 32) {
                // The previous slide stays beneath the new one until the new one is fully opaque.
                if (slideIndex != 0 && previousSlide && scriptLayer) {
                    scriptLayer->DeleteSprite(previousSlide);
                    previousSlide = nullptr;
                }
                state = State::Hold;
            } else {
                currentSlide->AddAlpha(1);
            }
            return true;
        case State::Hold: {
            slideFrames = Next(slideFrames);
            const SlideEntry* slide = GetSlide(slideIndex);
            // With a duration of 3, Hold sees slideFrames 1, 2 and 3, and moves on in the third
            // update.
            if (slide && slideFrames < slide->duration) return true;
            // In loading mode the hold is followed by load step slideIndex, with or without a
            // label. slideIndex moves on below, so RunStep reads the step at slideIndex - 1.
            if (Mode() == kLoading && slideIndex < loadSteps.Count()) {
                state = loadSteps[slideIndex]->showLabel ? State::ShowLabel : State::HideLabel;
            } else if (slide && (slide->flags & kSlideFadeOut)) {
                slideFrames = 0;
                state = State::FadeOut;
            } else {
                state = State::NextSlide;
            }
            ++slideIndex;
            return true;
        }
        case State::FadeOut:
            slideFrames = 0;
            // Checked before the step, as the fade in is: one update shows the slide gone.
            if (!currentSlide || currentSlide->alpha == 0)
                state = State::NextSlide;
            else
                currentSlide->AddAlpha(-1);
            return true;
        case State::ShowLabel:
            // The label is shown only when none is up already.
            if (!loadingLabel && scriptLayer) ShowLoadingLabel(scriptLayer, FontName());
            state = State::RunStep;
            return true;
        case State::HideLabel:
            DeleteLoadingLabel();
            state = State::RunStep;
            return true;
        case State::RunStep:
            // False when the step left the screen; the label is then left alone, since its layer
            // is gone.
            if (slideIndex - 1 >= 0 && slideIndex - 1 < loadSteps.Count() && !RunLoadStep(loadSteps[slideIndex - 1]))
                return false;
            DeleteLoadingLabel();
            state = State::NextSlide;
            return true;
        case State::RunRemainingSteps:
            // With the slides used up in loading mode, every step not yet run goes in this one
            // update, each showing or hiding the label as it asks; then the switch follows.
            for (int32_t i = slideIndex; i < loadSteps.Count(); ++i) {
                const LoadStep* step = loadSteps[i];
                if (step->showLabel && !loadingLabel && scriptLayer) ShowLoadingLabel(scriptLayer, FontName());
                if (!step->showLabel) DeleteLoadingLabel();
                if (!RunLoadStep(step)) return false;
            }
            DeleteLoadingLabel();
            state = State::SwitchScreen;
            // False so Update does nothing more this update.
            return false;
        case State::SwitchScreen:
            // An unknown name changes nothing: the switch is tried again next update.
            if (setup && setup->application && setup->nextScreen)
                setup->application->ChangeScreen(setup->nextScreen, setup->nextScreenArgument);
            return false;
        case State::FadeMusic:
            slideFrames = Next(slideFrames);
            // Every second update sets the volume to (32 - fadeStep) / 32 of the saved level. Step
            // 0 keeps it full and step 32 silences it, and then 33 quits, after about 66 updates.
            if (slideFrames >= 2) {
                slideFrames = 0;
                if (sound)
                    sound->SetMusicVolume(static_cast<int32_t>(static_cast<int64_t>(32 - fadeStep) * savedMusicVolume / 32));
                ++fadeStep;
                if (fadeStep >= 33 || !sound) Quit();
            }
            return true;
        case State::Quit:
            return true;
    }
    return true;
}

void GameFrame::NextSlide() {
    const SlideEntry* slide = GetSlide(slideIndex);
    if (slide) {
        if (!scriptLayer) return;
        previousSlide = currentSlide;
        currentSlide = scriptLayer->CreateSprite(slide->spriteFile, 0, 0, 0, 0, SpriteFlags::ALPHA_LAYER, 0);
        // Every slide counts its updates from 0, faded in or not.
        slideFrames = 0;
        if (slide->flags & kSlideFadeIn) {
            // A fading slide starts fully transparent.
            currentSlide->SetAlpha(0);
            state = State::FadeIn;
        } else {
            state = State::Hold;
        }
        return;
    }
    // With no slides left, loading runs its remaining steps, while exit fades the music. Exit
    // quits at once when there is no sound manager or the music is already silent.
    if (Mode() == kLoading) {
        state = State::RunRemainingSteps;
        return;
    }
    SoundManager* sound = setup ? setup->soundManager : nullptr;
    // This is the full level that the fade scales down from.
    savedMusicVolume = sound ? sound->GetMusicVolume() : 0;
    if (!sound || savedMusicVolume == 0) {
        Quit();
        return;
    }
    fadeStep = 0;
    slideFrames = 0;
    state = State::FadeMusic;
}

bool GameFrame::RunLoadStep(const LoadStep* step) {
    if (!step->function) return true;
    // Two marker values stand for the script layer and the current slide, which exist only while
    // the screen runs, so they are resolved at call time; any other value passes through
    // unchanged.
    auto resolve = [this](intptr_t a) {
        if (a == kArgumentScriptLayer) return reinterpret_cast<intptr_t>(scriptLayer);
        if (a == kArgumentCurrentSlide) return reinterpret_cast<intptr_t>(currentSlide);
        return a;
    };
    step->function(resolve(step->argument1), resolve(step->argument2));
    // A step that switched screens left this one: its layers are gone.
    return view != nullptr;
}

void GameFrame::DeleteLoadingLabel() {
    if (!loadingLabel) return;
    if (scriptLayer) scriptLayer->DeleteSprite(loadingLabel);
    loadingLabel = nullptr;
}

void GameFrame::ShowVersionLabel(SpriteLayer* layer, const char16_t* fontName) {
    if (!layer) return;
    Font font;
    font.Load(fontName, 0);
    char narrow[32];
    // A long version is cut to fit the 32-byte buffer.
    std::snprintf(narrow, sizeof narrow, "V%s", kVersion);
    Sprite* label = font.RenderTextA(narrow, 1000, 0, 0, Font::kOutlineNone, Font::kAlignLeft, -1);
    if (!label) return;
    label->flags |= SpriteFlags::ALPHA_LAYER;
    label->alpha = 0;
    const int32_t w = display ? display->width : 0;
    const int32_t h = display ? display->height : 0;
    // Placed 5 pixels in from the bottom-right corner at alpha 0; Update fades it in. Without a
    // display, the position is measured from 0.
    layer->AddSprite(label, w - label->width - 5, h - label->height - 5, 1000, 0, 0, 0);
    versionLabel = label;
}

void GameFrame::ShowLoadingLabel(SpriteLayer* layer, const char16_t* fontName) {
    if (!layer) return;
    Font font;
    font.Load(fontName, 0);
    Sprite* label = font.RenderTextA("Loading...", 1000, 0, 0, Font::kOutlineNone, Font::kAlignLeft, -1);
    if (!label) return;
    label->flags |= SpriteFlags::ALPHA_LAYER;
    const int32_t w = display ? display->width : 0;
    // Placed 5 pixels in from the top-right corner.
    layer->AddSprite(label, w - label->width - 5, 5, 100, 0, 0, 0);
    loadingLabel = label;
}
