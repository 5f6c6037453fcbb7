/*
 * Drives a ScriptScreen with pen and key input and checks its buttons, checks, sliders, focus
 * movement and hit-testing. Each test loads a script, usually the kWidgets page, through
 * ScriptFixture and often gives the screen its focus sprites. It then runs one update so the START
 * lines create the actors. Finally it feeds OnPointer and OnKey calls and inspects sprite frames,
 * widget values, penOnButton, focusIndex and the shown focus sprite.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/screens/game_key.h"
#include "tests/engine/screens/script_test_support.h"

namespace {

using script_test::ScriptFixture;
using script_test::WriteProgramFile;
using script_test::WriteSprite;

// MAIN 0, BUTTON1 1 (40x16 at 10,10), BUTTON2 2 (at 10,40), CHECK1 3 (16x16 at 100,10),
// SLIDER1 4 (110x8, 11 frames, at 20,100), PLAIN 5 (10x10 at 200,200).
const char* const kWidgets =
    "[MAIN]\n"
    "0 = START, SCRIPT, \"B1\"\n0 = START, SCRIPT, \"B2\"\n0 = START, SCRIPT, \"C1\"\n"
    "0 = START, SCRIPT, \"S1\"\n0 = START, SCRIPT, \"PLAIN\"\n0 = INPUTON\n"
    "[B1]\n0 = SET, BUTTON, \"test/button.spr\", \"BUTTON1\"\n0 = SET, POS, 10, 10, 0\n"
    "0 = SET, MOUSE, SCRIPT, \"ONB1\"\n"
    "[B2]\n0 = SET, BUTTON2, \"test/button.spr\", \"BUTTON2\"\n0 = SET, POS, 10, 40, 0\n"
    "0 = SET, MOUSE, FILE, \"test/page2.cut\"\n"
    "[C1]\n0 = SET, CHECK, \"test/check.spr\", \"CHECK1\"\n0 = SET, POS, 100, 10, 0\n"
    "[S1]\n0 = SET, SLIDER, \"test/slider.spr\", \"SLIDER1\"\n0 = SET, POS, 20, 100, 0\n"
    "[PLAIN]\n0 = SET, SPRITE, \"test/box.spr\", \"PLAIN\"\n0 = SET, POS, 200, 200, 0\n"
    "[ONB1]\n0 = SET, EVENT, \"CLICK1\"\n";

// The pointer message types passed to OnPointer: 4 is a press, 3 a move and 5 a lift.
constexpr int32_t kDown = 4, kMove = 3, kUp = 5;

class ScriptWidgetsTest : public ScriptFixture {
protected:
    void LoadWidgets(bool focusSprites = true, const std::string& extra = "") {
        // The ASSERT returns only from this helper, so callers that go on after a failed load hit
        // null actors.
        ASSERT_EQ(Load(kWidgets + extra), 1);
        // The focus sprites are given after the load, and the single tick then runs MAIN's START
        // lines so every widget actor exists.
        if (focusSprites) GiveFocusSprites();
        Ticks(1);
    }
    void Pen(int32_t type, int32_t x, int32_t y) { EXPECT_EQ(screen->OnPointer(type, x, y), 1); }
    void Key(int32_t key, int32_t type = Screen::kKeyDown) { EXPECT_EQ(screen->OnKey(type, key, 0), 1); }
    // For buttons, frame 0 is drawn released and frame 1 pressed.
    int32_t Frame(const char* name) { return Actor(name)->sprite->frame; }
};

struct PenCase {
    const char* name;
    bool inputOn;
    std::vector<std::vector<int32_t>> steps;  // {type, x, y}, or {0} to turn the input off
    int32_t frame, value, penOnButton;
};

// BUTTON1 covers 10..50 by 10..26. For "held", the press at 20,15 and the move to 30,20 both stay
// inside, so it shows frame 1 with value 1. Moving to 60,15 leaves the rectangle, so the frame
// drops to 0 while the value stays 1.
TEST_F(ScriptWidgetsTest, ButtonsFollowThePen) {
    const std::vector<PenCase> cases = {
        {"tap", true, {{kDown, 20, 15}, {kUp, 20, 15}}, 0, 0, 0},
        {"held", true, {{kDown, 20, 15}, {kMove, 30, 20}}, 1, 1, 1},
        {"dragged off and lifted elsewhere", true, {{kDown, 20, 15}, {kMove, 60, 15}, {kUp, 60, 15}}, 0, 1, 0},
        {"lifted elsewhere without a move", true, {{kDown, 20, 15}, {kUp, 200, 300}}, 1, 1, 1},
        {"lifted over a released button", true, {{kDown, 150, 300}, {kUp, 20, 15}}, 0, 0, 0},
        {"a later lift over it releases the value left",
         true,
         {{kDown, 20, 15}, {kMove, 60, 15}, {kUp, 60, 15}, {kDown, 150, 300}, {kUp, 20, 15}},
         0,
         0,
         0},
        {"input off: a down does nothing", false, {{kDown, 20, 15}}, 0, 0, 0},
        {"input off: a lift still releases", true, {{kDown, 20, 15}, {0}, {kUp, 20, 15}}, 0, 0, 0},
    };
    for (const PenCase& c : cases) {
        // Every case reloads the page, so no press or focus carries over from the previous case.
        LoadWidgets();
        if (!c.inputOn) screen->inputEnabled = 0;
        for (const std::vector<int32_t>& s : c.steps) {
            // A one-element step turns input off between two pen events.
            if (s.size() == 1)
                screen->inputEnabled = 0;
            else
                Pen(s[0], s[1], s[2]);
        }
        EXPECT_EQ(Frame("BUTTON1"), c.frame) << c.name;
        EXPECT_EQ(screen->GetWidgetValue("BUTTON1"), c.value) << c.name;
        EXPECT_EQ(screen->penOnButton, c.penOnButton) << c.name;
    }
}

TEST_F(ScriptWidgetsTest, APressedButtonTakesTheFocus) {
    LoadWidgets();
    Pen(kDown, 20, 15);
    EXPECT_EQ(screen->focusIndex, 1);
    ASSERT_EQ(screen->shownFocusSprite, screen->focusSpriteButton);
    // The focus sprite is placed on the script layer at the element's own position, above the
    // widgets at z 1000.
    EXPECT_EQ(screen->shownFocusSprite->layer, static_cast<SpriteContainer*>(layer));
    EXPECT_EQ(screen->shownFocusSprite->x, 10);
    EXPECT_EQ(screen->shownFocusSprite->y, 10);
    EXPECT_EQ(screen->shownFocusSprite->z, 1000);
    // The second kind of button keeps its press when the pen slides off.
    Pen(kUp, 20, 15);
    // The press at 20,45 lands in BUTTON2 (y 40..56). Taking the focus there takes BUTTON1's focus
    // sprite off the layer.
    Pen(kDown, 20, 45);
    EXPECT_EQ(screen->shownFocusSprite, screen->focusSpriteButton2);
    EXPECT_EQ(screen->focusSpriteButton->layer, nullptr);
    // The pen leaves BUTTON2, so penOnButton drops while frame 1 stays. A lift elsewhere keeps the
    // press; only a lift back over the button releases it.
    Pen(kMove, 100, 200);
    EXPECT_EQ(screen->penOnButton, 0);
    EXPECT_EQ(Frame("BUTTON2"), 1);
    Pen(kUp, 100, 200);
    EXPECT_EQ(Frame("BUTTON2"), 1);
    Pen(kUp, 20, 45);
    EXPECT_EQ(Frame("BUTTON2"), 0);
    EXPECT_EQ(screen->GetWidgetValue("BUTTON2"), 0);
}

struct HitCase {
    const char* name;
    int32_t x, y;
    bool hit;
};

TEST_F(ScriptWidgetsTest, ElementRectanglesIncludeBothEdgesAndCentreOnTheGrab) {
    // The appended CENTRE section is started by hand because MAIN does not start it.
    LoadWidgets(true, "[CENTRE]\n0 = SET, SPRITE, \"test/center.spr\", \"CENTRE\"\n0 = SET, POS, 200, 100, 0\n");
    screen->StartScript("CENTRE");
    Ticks(1);
    // Both edges count: BUTTON1 at 10,10 with 40x16 takes x 10 and 50 and y 10 and 26, but not 51
    // or 27. CENTRE is 20x10 with GRAB_CENTER at 200,100, so it covers 190..210 by 95..105. An
    // unknown name gives 0.
    const std::vector<HitCase> button = {
        {"BUTTON1", 10, 10, true},   {"BUTTON1", 50, 26, true},   {"BUTTON1", 51, 26, false},
        {"BUTTON1", 9, 10, false},   {"BUTTON1", 50, 27, false},  {"CENTRE", 190, 95, true},
        {"CENTRE", 210, 105, true},  {"CENTRE", 211, 105, false}, {"CENTRE", 189, 95, false},
        {"CENTRE", 200, 94, false},  {"NOBODY", 20, 15, false},
    };
    for (const HitCase& c : button)
        EXPECT_EQ(screen->IsPointOnObject(c.name, c.x, c.y), c.hit ? 1 : 0) << c.name << " " << c.x << "," << c.y;
}

TEST_F(ScriptWidgetsTest, UnnamedButtonsAreHitInTheirOwnRectangles) {
    ASSERT_EQ(Load("[MAIN]\n0 = START, SCRIPT, \"A\"\n0 = START, SCRIPT, \"B\"\n0 = INPUTON\n"
                   "[A]\n0 = SET, BUTTON, \"test/button.spr\"\n0 = SET, POS, 0, 0, 0\n"
                   "[B]\n0 = SET, BUTTON, \"test/button.spr\"\n0 = SET, POS, 0, 100, 0\n"),
              1);
    Ticks(1);
    // The actors are indexed in START order after MAIN at 0, so actors[2] is B at 0,100. The press
    // at 5,105 hits only B, although both buttons share one unnamed sprite file.
    Pen(kDown, 5, 105);
    EXPECT_EQ(screen->actors[1]->sprite->frame, 0);
    EXPECT_EQ(screen->actors[2]->sprite->frame, 1);
    Pen(kUp, 5, 105);
    EXPECT_EQ(screen->actors[2]->sprite->frame, 0);
    Pen(kDown, 5, 5);
    EXPECT_EQ(screen->actors[1]->sprite->frame, 1);
    EXPECT_EQ(screen->actors[2]->sprite->frame, 0);
}

TEST_F(ScriptWidgetsTest, ChecksToggleByPenAndByReturnOnTheFocusedOne) {
    ASSERT_EQ(Load("[MAIN]\n0 = START, SCRIPT, \"A\"\n0 = START, SCRIPT, \"B\"\n0 = INPUTON\n"
                   "[A]\n0 = SET, CHECK, \"test/check.spr\", \"C\"\n0 = SET, POS, 0, 0, 0\n"
                   "[B]\n0 = SET, CHECK, \"test/check.spr\", \"C\"\n0 = SET, POS, 0, 100, 0\n"),
              1);
    GiveFocusSprites();
    Ticks(1);
    ScriptActor* first = screen->actors[1];
    ScriptActor* second = screen->actors[2];
    // A pen press toggles the second check to 1 and moves the focus to it at index 2 with the
    // check's focus sprite.
    Pen(kDown, 8, 108);
    EXPECT_EQ(second->value, 1);
    EXPECT_EQ(second->sprite->frame, 1);
    EXPECT_EQ(screen->focusIndex, 2);
    EXPECT_EQ(screen->shownFocusSprite, screen->focusSpriteCheck);
    Pen(kUp, 8, 108);
    EXPECT_EQ(second->value, 1);  // lifting the pen leaves checks alone
    // Return on a key down toggles only the focused check, and the following key up changes
    // nothing.
    Key(kGameKeyReturn);
    EXPECT_EQ(second->value, 0);
    EXPECT_EQ(second->sprite->frame, 0);
    EXPECT_EQ(first->value, 0);
    Key(kGameKeyReturn, Screen::kKeyUp);
    EXPECT_EQ(second->value, 0);
    // By name the first bearing it answers.
    EXPECT_EQ(screen->ToggleCheckAtPoint("C", 8, 8), 1);
    // By name, only the first actor named C is tested. The point 8,108 lies in the second C, but
    // the call still gives -1.
    EXPECT_EQ(screen->ToggleCheckAtPoint("C", 8, 108), -1);
    EXPECT_EQ(first->sprite->frame, 1);
}

TEST_F(ScriptWidgetsTest, SlidersTakeThePenPositionAndStepByKeys) {
    LoadWidgets();
    EXPECT_EQ(ScriptScreen::WidgetFrameCount(Actor("SLIDER1")), 11);
    // With 11 positions over 110 pixels, each position spans 10 pixels. So x 75 (55 in) gives 5
    // and x 129 gives 10, and x 130 on the right edge is still inside and held at the last
    // position, 10.
    const std::vector<std::pair<int32_t, int32_t>> points = {{20, 0}, {20 + 55, 5}, {20 + 109, 10}, {20 + 110, 10}};
    for (const auto& [x, position] : points) {
        Pen(kDown, x, 104);
        EXPECT_EQ(screen->GetWidgetValue("SLIDER1"), position) << x;
        EXPECT_EQ(Frame("SLIDER1"), position) << x;
    }
    // At x 131 the point is outside the slider, so the call gives -1 and the slider keeps the
    // focus at index 4.
    EXPECT_EQ(screen->SetSliderFromPoint("SLIDER1", 131, 104), -1);
    EXPECT_EQ(screen->focusIndex, 4);

    // The keys clamp the value: Right at 10 stays 10, and twelve Lefts stop at 0.
    Key(kGameKeyRight);
    EXPECT_EQ(screen->GetWidgetValue("SLIDER1"), 10);
    for (int i = 0; i < 12; ++i) Key(kGameKeyLeft);
    EXPECT_EQ(screen->GetWidgetValue("SLIDER1"), 0);
    Key(kGameKeyRight);
    Key(kGameKeyRight);
    EXPECT_EQ(screen->GetWidgetValue("SLIDER1"), 2);
    EXPECT_EQ(Frame("SLIDER1"), 2);

    int32_t x = -1, y = -1;
    screen->SetWidgetValue("SLIDER1", 5);
    screen->GetSliderValuePoint("SLIDER1", &x, &y);
    // For position 5 the point is x 78, inside that position's 70..79 span, and y 103 on the
    // slider's rows 100..107.
    EXPECT_EQ(x, 20 + 10 * 6 - 2);
    EXPECT_EQ(y, 103);
    // Replayed as a pen press, the point selects the same position.
    Pen(kDown, x, y);
    EXPECT_EQ(screen->GetWidgetValue("SLIDER1"), 5);
    x = y = -1;
    // A sprite without frame height and an unknown name both leave the out values untouched.
    screen->GetSliderValuePoint2("PLAIN", &x, &y);  // a sprite without frame height
    screen->GetSliderValuePoint("NOBODY", &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
}

TEST_F(ScriptWidgetsTest, WidgetValuesByName) {
    LoadWidgets();
    EXPECT_EQ(screen->GetWidgetValue("NOBODY"), -1);
    // SetWidgetValue stores the value beyond the last frame without moving the frame.
    // SetWidgetFrame past the end resets the value to 0, and a frame in range becomes the value.
    screen->SetWidgetValue("SLIDER1", 20);
    EXPECT_EQ(screen->GetWidgetValue("SLIDER1"), 20);
    EXPECT_EQ(Frame("SLIDER1"), 0);
    screen->SetWidgetFrame("SLIDER1", 20);
    EXPECT_EQ(screen->GetWidgetValue("SLIDER1"), 0);
    screen->SetWidgetFrame("SLIDER1", 3);
    EXPECT_EQ(screen->GetWidgetValue("SLIDER1"), 3);
    // An unknown name is only required not to fail.
    screen->SetWidgetValue("NOBODY", 3);
}

TEST_F(ScriptWidgetsTest, FocusMovesOverWidgetsOnly) {
    // MAIN itself is a widget here, so index 0 can take the focus.
    std::string text = kWidgets;
    // Offset 7 is just past "[MAIN]\n", so MAIN itself becomes a button at index 0.
    text.insert(7, "0 = SET, BUTTON, \"test/button.spr\", \"MAINBUTTON\"\n0 = SET, POS, 0, 300, 0\n");
    ASSERT_EQ(Load(text), 1);
    GiveFocusSprites();
    Ticks(1);
    std::vector<int32_t> path;
    for (int i = 0; i < 6; ++i) {
        screen->FocusNext();
        path.push_back(screen->focusIndex);
    }
    // From no focus index 0 is not tried; past the last widget the search wraps through 0.
    EXPECT_EQ(path, (std::vector<int32_t>{1, 2, 3, 4, 0, 1}));
    path.clear();
    for (int i = 0; i < 3; ++i) {
        screen->FocusPrevious();
        path.push_back(screen->focusIndex);
    }
    EXPECT_EQ(path, (std::vector<int32_t>{0, 4, 3}));
    screen->HideFocus();
    EXPECT_EQ(screen->focusSpriteCheck->layer, nullptr);
    EXPECT_EQ(screen->shownFocusSprite, nullptr);
    // After HideFocus the previous search starts again from the last widget at 4, not from 3, so
    // the hide also clears the index.
    screen->FocusPrevious();
    EXPECT_EQ(screen->focusIndex, 4);

    // Keys move the focus while input is on.
    Key(kGameKeyDown);
    EXPECT_EQ(screen->focusIndex, 0);
    Key(kGameKeyUp);
    EXPECT_EQ(screen->focusIndex, 4);
    screen->inputEnabled = 0;
    Key(kGameKeyUp);
    EXPECT_EQ(screen->focusIndex, 4);

    EXPECT_EQ(screen->FocusObject("CHECK1"), 1);
    EXPECT_EQ(screen->focusIndex, 3);
    // Focusing a non-widget gives 0 and clears the focus; an unknown name gives -1, and an index
    // past the actors gives 0.
    EXPECT_EQ(screen->FocusObject("PLAIN"), 0);
    EXPECT_EQ(screen->focusIndex, -1);
    EXPECT_EQ(screen->FocusObject("NOBODY"), -1);
    EXPECT_EQ(screen->SetFocus(99), 0);
}

TEST_F(ScriptWidgetsTest, WithoutFocusSpritesTapsStillWork) {
    // Without focus sprites, presses still press buttons and toggle checks, but no focus is ever
    // taken.
    LoadWidgets(false);
    Pen(kDown, 20, 15);
    EXPECT_EQ(Frame("BUTTON1"), 1);
    Pen(kDown, 105, 15);
    EXPECT_EQ(screen->GetWidgetValue("CHECK1"), 1);
    EXPECT_EQ(screen->focusIndex, -1);
    screen->FocusNext();
    EXPECT_EQ(screen->focusIndex, -1);
}

TEST_F(ScriptWidgetsTest, KillFocusDeletesTheFocusSprites) {
    LoadWidgets(true, "[KILL]\n0 = KILLFOCUS\n0 = INPUTOFF\n");
    Pen(kDown, 105, 15);
    ASSERT_EQ(screen->focusIndex, 3);
    const int32_t before = layer->sprites.Count();
    screen->StartScript("KILL");
    Ticks(1);
    // Only the shown focus sprite was on the layer, so the layer loses exactly one sprite while
    // every slot is emptied.
    EXPECT_EQ(layer->sprites.Count(), before - 1);
    EXPECT_EQ(screen->focusSpriteButton, nullptr);
    EXPECT_EQ(screen->focusSpriteCheck, nullptr);
    EXPECT_EQ(screen->shownFocusSprite, nullptr);
    EXPECT_EQ(screen->focusIndex, 3) << "the element keeps the focus; only its sprite goes";
    EXPECT_EQ(screen->inputEnabled, 0);
}

TEST_F(ScriptWidgetsTest, TheFocusStaysWithItsElementWhenOthersEnd) {
    // The appended lines end B1 and then C1 after later updates, while the focus is on CHECK1.
    LoadWidgets(true, "[B1]\n2 = FINISH\n[C1]\n4 = FINISH\n");
    Pen(kDown, 105, 15);
    ASSERT_EQ(screen->focusIndex, 3);
    Ticks(2);
    // Once BUTTON1 is gone, CHECK1 moves from index 3 to 2 and the focus index follows it. When
    // CHECK1 itself ends, the focus and its sprite are cleared.
    EXPECT_EQ(screen->focusIndex, 2);
    EXPECT_STREQ(screen->actors[2]->objectName, "CHECK1");
    Ticks(2);
    EXPECT_EQ(screen->focusIndex, -1);
    EXPECT_EQ(screen->shownFocusSprite, nullptr);
    Key(kGameKeyReturn);  // nothing focused: nothing happens
}

TEST_F(ScriptWidgetsTest, TheDeepestElementUnderThePenWins) {
    ASSERT_EQ(Load("[MAIN]\n0 = START, SCRIPT, \"A\"\n0 = START, SCRIPT, \"B\"\n0 = START, SCRIPT, \"C\"\n"
                   "0 = START, SCRIPT, \"D\"\n"
                   "[A]\n0 = SET, SPRITE, \"test/box.spr\", \"A\"\n0 = SET, POS, 0, 0, 5\n"
                   "[B]\n0 = SET, SPRITE, \"test/box.spr\", \"B\"\n0 = SET, POS, 0, 0, 3\n"
                   "[C]\n0 = SET, SPRITE, \"test/box.spr\", \"C\"\n0 = SET, POS, 0, 0, 5\n"
                   "[D]\n0 = SET, SPRITE, \"test/box.spr\", \"D\"\n0 = SET, POS, 50, 50, -2\n"
                   "1 = SET, POS, 50, 50, -1\n"),
              1);
    Ticks(1);
    // A, B and C overlap at 0,0 with depths 5, 3 and 5. The highest depth wins, and a tie goes to
    // the later element, C. D at depth -2 is not found, and the next update's depth -1 makes it
    // hit.
    EXPECT_EQ(screen->ActorAtPoint(3, 3), Actor("C"));  // a tie goes to the later element
    EXPECT_EQ(screen->ActorAtPoint(55, 55), nullptr);
    EXPECT_EQ(screen->ActorAtPoint(30, 30), nullptr);
    Ticks(1);
    EXPECT_EQ(screen->ActorAtPoint(55, 55), Actor("D"));
}

TEST_F(ScriptWidgetsTest, TapsStartTheMouseScriptOrLoadTheMouseFile) {
    WriteProgramFile("test/page2.cut", "[MAIN]\n0 = SET, EVENT, \"PAGE2\"\n");
    LoadWidgets();
    // Each call answers only for its own kind of mouse action: BUTTON2 has a file and BUTTON1 a
    // section, so the crossed calls give 0.
    EXPECT_EQ(screen->RunMouseScript(20, 45), 0);  // BUTTON2 has a file, not a section
    EXPECT_EQ(screen->RunMouseFile(20, 15), 0);
    EXPECT_EQ(screen->RunMouseScript(20, 15), 1);
    Ticks(1);
    EXPECT_EQ(Events(), std::vector<std::string>{"CLICK1"});
    EXPECT_EQ(screen->RunMouseFile(20, 45), 1);
    EXPECT_EQ(screen->IsScriptFile("test/page2.cut"), 1);
    // Loading the new file removes the focus sprites, which is why GiveFocusSprites exists. A
    // point over no element gives 0.
    EXPECT_EQ(screen->focusSpriteButton, nullptr);
    Ticks(1);
    EXPECT_EQ(Events(), std::vector<std::string>{"PAGE2"});
    EXPECT_EQ(screen->RunMouseFile(300, 300), 0);
}

}  // namespace
