/*
 * Tests the cut-scene scripts that ScriptScreen runs. Script text is parsed with the keyword table
 * into sections whose lines are keyed by frame. Each started section becomes an actor with its
 * keyframes sorted by frame, run as the actor's frame counter reaches them, one frame per Update.
 * The tests cover SET and BLEND on sprite properties, GOTO, and the START and END lines for
 * sections, files, animations, texts, sound and music. They also cover the guards against sections
 * that repeat themselves, the event queue, and what a failed load or Leave removes. The fixture's
 * Load, Ticks, Events and Actor drive a screen whose sprites go to its script layer.
 */
#include "engine/screens/cut_script.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/screens/script_test_support.h"

namespace {

using script_test::ScriptFixture;
using script_test::WriteProgramFile;
using script_test::WriteSprite;
using EventList = std::vector<std::string>;

// The table ends at an entry with a null name. It has 35 entries, every code lies in 1 to 36, and
// no code is 20.
TEST(CutScriptWords, TableHoldsTheThirtyFiveWords) {
    const IniKeyword* k = ScriptKeywords();
    int count = 0;
    for (; k[count].name; ++count) {
        EXPECT_NE(k[count].code, 20) << k[count].name;
        EXPECT_GE(k[count].code, 1);
        EXPECT_LE(k[count].code, 36);
    }
    EXPECT_EQ(count, 35);

    IniFile doc;
    doc.SetKeywordTable(ScriptKeywords());
    // With the table set, keywords in values read back as their codes. The last argument of GetInt
    // picks which value of the line is read.
    ASSERT_TRUE(doc.Parse("[MAIN]\n0 = SET, SLIDER2\n1 = INPUTOFF\n2 = GOTO, BGCOLOR, 3\n"));
    EXPECT_EQ(doc.GetInt(-1, "0", "MAIN", 0, 0), ScriptWord::SET);
    EXPECT_EQ(doc.GetInt(-1, "0", "MAIN", 0, 1), ScriptWord::SLIDER2);
    EXPECT_EQ(doc.GetInt(-1, "1", "MAIN", 0, 0), ScriptWord::INPUTOFF);
    EXPECT_EQ(doc.GetInt(-1, "2", "MAIN", 0, 1), ScriptWord::BGCOLOR);
}

TEST(CutScriptWords, FrameKeys) {
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"0", 0},          {"10", 10},           {" 7", 7},          {"-5", -5},         {"+3", 3}, {"abc", 0},
        {"12x", 12},       {"", 0},              {"2147483647", INT32_MAX},              {"99999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},              {"-99999999999", INT32_MIN},
    };
    // Leading spaces and a sign are accepted, and digits stop at the first other character. No
    // digits give 0, and values past the 32-bit range clamp to its ends.
    for (const auto& [key, frame] : cases) EXPECT_EQ(ParseFrameKey(key), frame) << key;
}

class CutScriptTest : public ScriptFixture {
protected:
    // Runs n ticks and returns, per tick, the events it posted.
    std::vector<EventList> EventsPerTick(int n) {
        std::vector<EventList> out;
        for (int i = 0; i < n; ++i) {
            screen->Update();
            out.push_back(Events());
        }
        return out;
    }
    // The ticks (from 1) in which each event came.
    std::vector<std::pair<int, std::string>> Timeline(int n) {
        std::vector<std::pair<int, std::string>> out;
        std::vector<EventList> ticks = EventsPerTick(n);
        for (size_t t = 0; t < ticks.size(); ++t)
            for (const std::string& e : ticks[t]) out.emplace_back(static_cast<int>(t) + 1, e);
        return out;
    }
};

TEST_F(CutScriptTest, LinesSortByFrameAndKeepTheirWrittenOrderWithinAFrame) {
    // "x" is not a number and so keys frame 0. Within frame 0 and within frame 10, the lines keep
    // the order they were written in.
    ASSERT_EQ(Load("[MAIN]\n"
                   "10 = SET, ALPHA, 0\n"
                   "0 = SET, POS, 1, 2, 3\n"
                   "10 = SET, ALPHA, 32\n"
                   "5 = INPUTON\n"
                   "x = KILLFOCUS\n"),
              1);
    ASSERT_EQ(screen->actors.Count(), 1);
    const ScriptActor* a = screen->actors[0];
    std::vector<std::pair<int32_t, int32_t>> lines;
    for (int32_t i = 0; i < a->keyframeCount; ++i) lines.emplace_back(a->keyframes[i].frame, a->keyframes[i].command);
    EXPECT_EQ(lines, (std::vector<std::pair<int32_t, int32_t>>{
                         {0, ScriptWord::SET}, {0, ScriptWord::KILLFOCUS}, {5, ScriptWord::INPUTON}, {10, ScriptWord::SET},
                         {10, ScriptWord::SET}}));
    EXPECT_EQ(a->keyframes[2].subcommand, 0);  // a line of one value
    // The two frame-10 lines are SET ALPHA 0 and then SET ALPHA 32, as their third values show.
    EXPECT_EQ(IniEntry::GetInt(a->keyframes[3].line, -1, 2), 0);
    EXPECT_EQ(IniEntry::GetInt(a->keyframes[4].line, -1, 2), 32);

    // The section is found ignoring case, and an unknown label gives an actor without lines.
    screen->StartScript("main");
    screen->StartScript("NOWHERE");
    EXPECT_EQ(screen->actors[1]->keyframeCount, 5);
    EXPECT_EQ(screen->actors[2]->keyframeCount, 0);

    // Tick 11 runs frame 10, where the later ALPHA 32 wins. Frame 5 has turned input on by then.
    Ticks(11);
    EXPECT_EQ(screen->actors[0]->alpha.Integer(), 32);
    EXPECT_EQ(screen->inputEnabled, 1);
}

TEST_F(CutScriptTest, AFrameWithManyLinesKeepsThemInOrder) {
    std::string text = "[MAIN]\n1 = SET, EVENT, \"later\"\n";
    EventList expected;
    for (int i = 0; i < 150; ++i) {
        // All 150 frame-0 lines run in the first tick in written order, even though they were
        // written after the frame-1 line. "later" waits for the second tick.
        text += "0 = SET, EVENT, \"E" + std::to_string(i) + "\"\n";
        expected.push_back("E" + std::to_string(i));
    }
    ASSERT_EQ(Load(text), 1);
    std::vector<EventList> ticks = EventsPerTick(2);
    EXPECT_EQ(ticks[0], expected);
    EXPECT_EQ(ticks[1], EventList{"later"});
}

struct FadeCase {
    int32_t from;
    int32_t to;
    int32_t frames;
    std::vector<int> alphas;  // the sprite's alpha after each tick
};

TEST_F(CutScriptTest, FadeGivesTheExactAlphaSequence) {
    std::vector<int> oneStep;
    for (int i = 1; i <= 32; ++i) oneStep.push_back(i);
    oneStep.push_back(32);
    // The actor's value moves by (to - from) / frames each tick, and the sprite gets it with the
    // fraction dropped. 0 to 32 over 3 gives 10, 21 and 31, because the step falls just short of
    // 32/3; the SET line, reached in the fourth tick, then makes it 32. 8 to 9 over 4 shows 8
    // until the quarter steps add up to 9.
    const std::vector<FadeCase> cases = {
        {0, 32, 32, oneStep},
        {0, 32, 3, {10, 21, 31, 32, 32}},
        {32, 0, 3, {21, 10, 0, 0, 0}},
        {8, 9, 4, {8, 8, 8, 9, 9}},
    };
    for (const FadeCase& c : cases) {
        ASSERT_EQ(Load("[MAIN]\n0 = SET, SPRITE, \"test/box.spr\"\n0 = BLEND, ALPHA, " + std::to_string(c.from) + "\n" +
                       std::to_string(c.frames) + " = SET, ALPHA, " + std::to_string(c.to) + "\n"),
                  1);
        std::vector<int> seen;
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            screen->Update();
            seen.push_back(screen->actors[0]->sprite->alpha);
        }
        EXPECT_EQ(seen, c.alphas) << c.from << " to " << c.to << " over " << c.frames;
    }
}

TEST_F(CutScriptTest, BlendedMoveReachesItsTargetOnTheFrameOfTheTargetLine) {
    ASSERT_EQ(Load("[MAIN]\n"
                   "0 = SET, SPRITE, \"test/box.spr\", \"BOX\"\n"
                   "0 = BLEND, POS, 0, 0, 0\n"
                   "10 = SET, POS, 100, -7, 20\n"),
              1);
    const Sprite* s = nullptr;
    // Frame 0 runs in the first tick and already takes one step, so x grows by 10 and z by 2 each
    // tick. The target line at frame 10 is reached in tick 11.
    for (int tick = 1; tick <= 10; ++tick) {
        screen->Update();
        s = Actor("BOX")->sprite;
        EXPECT_EQ(s->x, 10 * tick) << tick;
        EXPECT_EQ(s->z, 2 * tick) << tick;
    }
    // A negative distance truncates towards zero on the way and lands exactly on the SET line.
    EXPECT_EQ(s->y, -6);
    screen->Update();
    EXPECT_EQ(s->y, -7);
    EXPECT_EQ(s->x, 100);
}

TEST_F(CutScriptTest, BlendsChainFromLineToLineOfTheSameProperty) {
    ASSERT_EQ(Load("[MAIN]\n"
                   "0 = SET, SPRITE, \"test/box.spr\"\n"
                   "0 = BLEND, ZOOM, 1024\n"
                   "0 = BLEND, ROTATE, 0\n"
                   "2 = SET, ROTATE, 90\n"
                   "4 = BLEND, ZOOM, 2048\n"
                   "8 = SET, ZOOM, 1024\n"),
              1);
    std::vector<int32_t> zooms, rotations;
    for (int i = 0; i < 9; ++i) {
        screen->Update();
        const Sprite* s = screen->actors[0]->sprite;
        zooms.push_back(s->zoom);
        rotations.push_back(s->rotation);
    }
    // The BLEND at frame 4 is itself the target of the first zoom blend. 1024 to 2048 over 4
    // frames is 256 a tick, and from there the zoom blends back to 1024 by frame 8. Rotation goes
    // from 0 to 90 over 2 frames, 45 a tick, held with 16 fraction bits.
    EXPECT_EQ(zooms, (std::vector<int32_t>{1280, 1536, 1792, 2048, 1792, 1536, 1280, 1024, 1024}));
    EXPECT_EQ(rotations[0], 45 << 16);
    EXPECT_EQ(rotations[1], 90 << 16);
}

TEST_F(CutScriptTest, RelativeBlendStartsFromThePositionAndSetRelposMovesOnFromThere) {
    ASSERT_EQ(Load("[MAIN]\n"
                   "0 = SET, SPRITE, \"test/box.spr\"\n"
                   "0 = SET, POS, 5, 0, 0\n"
                   "1 = BLEND, RELPOS, 10, 0, 0\n"
                   "5 = SET, RELPOS, 20, 0, 0\n"),
              1);
    std::vector<int32_t> xs;
    for (int i = 0; i < 6; ++i) {
        screen->Update();
        xs.push_back(screen->actors[0]->sprite->x);
    }
    // The relative blend begins at the position plus 10, which is 15, and its SET RELPOS target
    // adds 20 to that, giving 35. Four steps of 5 therefore give 20 to 35. The SET RELPOS itself
    // then moves 20 on from 35 to 55.
    EXPECT_EQ(xs, (std::vector<int32_t>{5, 20, 25, 30, 35, 55}));
}

TEST_F(CutScriptTest, BlendWithoutALaterLineOfItsPropertyChangesNothing) {
    ASSERT_EQ(Load("[MAIN]\n"
                   "0 = SET, SPRITE, \"test/box.spr\"\n"
                   "0 = SET, ALPHA, 20\n"
                   "0 = BLEND, ALPHA, 0\n"
                   "0 = SET, ALPHA, 32\n"  // same frame: not a target
                   "5 = SET, ZOOM, 512\n"
                   "6 = BLEND, COLOR, 1\n"
                   "9 = SET, COLOR, 2\n"),
              1);
    Ticks(1);
    // The only later ALPHA line shares the blend's frame, so no blend is running after the first
    // tick. The last SET of frame 0 leaves alpha at 32.
    EXPECT_EQ(screen->actors[0]->alpha.framesLeft, 0);
    Ticks(10);
    EXPECT_EQ(screen->actors[0]->sprite->alpha, 32);
    EXPECT_EQ(screen->actors[0]->sprite->zoom, 512);
}

TEST_F(CutScriptTest, AutoZTakesZoomAndDepthFromY) {
    ASSERT_EQ(Load("[MAIN]\n0 = SET, SPRITE, \"test/box.spr\"\n0 = SET, POS, 7, 120, 3\n0 = SET, AUTOZ, 1\n"), 1);
    Ticks(1);
    const Sprite* s = screen->actors[0]->sprite;
    // With AUTOZ on, a y of 120 gives this sprite zoom 512 and depth 120, in both the sprite and
    // the actor.
    EXPECT_EQ(s->zoom, 512);
    EXPECT_EQ(s->z, 120);
    EXPECT_EQ(screen->actors[0]->z.Integer(), 120);
}

struct JumpCase {
    const char* name;
    const char* section;
    int ticks;
    std::vector<std::pair<int, std::string>> timeline;
    int32_t nextKeyframe;  // after the ticks
};

TEST_F(CutScriptTest, GotoSkipsTheFirstLineAfterItsTarget) {
    // A jump puts the actor at the target frame and skips the first line with a later frame.
    // Forward: the GOTO at frame 3 runs in tick 4 and lands on frame 5, so B at 10 is skipped and
    // C at 20 comes in tick 19. Past the end: nothing lies beyond frame 40, so the next line is
    // the second one, at frame 10, which never comes again. Back to 0: B is skipped, so only C
    // repeats, every third tick.
    const std::vector<JumpCase> cases = {
        {"forward",
         "0 = SET, EVENT, \"A\"\n3 = GOTO, 0, 5\n10 = SET, EVENT, \"B\"\n20 = SET, EVENT, \"C\"\n30 = SET, EVENT, \"D\"\n",
         40,
         {{1, "A"}, {19, "C"}, {29, "D"}},
         5},
        {"past the end goes back to the second line, which lies behind",
         "0 = SET, EVENT, \"A\"\n10 = SET, EVENT, \"B\"\n20 = SET, EVENT, \"C\"\n30 = GOTO, 0, 40\n",
         80,
         {{1, "A"}, {11, "B"}, {21, "C"}},
         1},
        {"a loop to 0 restarts after frame 0 without its first line",
         "0 = SET, EVENT, \"A\"\n1 = SET, EVENT, \"B\"\n2 = SET, EVENT, \"C\"\n3 = GOTO, 0, 0\n",
         10,
         {{1, "A"}, {2, "B"}, {3, "C"}, {6, "C"}, {9, "C"}},
         2},
    };
    for (const JumpCase& c : cases) {
        ASSERT_EQ(Load(std::string("[MAIN]\n") + c.section), 1);
        EXPECT_EQ(Timeline(c.ticks), c.timeline) << c.name;
        EXPECT_EQ(screen->actors[0]->nextKeyframe, c.nextKeyframe) << c.name;
    }
}

TEST_F(CutScriptTest, AJumpThatWouldRepeatForeverStopsTheActorForThatTick) {
    ASSERT_EQ(Load("[MAIN]\n0 = START, SCRIPT, \"LOOP\"\n0 = START, SCRIPT, \"AFTER\"\n"
                   "[LOOP]\n0 = SET, EVENT, \"A\"\n0 = SET, EVENT, \"X\"\n0 = GOTO, 0, 0\n"
                   "[AFTER]\n0 = SET, EVENT, \"Z\"\n1 = SET, EVENT, \"Z1\"\n"),
              1);
    // A, X and the jump all share frame 0. The jump skips A and repeats X once; the guard then
    // stops LOOP until the next tick, while AFTER still runs in the same tick. LOOP's frame keeps
    // counting and reaches 3 after three ticks.
    std::vector<EventList> ticks = EventsPerTick(3);
    EXPECT_EQ(ticks[0], (EventList{"A", "X", "X", "Z"}));
    EXPECT_EQ(ticks[1], EventList{"Z1"});
    EXPECT_EQ(ticks[2], EventList{});
    EXPECT_EQ(screen->actors[1]->frame, 3);
}

TEST_F(CutScriptTest, ASectionStartingItselfAtOnceWaitsForTheNextTick) {
    ASSERT_EQ(Load("[MAIN]\n0 = START, SCRIPT, \"A\"\n0 = START, SCRIPT, \"LATER\"\n"
                   "[A]\n0 = SET, EVENT, \"A\"\n0 = START, SCRIPT, \"a\"\n"
                   "[LATER]\n0 = SET, EVENT, \"L\"\n2 = START, SCRIPT, \"LATER\"\n"),
              1);
    // An A started by an A started in the same tick would do the same for ever: it begins in
    // the next tick. A section starting itself from a later frame runs the new one at once.
    std::vector<EventList> ticks = EventsPerTick(3);
    EXPECT_EQ(ticks[0], (EventList{"A", "L"}));
    EXPECT_EQ(ticks[1], (EventList{"A", "A"}));
    EXPECT_EQ(ticks[2], (EventList{"A", "L", "A"}));
    EXPECT_EQ(screen->actors.Count(), 9);
    EXPECT_EQ(screen->actors[8]->frame, 0);
}

TEST_F(CutScriptTest, ALongChainOfStartsTakesMemoryInProportionToItsLength) {
    // Sections that start each other all run in the first tick; the last one starts the first
    // again, which waits. What the loop guard keeps must not grow with the square of the chain.
    auto run = [this](int n) {
        std::string text = "[MAIN]\n0 = START, SCRIPT, \"S0\"\n";
        for (int i = 0; i < n; ++i)
            text += "[S" + std::to_string(i) + "]\n0 = START, SCRIPT, \"S" + std::to_string((i + 1) % n) + "\"\n";
        EXPECT_EQ(Load(text), 1);
        const int64_t before = host::headless::HeapBytesInUse();
        screen->Update();
        const int64_t bytes = host::headless::HeapBytesInUse() - before;
        // The actors are MAIN, the n sections and a second S0 that waits.
        EXPECT_EQ(screen->actors.Count(), n + 2);
        EXPECT_EQ(screen->actors[n]->frame, 1) << "the last of the chain ran in the tick";
        EXPECT_EQ(screen->actors[n + 1]->frame, 0) << "the repeated first one waits";
        return bytes;
    };
    const int64_t shorter = run(1500);
    const int64_t longer = run(3000);
    // Doubling the chain may take a little more than twice the bytes. A guard that grew with the
    // square of the chain would take about four times as many.
    EXPECT_LT(longer, shorter * 5 / 2) << shorter << " bytes for 1,500 sections, " << longer << " for 3,000";
}

// A screen that writes down the scripts it was told are at fault.
class FaultRecordingScreen : public ScriptScreen {
public:
    using ScriptScreen::ScriptScreen;
    // Paths and kinds of the faults in the order they were reported; kinds[i] goes with faults[i].
    std::vector<std::u16string> faults;
    std::vector<ScriptFault> kinds;

protected:
    void OnScriptFault(ScriptFault fault, const char16_t* path) override {
        kinds.push_back(fault);
        faults.push_back(path);
    }
};

// The fixture's screen is swapped for one that records faults. It is given a full view with a new
// sprite layer as its script layer, and the fixture's fonts.
TEST_F(CutScriptTest, ASectionThatKeepsStartingItselfIsHeldToItsLimitAndTheScriptNamed) {
    delete screen;
    FaultRecordingScreen* recording = new FaultRecordingScreen(display, "script");
    screen = recording;
    layer = new SpriteLayer();
    screen->CreateFullView()->AddLayer(layer, 100);
    screen->scriptLayer = layer;
    screen->fontLarge = large;
    screen->fontSmall = small;
    // GROW starts itself at its frame 0 and lives on: one more every tick. POST does the same but
    // ends at once, posting an event each tick. MAIN still starts sections later.
    ASSERT_EQ(Load("[MAIN]\n0 = START, SCRIPT, \"GROW\"\n0 = START, SCRIPT, \"POST\"\n"
                   "299 = START, SCRIPT, \"LATE\"\n"
                   "[GROW]\n0 = START, SCRIPT, \"GROW\"\n0 = SET, BUTTON, \"test/box.spr\", \"B\"\n"
                   "[POST]\n0 = START, SCRIPT, \"POST\"\n0 = SET, EVENT, \"P\"\n0 = FINISH\n"
                   "[LATE]\n0 = SET, EVENT, \"LATE\"\n"),
              1);
    // 300 ticks reach MAIN's frame 299, where LATE is started.
    Ticks(300);
    int32_t grow = 0;
    for (int32_t i = 0; i < screen->actors.Count(); ++i) grow += std::string(screen->actors[i]->label) == "GROW";
    // GROW stops at the per-section limit, and the layer's sprites stay within that limit as well.
    EXPECT_EQ(grow, ScriptScreen::kMaxActorsOfASection);
    EXPECT_LE(layer->sprites.Count(), ScriptScreen::kMaxActorsOfASection);
    ASSERT_FALSE(recording->faults.empty());
    // The fault is reported as a runaway and names the path of the loaded script, the fixture's
    // test/t.cut.
    EXPECT_EQ(recording->faults[0], u"test/t.cut");
    EXPECT_TRUE(recording->kinds[0] == ScriptScreen::ScriptFault::kRunaway);
    // The oldest events went; the newest, among them the late one, are there.
    ASSERT_EQ(screen->events.Count(), ScriptScreen::kMaxEvents);
    // LATE, posted in the last tick, is among the events kept.
    EXPECT_EQ(screen->TakeEvent("LATE"), 1);
}

TEST_F(CutScriptTest, SectionsStartedInATickRunTheirFirstFrameInIt) {
    ASSERT_EQ(Load("[MAIN]\n0 = START, SCRIPT, \"FIN\"\n0 = START, SCRIPT, \"NEXT\"\n0 = SET, EVENT, \"M\"\n"
                   "[FIN]\n0 = FINISH\n0 = SET, EVENT, \"never\"\n"
                   "[NEXT]\n0 = SET, EVENT, \"N0\"\n1 = SET, EVENT, \"N1\"\n"),
              1);
    screen->Update();
    // FIN's FINISH stops it before its event and removes its actor. NEXT, started in the same
    // tick, runs frame 0 at once and is at frame 1 afterwards.
    EXPECT_EQ(Events(), (EventList{"M", "N0"}));
    ASSERT_EQ(screen->actors.Count(), 2);
    EXPECT_STREQ(screen->actors[1]->label, "NEXT");
    EXPECT_EQ(screen->actors[1]->frame, 1);
    screen->Update();
    EXPECT_EQ(Events(), EventList{"N1"});
}

TEST_F(CutScriptTest, EndScriptRunsEveryRemainingActorOnce) {
    ASSERT_EQ(Load("[MAIN]\n0 = START, SCRIPT, \"A\"\n0 = START, SCRIPT, \"B\"\n0 = START, SCRIPT, \"SELF\"\n"
                   "0 = START, SCRIPT, \"C\"\n0 = START, SCRIPT, \"LATE\"\n"
                   "[A]\n0 = SET, EVENT, \"A\"\n"
                   "[B]\n0 = END, SCRIPT, \"a\"\n0 = END, SCRIPT, \"late\"\n0 = SET, EVENT, \"B\"\n"
                   "[SELF]\n0 = END, SCRIPT, \"self\"\n0 = SET, EVENT, \"never\"\n"
                   "[C]\n0 = SET, EVENT, \"C\"\n1 = SET, EVENT, \"C1\"\n"
                   "[LATE]\n0 = SET, EVENT, \"never\"\n"),
              1);
    screen->Update();
    // END SCRIPT matches labels regardless of case. A is ended after it ran, LATE is ended before
    // it ran, and SELF ends itself before its event. B and C remain beside MAIN, each having run
    // once.
    EXPECT_EQ(Events(), (EventList{"A", "B", "C"}));
    ASSERT_EQ(screen->actors.Count(), 3);
    EXPECT_STREQ(screen->actors[1]->label, "B");
    EXPECT_STREQ(screen->actors[2]->label, "C");
    EXPECT_EQ(screen->actors[1]->frame, 1);
    EXPECT_EQ(screen->actors[2]->frame, 1);
    screen->Update();
    EXPECT_EQ(Events(), EventList{"C1"});
}

TEST_F(CutScriptTest, EventsArriveInOrderAndAreTakenOneAtATime) {
    const std::string longName(100, 'L');
    ASSERT_EQ(Load("[MAIN]\n0 = SET, EVENT, \"STARTED\"\n0 = START, SCRIPT, \"S\"\n0 = SET, EVENT, \"STARTED\"\n"
                   "1 = SET, EVENT, \"" + longName + "\"\n"
                   "[S]\n0 = SET, EVENT, \"FROM_S\"\n"),
              1);
    Ticks(2);
    ASSERT_EQ(screen->events.Count(), 4);
    // S is started in MAIN's frame 0 but runs after all of MAIN's frame-0 lines, so FROM_S follows
    // both STARTED events.
    EXPECT_STREQ(screen->events[1], "STARTED");
    EXPECT_STREQ(screen->events[2], "FROM_S");
    // TakeEvent matches the whole name including case and removes one copy each time. The
    // 100-character name is kept whole, so its first 63 characters do not match.
    EXPECT_EQ(screen->TakeEvent("started"), 0);
    EXPECT_EQ(screen->TakeEvent("STARTED"), 1);
    EXPECT_EQ(screen->TakeEvent("STARTED"), 1);
    EXPECT_EQ(screen->TakeEvent("STARTED"), 0);
    EXPECT_EQ(screen->TakeEvent(longName.substr(0, 63).c_str()), 0);
    EXPECT_EQ(screen->TakeEvent(longName.c_str()), 1);
    EXPECT_EQ(Events(), EventList{"FROM_S"});
}

TEST_F(CutScriptTest, SpriteLinesLookBesideTheScriptAndNameTheElement) {
    // The sprite file is written next to pages/p.cut, where that script's "local.spr" finds it.
    WriteSprite("pages/local", 6, 6);
    const std::string longName(80, 'N');
    ASSERT_EQ(Load("[MAIN]\n0 = START, SCRIPT, \"MISSING\"\n0 = SET, SPRITE, \"local.spr\", \"" + longName + "\"\n"
                   "[MISSING]\n0 = SET, SPRITE, \"nowhere.spr\", \"GONE\"\n0 = START, ANIM, \"blink\"\n"
                   "0 = START, TEXT, \"AB\", -1, 3, 3\n0 = SET, POS, 50, 60, 0\n",
                   "pages/p.cut"),
              1);
    Ticks(2);
    ScriptActor* local = Actor(longName.c_str());
    ASSERT_NE(local, nullptr);
    ASSERT_NE(local->sprite, nullptr);
    EXPECT_EQ(local->sprite->width, 6);
    EXPECT_EQ(local->elementType, ScriptWord::SPRITE);
    // Labels are kept whole too, so only the full 80-character name finds the actor.
    EXPECT_EQ(Actor(longName.substr(0, 63).c_str()), nullptr);

    ScriptActor* gone = Actor("GONE");
    ASSERT_NE(gone, nullptr);
    // The missing sprite file leaves the actor without a sprite, yet its START TEXT still makes a
    // text sprite.
    EXPECT_EQ(gone->sprite, nullptr);
    ASSERT_NE(gone->textSprite, nullptr);
    EXPECT_EQ(gone->textSprite->x, 0);
    EXPECT_EQ(gone->textSprite->y, -100);
}

TEST_F(CutScriptTest, AnimationLinesDriveTheSprite) {
    ASSERT_EQ(Load("[MAIN]\n0 = SET, SPRITE, \"test/anim.spr\"\n1 = START, ANIM, \"blink\"\n6 = END, ANIM\n"), 1);
    std::vector<int32_t> frames;
    const Sprite* s = nullptr;
    for (int i = 0; i < 24; ++i) {
        screen->Update();
        s = screen->actors[0]->sprite;
        frames.push_back(s->frame);
    }
    // Each letter holds for one update beyond the first; the stop lets the loop end.
    EXPECT_EQ(frames[0], 0);
    // In ticks 2 to 6 the animation shows at least one frame other than 0.
    EXPECT_NE(std::vector<int32_t>(frames.begin() + 1, frames.begin() + 6), std::vector<int32_t>(5, 0));
    // After END ANIM the animation is -1, and the frame stays still through a further update.
    EXPECT_EQ(s->animation, -1);
    screen->Update();
    EXPECT_EQ(s->frame, frames.back());
}

struct ColourCase {
    const char* colour;
    bool translucent;
};

TEST_F(CutScriptTest, TextColourChoosesOpaqueOrAlphaFourteen) {
    // -1 and white, written as 0xFFFFFF or #FFFFFF, give an opaque text at alpha 32. Any other
    // colour, 0 and 255 included, gives ALPHA_LAYER and alpha 14.
    const std::vector<ColourCase> cases = {
        {"-1", false}, {"0xFFFFFF", false}, {"#FFFFFF", false}, {"255", true}, {"0x53728E", true}, {"0", true},
    };
    for (const ColourCase& c : cases) {
        ASSERT_EQ(Load(std::string("[MAIN]\n0 = SET, SPRITE, \"test/box.spr\"\n0 = START, TEXT, \"AB\", ") + c.colour + "\n"),
                  1);
        Ticks(1);
        const Sprite* t = screen->actors[0]->textSprite;
        ASSERT_NE(t, nullptr) << c.colour;
        EXPECT_EQ((t->flags & SpriteFlags::ALPHA_LAYER) != 0, c.translucent) << c.colour;
        EXPECT_EQ(t->alpha, c.translucent ? 14 : 32) << c.colour;
    }
    // Without a colour the text is opaque.
    ASSERT_EQ(Load("[MAIN]\n0 = SET, SPRITE, \"test/box.spr\"\n0 = START, TEXT, \"AB\"\n"), 1);
    Ticks(1);
    EXPECT_EQ(screen->actors[0]->textSprite->alpha, 32);
}

TEST_F(CutScriptTest, TextFollowsItsElementAtItsOffsetInTheRightFont) {
    ASSERT_EQ(Load("[MAIN]\n0 = SET, SPRITE, \"test/box.spr\", \"T\"\n0 = SET, POS, 100, 50, 4\n"
                   "0 = START, TEXT, \"AB\", -1, 4, 2\n"
                   "1 = START, TEXT2, \"AB\"\n"
                   "2 = END, TEXT\n"
                   "0 = START, SCRIPT, \"C\"\n"
                   "[C]\n0 = SET, CHECK, \"test/check.spr\", \"CHK\"\n0 = START, TEXT, \"A\"\n"),
              1);
    Ticks(1);
    ScriptActor* t = Actor("T");
    ASSERT_NE(t->textSprite, nullptr);
    // The text sits at the element's position plus the offsets 4 and 2, at depth 10000, in the
    // large font 6 pixels high. A CHECK element's text uses the small font, 4 pixels high.
    EXPECT_EQ(t->textSprite->x, 104);
    EXPECT_EQ(t->textSprite->y, 52);
    EXPECT_EQ(t->textSprite->z, 10000);
    EXPECT_EQ(t->textSprite->height, 6);  // the large font
    EXPECT_EQ(Actor("CHK")->textSprite->height, 4);  // checks write in the small font
    Ticks(1);
    // Offsets of 999 keep the earlier ones.
    EXPECT_EQ(t->textSprite->height, 4);
    EXPECT_EQ(t->textSprite->x, 104);
    Ticks(1);
    // END TEXT at frame 2 removes the text sprite.
    EXPECT_EQ(t->textSprite, nullptr);

    // Texts from the code: offsets kept, the colour rule, no length limit.
    const std::string longText(600, 'A');  // wider than the wrap width of either build
    // A text set from code keeps the element's offsets and follows the colour rule, so 255 gives
    // alpha 14.
    screen->SetObjectText("T", longText.c_str(), 255, nullptr);
    ASSERT_NE(t->textSprite, nullptr);
    EXPECT_EQ(t->textSprite->alpha, 14);
    EXPECT_GT(t->textSprite->height, 6);  // wrapped onto several lines
    // An unknown label changes nothing.
    screen->SetObjectText("NONE", "AB", -1, nullptr);
    Ticks(1);
    EXPECT_EQ(t->textSprite->x, 104);
}

TEST_F(CutScriptTest, StartFileEndsTheTickAndReplacesTheScript) {
    WriteProgramFile("test/two.cut", "[MAIN]\n0 = SET, EVENT, \"TWO\"\n");
    ASSERT_EQ(Load("[MAIN]\n0 = SET, SPRITE, \"test/box.spr\"\n0 = SET, EVENT, \"ONE\"\n0 = START, SCRIPT, \"B\"\n"
                   "0 = START, FILE, \"test/two.cut\"\n0 = SET, EVENT, \"never\"\n"
                   "[B]\n0 = SET, EVENT, \"never\"\n"),
              1);
    // START FILE loads the new file at once and ends the tick. The events posted so far, ONE among
    // them, are dropped, and neither B nor the line after START FILE runs. The new script has one
    // actor at frame 0 and no sprites, and it runs in the next tick.
    screen->Update();
    EXPECT_EQ(screen->IsScriptFile("test/two.cut"), 1);
    // The script file name is compared including case.
    EXPECT_EQ(screen->IsScriptFile("TEST/TWO.CUT"), 0);
    EXPECT_EQ(Events(), EventList{});
    ASSERT_EQ(screen->actors.Count(), 1);
    EXPECT_EQ(screen->actors[0]->frame, 0);
    EXPECT_EQ(layer->sprites.Count(), 0);
    screen->Update();
    EXPECT_EQ(Events(), EventList{"TWO"});
}

TEST_F(CutScriptTest, EndFilePostsTheCloseOnceAndEndsTheTick) {
    ASSERT_EQ(Load("[MAIN]\n0 = START, SCRIPT, \"B\"\n0 = END, FILE\n"
                   "[B]\n0 = SET, EVENT, \"B\"\n"),
              1);
    // Closes left over from loading are taken first, so only those of the update are counted.
    TakeCloses();
    screen->Update();
    // END FILE posts one close and ends the tick before B runs. In the next tick B runs and no
    // second close comes.
    EXPECT_EQ(TakeCloses(), 1);
    EXPECT_EQ(Events(), EventList{});
    screen->Update();
    EXPECT_EQ(TakeCloses(), 0);
    EXPECT_EQ(Events(), EventList{"B"});
}

TEST_F(CutScriptTest, SoundAndMusicLinesReachTheSoundManager) {
    WriteProgramFile("sounds/click.wav", "click");
    WriteProgramFile("music/title.xm", "title");
    const std::string script =
        "[MAIN]\n0 = START, SOUND, \"sounds/click.wav\"\n1 = START, SOUND, \"sounds/click.wav\", 128\n"
        "2 = START, MUSIC, \"music/title.xm\"\n3 = END, MUSIC\n4 = START, MUSIC, \"music/title.xm\", 128\n";
    // Without a sound manager the lines do nothing.
    ASSERT_EQ(Load(script), 1);
    // With no sound manager, the five ticks of sound and music lines do nothing.
    Ticks(5);

    script_test::RecordingBackend backend;
    SoundManager sound(backend);
    sound.Init(2, 256, 256);
    // The calls made by Init are cleared, so only the script's calls remain.
    backend.calls.clear();
    screen->scriptSoundManager = &sound;
    ASSERT_EQ(Load(script), 1);
    Ticks(5);
    // A sound without a volume plays at 255, and one given 128 plays at 128. MUSIC sets the song
    // volume before playing, and END MUSIC frees the song.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"PlaySound click", "Volume 0 255", "PlaySound click", "Volume 0 128",
                                                       "SongVolume title 255", "PlaySong title", "FreeSong title",
                                                       "SongVolume title 128", "PlaySong title"}));
    // The manager is a local, so the screen's pointer is cleared before the manager goes out of
    // scope.
    screen->scriptSoundManager = nullptr;
}

TEST_F(CutScriptTest, AFailedLoadLeavesNothingRunning) {
    ASSERT_EQ(Load("[MAIN]\n0 = SET, SPRITE, \"test/box.spr\"\n0 = SET, EVENT, \"E\"\n0 = INPUTON\n"), 1);
    GiveFocusSprites();
    Ticks(1);
    ASSERT_EQ(layer->sprites.Count(), 1);
    // A failed load removes the actors, their sprites, the focus button and input, but keeps the
    // events already posted.
    EXPECT_EQ(screen->LoadScript("test/missing.cut"), 0);
    EXPECT_EQ(screen->actors.Count(), 0);
    EXPECT_EQ(layer->sprites.Count(), 0);
    EXPECT_EQ(screen->focusSpriteButton, nullptr);
    EXPECT_EQ(screen->inputEnabled, 0);
    EXPECT_EQ(Events(), EventList{"E"});  // events go only with a successful load
    Ticks(3);
    EXPECT_EQ(Events(), EventList{});

    // No path loads test.cut from the program's folder.
    WriteProgramFile("test.cut", "[MAIN]\n0 = SET, EVENT, \"DEFAULT\"\n");
    EXPECT_EQ(screen->LoadScriptW(nullptr), 1);
    EXPECT_EQ(screen->IsScriptFile("test.cut"), 1);
    Ticks(1);
    EXPECT_EQ(Events(), EventList{"DEFAULT"});
}

TEST_F(CutScriptTest, NothingRunsBeforeTheFirstLoad) {
    // Before any load, a started section gets an actor that does not advance, and the current
    // script file is the empty name.
    screen->StartScript("MAIN");
    Ticks(2);
    EXPECT_EQ(screen->actors[0]->frame, 0);
    EXPECT_EQ(screen->IsScriptFile(""), 1);
}

TEST_F(CutScriptTest, LeaveDeletesActorsAndEvents) {
    ASSERT_EQ(Load("[MAIN]\n0 = SET, SPRITE, \"test/box.spr\"\n0 = SET, EVENT, \"E\"\n"), 1);
    Ticks(1);
    // Leave removes every actor, every event and every sprite of the script layer.
    screen->Leave();
    EXPECT_EQ(screen->actors.Count(), 0);
    EXPECT_EQ(screen->events.Count(), 0);
    EXPECT_EQ(layer->sprites.Count(), 0);
}

}  // namespace
