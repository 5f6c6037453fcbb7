/*
 * Tests Application's screen registry and ChangeScreen on the headless host. It covers lookup by
 * name regardless of case, Leave of the current screen before Enter of the next, and clocks set to
 * the switch time. It also covers a switch made from inside Enter, and Close. LoggingScreen
 * appends each Enter, Leave and destruction to calls. SetUp builds an application with Menu and
 * Race; TearDown deletes it and resets the global CurrentScreen.
 */
#include "engine/core/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/screens/screen.h"
#include "host/headless/headless.h"

namespace {

std::vector<std::string> calls;

class LoggingScreen : public Screen {
public:
    LoggingScreen(const char* n) : Screen(nullptr, n) {}
    ~LoggingScreen() override { calls.push_back(std::string("delete ") + name); }
    void Enter(int32_t argument) override {
        calls.push_back(std::string("enter ") + name + " " + std::to_string(argument));
        // bounceTo fires only once, because it is cleared before switching again. Advancing the
        // clock by 7 before the inner switch shows which switch set the deadlines.
        if (bounceTo) {
            const char* to = bounceTo;
            bounceTo = nullptr;
            host::headless::Advance(7);
            application->ChangeScreen(to, 0);
        }
    }
    void Leave() override { calls.push_back(std::string("leave ") + name); }
    const char* bounceTo = nullptr;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::headless::Reset();
        calls.clear();
        app = new Application();
        app->AddScreen(menu = new LoggingScreen("Menu"));
        app->AddScreen(race = new LoggingScreen("Race"));
    }
    void TearDown() override {
        delete app;
        CurrentScreen = nullptr;
    }
    Application* app;
    LoggingScreen* menu;
    LoggingScreen* race;
};

TEST_F(ApplicationTest, FindsScreensIgnoringCase) {
    EXPECT_EQ(app->FindScreen("menu"), menu);
    EXPECT_EQ(app->FindScreen("RACE"), race);
    // Only whole names match, so a prefix finds nothing.
    EXPECT_EQ(app->FindScreen("Men"), nullptr);
    EXPECT_EQ(menu->application, app);
}

TEST_F(ApplicationTest, UnknownNameChangesNothing) {
    ASSERT_EQ(app->ChangeScreen("menu", 3), 1);
    calls.clear();
    // An unknown name returns 0 and calls neither Leave nor Enter.
    EXPECT_EQ(app->ChangeScreen("gameframe", 0), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(CurrentScreen, menu);
}

TEST_F(ApplicationTest, SwitchLeavesEntersAndRestartsClocks) {
    host::headless::SetTime(5000);
    app->ChangeScreen("Menu", 1);
    app->ChangeScreen("Menu", 2);  // a switch to the running screen leaves and enters it again
    EXPECT_EQ(calls, (std::vector<std::string>{"enter Menu 1", "leave Menu", "enter Menu 2"}));
    // Both deadlines are the time of the switch, 5000.
    EXPECT_EQ(menu->updateDeadline, 5000u);
    EXPECT_EQ(menu->drawDeadline, 5000u);
    EXPECT_EQ(app->currentScreen, menu);
    EXPECT_EQ(CurrentScreen, menu);
}

TEST_F(ApplicationTest, NestedSwitchInsideEnter) {
    host::headless::SetTime(100);
    race->bounceTo = "Menu";
    app->ChangeScreen("Menu", 0);
    calls.clear();
    app->ChangeScreen("Race", 9);
    EXPECT_EQ(calls, (std::vector<std::string>{"leave Menu", "enter Race 9", "leave Race", "enter Menu 0"}));
    EXPECT_EQ(CurrentScreen, menu);
    // Both deadlines come from the end of the outer switch.
    EXPECT_EQ(menu->updateDeadline, 107u);
    EXPECT_EQ(menu->drawDeadline, 107u);
}

TEST_F(ApplicationTest, CloseWithoutCurrentScreenDeletesWithoutLeave) {
    app->Close();
    EXPECT_EQ(calls, (std::vector<std::string>{"delete Menu", "delete Race"}));
    // After Close the screens are gone, so a switch finds nothing and returns 0.
    EXPECT_EQ(app->ChangeScreen("Menu", 0), 0);
}

TEST_F(ApplicationTest, CloseLeavesCurrentThenDeletesInOrder) {
    app->ChangeScreen("Race", 0);
    calls.clear();
    app->Close();
    // Leave comes first, then the screens are deleted in the order they were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"leave Race", "delete Menu", "delete Race"}));
    EXPECT_EQ(CurrentScreen, nullptr);
}

}  // namespace
