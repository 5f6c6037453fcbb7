/*
 * Drives a GameFrame screen update by update through its loading and exit sequences, checking when
 * slides fade, when load steps run, when labels appear, and when control passes to the next screen
 * or the program closes. The fixture builds an application holding a stub next screen and the
 * frame, and writes the slide bitmaps and a font. StartBlock then gives the frame its setup and
 * three slides, and each test calls StartLoading or StartExit and steps it with Run. Load steps
 * report through the global Steps recorder, whose update field Run sets before each Update, so
 * every recorded call carries the update it ran in. Renew replaces both screens when a test loops
 * over cases.
 */
#include "engine/screens/game_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/sound_manager.h"
#include "device/main_window.h"
#include "device/messages.h"
#include "tests/engine/screens/script_test_support.h"

namespace {

namespace headless = host::headless;
using script_test::EngineFixture;
using script_test::WriteFont;
using script_test::WriteProgramFile;

// The game's next screen: records when it is entered.
class StubScreen : public Screen {
public:
    // Its name is the one SetNextScreen asks for, so the frame can find it among the application's
    // screens when loading ends.
    explicit StubScreen(Display* d) : Screen(d, "Menu") {}
    // Each entry is the argument the frame passed on entering; StartBlock sets 7.
    void Enter(int32_t argument) override { entered.push_back(argument); }
    std::vector<int32_t> entered;
};

// One call of a load step: the update it ran in, the two arguments it got, and whether the loading
// label existed at that moment.
struct StepCall {
    int update;
    intptr_t argument1;
    intptr_t argument2;
    bool labelShown;
};

// Load steps are plain functions: they report here.
struct StepRecorder {
    // Pointed at the frame under test so RecordStep can look at its loading label; while null,
    // labelShown is always false.
    GameFrame* frame = nullptr;
    // Written by Run before each Update, so a step reports the update that called it.
    int update = 0;
    std::vector<StepCall> calls;
} Steps;

// The arguments are the values the step was registered with, or the pointers the frame puts in
// place of the kArgument constants, as the first test checks.
void RecordStep(intptr_t a, intptr_t b) {
    Steps.calls.push_back(StepCall{Steps.update, a, b, Steps.frame && Steps.frame->loadingLabel != nullptr});
}

#if VORN_LANDSCAPE
// Slides fill the display in either orientation, so the middle pixel the tick test reads is a
// slide's colour.
constexpr int32_t kFrameW = 320, kFrameH = 240;
#else
constexpr int32_t kFrameW = 240, kFrameH = 320;
#endif

void WriteSlide(const std::string& name, uint32_t rgb) {
    // The bitmap is a single 24-bit colour, and the .spr file is one line of text naming that
    // bitmap.
    WriteProgramFile(name + ".bmp", bmpwriter::Rgb24(kFrameW, kFrameH, std::vector<uint32_t>(kFrameW * kFrameH, rgb)));
    WriteProgramFile(name + ".spr", "bmp = \"" + name + ".bmp\"\n");
}

class GameFrameTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Cleared before the new frame exists so nothing from an earlier test is recorded, then
        // pointed at the new frame.
        Steps = StepRecorder{};
        app = new Application();
        menu = new StubScreen(display);
        frame = new GameFrame(display, "gameframe");
        Steps.frame = frame;
        app->AddScreen(menu);
        app->AddScreen(frame);
    }
    // Only the application is deleted here; the menu and frame added to it are not deleted one by
    // one.
    void DeleteScreens() override {
        delete app;
        Steps = StepRecorder{};
    }
    void WriteFixtures() override {
        // Pure blue, green and red, so each slide shows up as a distinct 16-bit pixel in the tick
        // test.
        WriteSlide("title/loading1", 0x0000FF);
        WriteSlide("load/load2", 0x00FF00);
        WriteSlide("title/exit", 0xFF0000);
        WriteFont("version", "V4.02Ldoaing", 5);
    }

    // The start block of the game: two loading slides and one exit slide of 40 updates, the
    // first-load step between the loading slides, the version label after 60 updates.
    GameFrameSetup* StartBlock(const char* next = "Menu", SoundManager* sound = nullptr) {
        // Allocated here and handed to the frame with SetSetup; the tests never delete it
        // themselves.
        GameFrameSetup* s = new GameFrameSetup();
        s->application = app;
        // Null leaves the exit with no music to fade, as the no-sound exit case checks.
        s->soundManager = sound;
        s->SetFontName(u"version");
        s->framesBeforeVersionLabel = 60;
        s->display = display;
        s->SetNextScreen(next);
        // Passed to the next screen's Enter, where StubScreen records it.
        s->nextScreenArgument = 7;
        frame->SetSetup(s);
        // These backslash paths and the slash paths of other tests both reach the files WriteSlide
        // wrote.
        frame->AddSlide(u"title\\loading1.spr", 40, GameFrame::kLoading, GameFrame::kSlideFadeIn);
        frame->AddSlide(u"load\\load2.spr", 40, GameFrame::kLoading, GameFrame::kSlideFadeIn);
        // Only the exit slide fades out as well as in; StartExit shows it, while StartLoading
        // shows the two loading slides.
        frame->AddSlide(u"title\\exit.spr", 40, GameFrame::kExit, GameFrame::kSlideFadeIn | GameFrame::kSlideFadeOut);
        return s;
    }

    // Runs updates while the frame is the current screen, at most n; the number run.
    int Run(int n) {
        int run = 0;
        // Stops early once the frame has handed over to another screen, so updates counts only the
        // updates the frame ran.
        while (run < n && CurrentScreen == frame) {
            // Numbered from 1 and counted across calls until Renew sets updates back to 0.
            Steps.update = ++updates;
            frame->Update();
            ++run;
        }
        return run;
    }
    // The update in which the menu was entered, running at most n.
    int RunUntilMenu(int n) {
        // Returns updates, the number of the last update run, which is the one that entered the
        // menu; returns -1 if n updates pass without that happening.
        for (int i = 0; i < n && CurrentScreen == frame; ++i) Run(1);
        return CurrentScreen == menu ? updates : -1;
    }
    // -1 when no slide is current, a value no real alpha takes.
    int32_t SlideAlpha() { return frame->currentSlide ? frame->currentSlide->alpha : -1; }
    // Fresh screens for the next case.
    void Renew() {
        // The old menu and frame pointers are replaced by new screens, and the update count
        // restarts at 0.
        app->Close();
        app->AddScreen(menu = new StubScreen(display));
        app->AddScreen(frame = new GameFrame(display, "gameframe"));
        Steps = StepRecorder{};
        Steps.frame = frame;
        updates = 0;
    }

    Application* app = nullptr;
    StubScreen* menu = nullptr;
    GameFrame* frame = nullptr;
    int updates = 0;
};

TEST_F(GameFrameTest, LoadingSlidesFadeInHoldRunTheStepAndSwitch) {
    StartBlock();
    frame->AddLoadStep(RecordStep, GameFrame::kArgumentScriptLayer, GameFrame::kArgumentCurrentSlide, 0);
    frame->StartLoading();
    ASSERT_EQ(CurrentScreen, frame);
    // Twenty, the milliseconds between updates that the tick test relies on.
    EXPECT_EQ(frame->updatePeriod, 20);

    Run(1);
    Sprite* first = frame->currentSlide;
    ASSERT_NE(first, nullptr);
    // The fade-in starts from alpha 0 in update 1 and rises by one per update, reaching 32 in
    // update 33.
    EXPECT_EQ(first->alpha, 0);
    EXPECT_NE(first->flags & SpriteFlags::ALPHA_LAYER, 0u);
    for (int u = 2; u <= 33; ++u) {
        Run(1);
        ASSERT_EQ(SlideAlpha(), u - 1) << u;
    }
    // The slide then holds; the step paired with it waits until update 76, the slide's last.
    Run(75 - 33);
    EXPECT_TRUE(Steps.calls.empty());
    Run(1);  // update 76
    ASSERT_EQ(Steps.calls.size(), 1u);
    EXPECT_EQ(Steps.calls[0].update, 76);
    // The kArgument constants are replaced by the frame's script layer and the slide current at
    // that moment.
    EXPECT_EQ(Steps.calls[0].argument1, reinterpret_cast<intptr_t>(frame->scriptLayer));
    EXPECT_EQ(Steps.calls[0].argument2, reinterpret_cast<intptr_t>(first));
    // The step was added with 0 as its last argument, so no loading label was shown.
    EXPECT_FALSE(Steps.calls[0].labelShown);

    Run(1);  // update 77: the second slide comes over the first
    EXPECT_NE(frame->currentSlide, first);
    EXPECT_EQ(frame->previousSlide, first);
    const int32_t sprites = frame->scriptLayer->sprites.Count();
    // Update 110 is 33 updates after the second slide began, the length of its fade-in, and by
    // then the first slide has left the script layer.
    Run(110 - 77);
    EXPECT_EQ(frame->scriptLayer->sprites.Count(), sprites - 1);  // the first goes once the second is whole
    EXPECT_EQ(frame->previousSlide, nullptr);

    // The second slide spans updates 77 to 152, just as the first spanned 1 to 76, and update 153
    // enters the menu.
    EXPECT_EQ(RunUntilMenu(100), 153);
    EXPECT_EQ(menu->entered, std::vector<int32_t>{7});
    EXPECT_EQ(Steps.calls.size(), 1u);
    EXPECT_EQ(frame->views.Count(), 0);  // leaving took the view, slides and labels along
    EXPECT_EQ(frame->scriptLayer, nullptr);
    EXPECT_EQ(TakeCloses(), 0);
}

TEST_F(GameFrameTest, TheVersionLabelShowsAfterSixtyUpdatesAndFadesIn) {
    StartBlock();
    frame->StartLoading();
    // After the 60 updates of framesBeforeVersionLabel the label is still absent; it appears in
    // update 61.
    Run(60);
    EXPECT_EQ(frame->versionLabel, nullptr);
    Run(1);
    Sprite* label = frame->versionLabel;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->alpha, 1);
    EXPECT_NE(label->flags & SpriteFlags::ALPHA_LAYER, 0u);
    // Bottom right, 5 pixels in from both edges, at depth 1000 above the slides.
    EXPECT_EQ(label->x, display->width - label->width - 5);
    EXPECT_EQ(label->y, display->height - label->height - 5);
    EXPECT_EQ(label->z, 1000);
    EXPECT_GT(label->width, 0);
    // The alpha rises by one every second update: 1 in update 61, 31 in updates 121 and 122, and
    // 32 in 123.
    Run(122 - 61);
    EXPECT_EQ(label->alpha, 31);
    Run(1);
    EXPECT_EQ(label->alpha, 32);
}

TEST_F(GameFrameTest, StepsPairWithSlidesAndTheRestRunAfterTheLast) {
    StartBlock();
    // The first step pairs with the first slide and the second with the second; the third has no
    // slide and runs after the last.
    frame->AddLoadStep(RecordStep, 1, 2, 0);
    frame->AddLoadStep(RecordStep, 3, 4, 1);
    frame->AddLoadStep(RecordStep, 5, 6, 1);
    frame->StartLoading();
    // Steps run at 76 and 152, the ends of the two slides; the third takes its label update 153
    // and runs in 154, and update 155 enters the menu.
    EXPECT_EQ(RunUntilMenu(400), 155);
    ASSERT_EQ(Steps.calls.size(), 3u);
    EXPECT_EQ(Steps.calls[0].update, 76);
    EXPECT_EQ(Steps.calls[1].update, 152);
    EXPECT_EQ(Steps.calls[2].update, 154);
    EXPECT_EQ(Steps.calls[1].argument1, 3);
    EXPECT_EQ(Steps.calls[1].argument2, 4);
    EXPECT_FALSE(Steps.calls[0].labelShown);
    // The label was up during both later steps, which were added with 1 as their last argument.
    EXPECT_TRUE(Steps.calls[1].labelShown);
    EXPECT_TRUE(Steps.calls[2].labelShown);
}

TEST_F(GameFrameTest, TheLoadingLabelShowsInTheUpdateBeforeItsStep) {
    StartBlock();
    frame->AddLoadStep(RecordStep, 0, 0, 1);
    frame->StartLoading();
    // Update 75, one before the step, brings the label: top right, 5 pixels in, at depth 100 and
    // at full alpha 32 at once.
    Run(74);
    EXPECT_EQ(frame->loadingLabel, nullptr);
    Run(1);
    Sprite* label = frame->loadingLabel;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, display->width - label->width - 5);
    EXPECT_EQ(label->y, 5);
    EXPECT_EQ(label->z, 100);
    EXPECT_EQ(label->alpha, 32);
    EXPECT_NE(label->flags & SpriteFlags::ALPHA_LAYER, 0u);
    Run(1);
    ASSERT_EQ(Steps.calls.size(), 1u);
    EXPECT_TRUE(Steps.calls[0].labelShown);
    // The label is gone again once its step has run.
    EXPECT_EQ(frame->loadingLabel, nullptr);
}

TEST_F(GameFrameTest, SlidesWithoutFadeCountTheirOwnDuration) {
    GameFrameSetup* s = new GameFrameSetup();
    s->application = app;
    s->SetFontName(u"version");
    s->framesBeforeVersionLabel = 60;
    s->SetNextScreen("Menu");
    frame->SetSetup(s);
    // Only the first slide fades in; the other two appear at once, and the last has duration 0.
    frame->AddSlide(u"title/loading1.spr", 3, GameFrame::kLoading, GameFrame::kSlideFadeIn);
    frame->AddSlide(u"load/load2.spr", 2, GameFrame::kLoading, 0);
    frame->AddSlide(u"title/exit.spr", 0, GameFrame::kLoading, 0);  // held one update
    frame->StartLoading();
    Run(37);
    // The second slide takes over at update 38.
    EXPECT_EQ(frame->slideIndex, 1);
    Run(1);
    EXPECT_EQ(SlideAlpha(), 32);  // shown at once with the alpha it was loaded with
    // 45 is counted from the start, since updates keeps counting across Run calls.
    EXPECT_EQ(RunUntilMenu(20), 45);
}

TEST_F(GameFrameTest, SlidesWithoutFadeStayBeneathTheNext) {
    GameFrameSetup* s = StartBlock();
    // No screen has this name.
    s->SetNextScreen("Nowhere");
    // StartBlock's slides are replaced by two without a fade.
    frame->loadingSlides.Clear();
    frame->AddSlide(u"title/loading1.spr", 2, GameFrame::kLoading, 0);
    frame->AddSlide(u"load/load2.spr", 2, GameFrame::kLoading, 0);
    frame->StartLoading();
    Run(10);
    // Without a fade-in, the earlier slide is not removed when the next one appears.
    EXPECT_EQ(frame->scriptLayer->sprites.Count(), 2);
    // An unknown next screen is tried again every update, the last slide still shown.
    EXPECT_EQ(frame->state, GameFrame::State::SwitchScreen);
    Run(50);
    EXPECT_EQ(CurrentScreen, frame);
    EXPECT_EQ(frame->state, GameFrame::State::SwitchScreen);
    EXPECT_EQ(frame->scriptLayer->sprites.Count(), 2);
    EXPECT_TRUE(menu->entered.empty());
}

// One run of the exit sequence: whether a SoundManager is passed, its music volume, the update in
// which the program closes, and the leading volumes expected.
struct ExitCase {
    const char* name;
    bool sound;
    int32_t volume;
    int quitUpdate;
    std::vector<int32_t> volumes;  // the volumes set, in order (first and last few)
};

TEST_F(GameFrameTest, ExitShowsTheSlideFadesTheMusicAndClosesOnce) {
    std::vector<int32_t> from256;
    // 256 down to 0 in steps of 8: 33 values, one for each even update from 110 to 174.
    for (int k = 0; k <= 32; ++k) from256.push_back(256 - 8 * k);
    const std::vector<ExitCase> cases = {
        {"volume 256", true, 256, 174, from256},
        {"volume 200", true, 200, 174, {200, 193, 187}},
        {"silent music", true, 0, 108, {}},
        {"no sound", false, 0, 108, {}},
    };
    for (const ExitCase& c : cases) {
        script_test::RecordingBackend backend;
        SoundManager sound(backend);
        sound.Init(2, c.volume, 256);
        StartBlock("Menu", c.sound ? &sound : nullptr);
        frame->StartExit();
        ASSERT_EQ(CurrentScreen, frame) << c.name;
        // Counting starts at the StartExit call, so the update numbers do not depend on earlier
        // cases, and TakeCloses drops any close counted before it.
        updates = 0;
        TakeCloses();
        std::vector<int32_t> volumes;
        int quit = -1;
        for (int u = 1; u <= 300; ++u) {
            Run(1);
            // The exit slide is whole at update 74 and faded out by 106; with silent or absent
            // music the close follows at 108.
            if (u == 74) {
                EXPECT_EQ(SlideAlpha(), 32) << c.name;
            }
            if (u == 106) {
                EXPECT_EQ(SlideAlpha(), 0) << c.name;
            }
            // Sampled on even updates from 110 to 174, and only when there is music to fade.
            if (u >= 110 && u % 2 == 0 && u <= 174 && c.sound && c.volume) volumes.push_back(sound.GetMusicVolume());
            const int closes = TakeCloses();
            if (closes) {
                // A second close within one run fails here.
                EXPECT_EQ(quit, -1) << c.name << " closes again at " << u;
                EXPECT_EQ(closes, 1) << c.name;
                quit = u;
            }
        }
        EXPECT_EQ(quit, c.quitUpdate) << c.name;
        ASSERT_GE(volumes.size(), c.volumes.size()) << c.name;
        EXPECT_EQ(std::vector<int32_t>(volumes.begin(), volumes.begin() + static_cast<long>(c.volumes.size())), c.volumes)
            << c.name;
        if (!volumes.empty()) {
            EXPECT_EQ(volumes.back(), 0) << c.name;
        }
        // Faded music ends at 0; without a fade the volume stays as Init set it.
        EXPECT_EQ(sound.GetMusicVolume(), c.volume && c.sound ? 0 : c.volume) << c.name;
        EXPECT_EQ(frame->versionLabel, nullptr) << c.name;
        EXPECT_TRUE(menu->entered.empty()) << c.name;
        Renew();
    }
}

TEST_F(GameFrameTest, EscapeEndsTheProgramInEitherMode) {
    for (bool exitMode : {false, true}) {
        StartBlock();
        frame->AddLoadStep(RecordStep, 0, 0, 0);
        // The same key checks run in loading mode and in exit mode.
        exitMode ? frame->StartExit() : frame->StartLoading();
        TakeCloses();
        Run(50);
        // Any other key, a key up of 27 and a pointer press are all handled, returning 1, but
        // close nothing.
        EXPECT_EQ(frame->OnKey(Screen::kKeyDown, 4, 32), 1);
        EXPECT_EQ(frame->OnKey(Screen::kKeyUp, 5, 27), 1);
        EXPECT_EQ(frame->OnPointer(Screen::kPointerDown, 10, 10), 1);
        EXPECT_EQ(TakeCloses(), 0);
        // Key down with 27 closes the program once; a second one and 300 more updates close
        // nothing again, and no step runs and no screen is entered.
        frame->OnKey(Screen::kKeyDown, 5, 27);
        EXPECT_EQ(TakeCloses(), 1);
        frame->OnKey(Screen::kKeyDown, 5, 27);
        Run(300);
        EXPECT_EQ(TakeCloses(), 0);
        EXPECT_TRUE(Steps.calls.empty());
        EXPECT_TRUE(menu->entered.empty());
        Renew();
    }
}

TEST_F(GameFrameTest, TheTickRunsItEveryTwentyMillisecondsAndDrawsTheSlides) {
    StartBlock();
    frame->AddLoadStep(RecordStep, 0, 0, 0);
    const uint32_t start = host::TickCount();
    frame->StartLoading();
    uint32_t enteredAt = 0;
    std::vector<uint16_t> shown;
    for (int t = 1; t <= 800 && !enteredAt; ++t) {
        // Time advances 5 ms per timer message, so four messages pass for each 20 ms update.
        headless::Advance(5);
        MainWndProc(0, host::kMsgTimer, TickTimer, 0);
        if (CurrentScreen == menu) enteredAt = host::TickCount() - start;
        // The first slide in full, the second in full.
        if (host::TickCount() - start == 1000 || host::TickCount() - start == 2800) {
            // At 1000 ms the blue first slide is past its fade, and at 2800 ms the green second
            // one is; as 16-bit pixels they read 0x001F and 0x07E0.
            std::vector<uint16_t> px = headless::Screen();
            shown.push_back(px[px.size() / 2]);
        }
    }
    // Update n runs at 20 (n - 1) + 5 ms after the switch to the frame.
    EXPECT_EQ(enteredAt, 20u * 152 + 5);
    EXPECT_EQ(shown, (std::vector<uint16_t>{0x001F, 0x07E0}));
    ASSERT_EQ(Steps.calls.size(), 1u);
}

}  // namespace
