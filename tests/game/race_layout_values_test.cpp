// ui/layout_game.ini with values far outside the frame, one key at a time and all at once: the
// race starts, counts down, lists checkpoint passes, shows its result table and draws every frame
// inside the frame buffer. Under the sanitizers a write past the frame or an overflow ends the
// test; in every build the camera must stay inside the frame.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/render3d/camera.h"
#include "game/ship.h"
#include "tests/game/race_test_support.h"

namespace {

using race_test::RaceFixture;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The keys of a layout file, in order of first appearance.
std::vector<std::string> Keys(const std::string& ini) {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    const std::regex line(R"(^\s*(\w+)\s*=)", std::regex::multiline);
    for (auto m = std::sregex_iterator(ini.begin(), ini.end(), line); m != std::sregex_iterator(); ++m)
        if (seen.insert((*m)[1]).second) keys.push_back((*m)[1]);
    return keys;
}

// The file with every line of `key` (all keys when empty) set to `value`, in every section.
std::string WithValue(const std::string& ini, const std::string& key, int64_t value) {
    const std::regex line(R"(^(\s*)()" + (key.empty() ? std::string(R"(\w+)") : key) + R"()\s*=.*$)",
                          std::regex::multiline);
    return std::regex_replace(ini, line, "$1$2 = " + std::to_string(value));
}

class RaceLayoutValues : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        sample = ReadFile(ProgramFile("ui/layout_game.ini"));
    }

    // A race from the grid to the result table with the layout file as it is now.
    void RunRace(int32_t mode) {
        TheGame->raceMode = mode;
        EnterRace();
        ASSERT_TRUE(Racing());
        ASSERT_NE(race->camera, nullptr);
        const int32_t w = display->width, h = display->height;
        EXPECT_GE(race->camera->viewY0, 0);
        EXPECT_LE(race->camera->viewY1, h);
        EXPECT_LT(race->camera->viewY0, race->camera->viewY1);
        EXPECT_LE(race->camera->viewX1, w);
        Updates(1);
        RenderFrame();
        KeyUp(4);
        Updates(40);
        RenderFrame();
        Updates(40);
        RenderFrame();
        // Checkpoint passes of every ship, then the list is full and clears.
        for (int32_t n = 0; n <= 6; ++n) {
            race->checkpointListCount = n;
            race->ShowCheckpointEntry(n % race->shipCount);
        }
        RenderFrame();
        for (int32_t i = 0; i < race->shipCount; ++i) {
            race->ships[i]->finished = 1;
            race->ships[i]->raceTime = 3000 + 70 * i;
        }
        race->finishedCount = race->shipCount;
        race->ShowResults();
        for (int k = 0; k < 60; ++k) race->UpdateRaceMessages(k == 59);
        RenderFrame();
        TheGame->ChangeScreen("Menu", 0);
    }

    std::string sample;
};

// The value as a number, or relative to the frame's height.
enum Value : int64_t { kBelowFrame = -1, kAboveFrame = -2 };

class RaceLayoutKey : public RaceLayoutValues, public ::testing::WithParamInterface<int64_t> {};

TEST_P(RaceLayoutKey, EachKeyFarOutsideTheFrame) {
    const std::vector<std::string> keys = Keys(sample);
    ASSERT_GE(keys.size(), 50u);
    const int64_t h = display->height;
    const int64_t value = GetParam() == kBelowFrame ? h + 10 : GetParam() == kAboveFrame ? -h - 10 : GetParam();
    for (const std::string& key : keys) {
        SCOPED_TRACE(key + " = " + std::to_string(value));
        file_test::WriteProgramFile("ui/layout_game.ini", WithValue(sample, key, value));
        RunRace(kRaceFree);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, RaceLayoutKey,
                         ::testing::Values(int64_t{INT_MAX}, int64_t{INT_MIN}, int64_t{kBelowFrame}, int64_t{kAboveFrame}),
                         [](const auto& info) {
                             switch (info.param) {
                                 case INT_MAX: return std::string("Largest");
                                 case INT_MIN: return std::string("Smallest");
                                 case kBelowFrame: return std::string("BelowTheFrame");
                                 default: return std::string("AboveTheFrame");
                             }
                         });

TEST_F(RaceLayoutValues, EveryKeyAtOnceInEachRaceMode) {
    const int64_t h = display->height;
    for (const int64_t value : {int64_t{INT_MAX}, int64_t{INT_MIN}, h + 10, -h - 10, int64_t{0}}) {
        for (const int32_t mode : {kRaceFree, kRaceTimeTrial, kRaceCareer}) {
            SCOPED_TRACE("every key = " + std::to_string(value) + ", mode " + std::to_string(mode));
            file_test::WriteProgramFile("ui/layout_game.ini", WithValue(sample, "", value));
            RunRace(mode);
            if (HasFatalFailure()) return;
        }
    }
}

// The camera rows as a hostile file gives them: the view keeps to the frame.
TEST_F(RaceLayoutValues, CameraRowsAreClippedToTheFrame) {
    const int32_t h = display->height;
    struct Case {
        int64_t top, bottom;
        int32_t viewTop, viewBottom;
    } cases[] = {
        {45, int64_t{h} + 10, 45, h},
        {INT_MIN, h - 35, 0, h - 35},
        {-20, INT_MAX, 0, h},
        {h + 5, h + 50, 0, h},  // nothing left inside: the whole frame, as a file without rows
        {30, 30, 0, h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + ".." + std::to_string(c.bottom));
        file_test::WriteProgramFile("ui/layout_game.ini",
                                    WithValue(WithValue(sample, "CameraTop", c.top), "CameraBottom", c.bottom));
        EnterRace();
        ASSERT_TRUE(Racing());
        EXPECT_EQ(race->camera->viewY0, c.viewTop);
        EXPECT_EQ(race->camera->viewY1, c.viewBottom);
        Updates(1);
        RenderFrame();
        TheGame->ChangeScreen("Menu", 0);
    }
}

}  // namespace
