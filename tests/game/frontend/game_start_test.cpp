#include "game/game_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>
#include <string>

#include "engine/graphics2d/sprite.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "engine/screens/game_frame.h"
#include "engine/screens/screen.h"
#include "game/game_app.h"
#include "game/profile.h"
#include "game/random.h"
#include "host/headless/headless.h"
#include "device/globals.h"
#include "support/program.h"
#include "support/start_up_data.h"

namespace {

namespace hl = host::headless;
using testing_support::WriteDataFile;

std::string Q(std::initializer_list<std::string> values) {
    std::string out;
    for (const std::string& v : values) out += "\"" + v + "\" ";
    return out;
}

// A small data set: the slides and the font, and the tables the start-up reads.
void WriteGameData(const std::string& soundMode, const std::string& directStart) {
    testing_support::WriteStartUpData();
    WriteDataFile("race/setup.txt", Q({soundMode, directStart, "0", "0", "1.0", "1.0", "0", "0", "2", "1500", "3", "1",
                                       "0", "1", "-7.0", "-5.0", "0", "0.9", "0.5", "0.6", "0.6", "0", "0.8"}));
    std::string career;
    for (int i = 1; i <= 60; ++i) career += "\"" + std::to_string(i) + "\" ";
    WriteDataFile("race/career.txt", career);
    std::string ships;
    for (int n = 1; n <= 6; ++n) ships += Q({"Hull " + std::to_string(n), "30.0", "0.5", "0.8", "8.0", "1", "2", "3"});
    WriteDataFile("race/shipdata.txt", ships);
    std::string names;
    for (int i = 0; i < 30; ++i) names += "\"Pilot " + std::to_string(i) + "\" ";
    WriteDataFile("race/names.txt", names);
    std::string sounds = Q({"1", "title.xm", "1", "menumov.wav", "c1", "c2", "c3", "c4", "c5", "c6"});
    for (int t = 1; t <= 24; ++t) sounds += "\"track" + std::to_string(t) + ".wav\" ";
    WriteDataFile("race/sounds.txt", sounds);
}

bool IsFolder(const std::string& relative) {
    struct stat st;
    return stat((hl::ProgramFolderPath() + relative).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const char* ScreenName() { return CurrentScreen ? CurrentScreen->name : ""; }

class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override { AppSuspended = 0; }
    void TearDown() override {
        AppSuspended = 0;
        CurrentScreen = nullptr;
    }
    static std::vector<char> SaveBytes() {
        std::ifstream f(hl::ProgramFolderPath() + "savegame.vrn", std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    }
    // The program on fresh data; at 6 s the save as it stands goes to `saved`, a folder with a
    // file in it takes the temporary name (so the next save fails), `stop` runs and a save is
    // asked for. Returns the program's exit code.
    int RunWithASaveFailingAt6s(std::vector<char>& saved, const std::function<void()>& stop) {
        hl::Reset();
        WriteGameData("0", "0");
        hl::At(6000, [&] {
            saved = SaveBytes();
            mkdir((hl::ProgramFolderPath() + "savegame.vrn.tmp").c_str(), 0755);
            std::ofstream(hl::ProgramFolderPath() + "savegame.vrn.tmp/kept").put('\n');
            stop();
            TheGame->saveNeeded = 1;
            TheGame->WriteSaveGame();
        });
        hl::CloseAt(60000);  // only if the stop were lost
        return testing_support::RunProgram();
    }
    // Calls fn every 5 ms of virtual time from `from` to `to`.
    static void Every5ms(uint32_t from, uint32_t to, const std::function<void(uint32_t)>& fn) {
        for (uint32_t t = from; t <= to; t += 5) hl::At(t, [fn, t] { fn(t); });
    }
};

TEST_F(GameStartTest, SlidesThenTheFirstLoadThenTheMenuAndAFullTeardown) {
    hl::Reset();
    WriteGameData("2", "0");
    uint32_t frameEntered = 0, menuEntered = 0, loaded = 0;
    bool loadingSlideShown = false;
    Every5ms(1000, 6000, [&](uint32_t t) {
        if (!TheGame) return;
        if (!frameEntered && CurrentScreen == TheGameFrame) frameEntered = t;
        if (!loaded && TheModelInstanceTable) {
            loaded = t;
            EXPECT_EQ(TheGame->announcerOn, 1);
            TheGame->announcerOn = 7;  // a second first-load step would set it again
        }
        if (!menuEntered && std::string(ScreenName()) == "Menu") menuEntered = t;
        if (TheGameFrame && TheGameFrame->currentSlide && TheGameFrame->currentSlide->alpha == 32 && !loaded) {
            const uint16_t blue = 0x001F;
            loadingSlideShown = hl::Screen()[hl::Screen().size() / 2] == blue;
        }
    });
    bool checked = false;
    hl::At(6100, [&] {
        checked = true;
        GameApp& g = *TheGame;
        EXPECT_STREQ(ScreenName(), "Menu");
        EXPECT_EQ(g.announcerOn, 7);
        EXPECT_EQ(g.menuPage, 0);
        EXPECT_EQ(g.currentShip, 1);
        EXPECT_EQ(g.careerTrack, 1);
        EXPECT_EQ(g.skill, 1);
        EXPECT_EQ(g.steeringPad, 1);
        EXPECT_EQ(g.mainMenuButton, 1);
        EXPECT_STREQ(g.shipData[5].name, "Hull 6");
        EXPECT_EQ(g.trackCareer[0].entryFee, 1);
        EXPECT_STREQ(g.pilotNames[29], "Pilot 29");
        EXPECT_STREQ(g.descriptions[29], "Absolute winner. \nA real man's ship.");
        EXPECT_STREQ(g.trackSoundNames[23], "track24.wav");
        EXPECT_EQ(g.profiles[0].money, 1500);
        EXPECT_EQ(g.profiles[3].year, 3);
        ASSERT_NE(g.soundManager, nullptr);
        EXPECT_EQ(TheGameFrame->setup->soundManager, g.soundManager);
        EXPECT_NE(TheTextureCache, nullptr);
        for (const char* f : {"timetrial", "timetrial/Login_1", "timetrial/Login_4"}) EXPECT_TRUE(IsFolder(f)) << f;
#if VORN_LANDSCAPE
        EXPECT_EQ(ProfileSlotCount, 3);
        EXPECT_EQ(RecordsPageCount, 4);
#else
        EXPECT_EQ(ProfileSlotCount, 4);
        EXPECT_EQ(RecordsPageCount, 2);
#endif
    });
    hl::CloseAt(6200);
    EXPECT_EQ(testing_support::RunProgram(), 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(hl::Boxes().empty());
    EXPECT_TRUE(loadingSlideShown);
    ASSERT_NE(frameEntered, 0u);
    // The first-load step runs after the first slide's 33 fade and 40 held updates of 20 ms;
    // the menu comes after the second slide, 153 updates after the start.
    EXPECT_EQ((loaded - frameEntered) / 20, 75u);
    EXPECT_EQ((menuEntered - frameEntered) / 20, 152u);

    EXPECT_EQ(TheGame, nullptr);
    EXPECT_EQ(TheDisplay, nullptr);
    EXPECT_EQ(TheGameFrame, nullptr);
    EXPECT_EQ(TheModelInstanceTable, nullptr);
    EXPECT_EQ(TheTextureCache, nullptr);
}

TEST_F(GameStartTest, ADirectStartPresetsTheProfileAndStillComesUpInTheMenu) {
    for (const char* track : {"7", "0", "31"}) {
        hl::Reset();
        WriteGameData("0", track);
        bool checked = false;
        hl::At(5000, [&] {
            checked = true;
            GameApp& g = *TheGame;
            const Profile& p = g.profiles[0];
            const bool direct = std::string(track) == "7";
            EXPECT_STREQ(ScreenName(), "Menu") << track;
            EXPECT_EQ(g.menuPage, 0) << track;
            EXPECT_EQ(g.currentTrack, 1) << track;  // the first-load step reset the game's own
            EXPECT_EQ(p.freeRaceTrack, direct ? 7 : 1) << track;
            EXPECT_EQ(p.careerTrack, direct ? 7 : 1) << track;
            EXPECT_EQ(p.freeRaceShip, direct ? 4 : 1) << track;
            EXPECT_EQ(p.careerShip, direct ? 4 : 1) << track;
            EXPECT_EQ(p.cockpitView, direct ? 1 : 0) << track;
            EXPECT_EQ(g.soundManager, nullptr);
            // The presets last through a save: the reset selections are not the profile's.
            g.WriteSaveGame();
            std::ifstream in(hl::ProgramFolderPath() + "savegame.vrn", std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            ASSERT_EQ(bytes.size(), 1880u);
            EXPECT_EQ(save_bytes::GetInt(&bytes[182]), direct ? 7 : 1) << track;
        });
        hl::CloseAt(5100);
        EXPECT_EQ(testing_support::RunProgram(), 0);
        EXPECT_TRUE(checked);
        EXPECT_TRUE(hl::Boxes().empty());
    }
}

TEST_F(GameStartTest, TheLogosOfANewSaveGameDrawFromTheUnseededSource) {
    hl::Reset();
    WriteGameData("0", "0");
    SeedRandom(1);
    int32_t expected[kTrackCount];
    for (int32_t& logo : expected) logo = 1 + Random() % 5;
    SeedRandom(1);
    bool checked = false;
    hl::At(2000, [&] {
        checked = true;
        for (int t = 0; t < kTrackCount; ++t) EXPECT_EQ(TheGame->recordLogos[t], expected[t]) << t;
    });
    hl::CloseAt(2100);
    EXPECT_EQ(testing_support::RunProgram(), 0);
    EXPECT_TRUE(checked);
}

// The save is written on entering the pilots page and on every later save; when it cannot be
// written the player is told once, in the program's box.
TEST_F(GameStartTest, ASaveThatCannotBeWrittenIsToldOnce) {
    hl::Reset();
    WriteGameData("0", "0");
    // A folder with a file in it holds the temporary name; an empty one would be taken away.
    mkdir((hl::ProgramFolderPath() + "savegame.vrn.tmp").c_str(), 0755);
    std::ofstream(hl::ProgramFolderPath() + "savegame.vrn.tmp/kept").put('\n');
    size_t boxesAtMenu = 99;
    hl::At(6000, [&] {
        EXPECT_STREQ(ScreenName(), "Menu");
        boxesAtMenu = hl::Boxes().size();
        TheGame->saveNeeded = 1;
        TheGame->WriteSaveGame();
        EXPECT_EQ(TheGame->saveNeeded, 1);
    });
    hl::CloseAt(6100);
    EXPECT_EQ(testing_support::RunProgram(), 0);
    EXPECT_EQ(boxesAtMenu, 1u);
    ASSERT_EQ(hl::Boxes().size(), 1u);
    EXPECT_EQ(hl::Boxes()[0].title, u"Vorn Vivaviraz");
    EXPECT_NE(hl::Boxes()[0].owner, 0u);
    EXPECT_NE(hl::Boxes()[0].text.find(u"savegame.vrn\nthe game cannot be saved."), std::u16string::npos);
    EXPECT_NE(hl::DebugLog().find("Cannot write the save game "), std::string::npos);
}

// kill or Ctrl+C while that notice is up: the notice goes and the program ends as its close does,
// at once, with the save that was written before in place.
TEST_F(GameStartTest, AStopWhileTheSaveNoticeIsUpEndsTheProgramAsItsCloseDoes) {
    std::vector<char> saved;
    EXPECT_EQ(RunWithASaveFailingAt6s(saved, [] { hl::WhileBoxShown([] { hl::RequestStop(); }); }), 0);
    EXPECT_LT(host::TickCount(), 6100u);
    ASSERT_EQ(hl::Boxes().size(), 1u);
    EXPECT_NE(hl::Boxes()[0].text.find(u"the game cannot be saved."), std::u16string::npos);
    EXPECT_TRUE(hl::Exits().empty());  // ended by the close, not by a report
    EXPECT_FALSE(hl::WindowExists());
    EXPECT_EQ(TheGame, nullptr);
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(SaveBytes(), saved);
}

// A stop already asked when that notice comes (the close's own save fails, or the stop came in
// the same moment): no box is shown at all, the notice's text goes to the error output, and the
// program ends as the stop asks.
TEST_F(GameStartTest, ANoticeAskedWhileAStopIsPendingShowsNoBox) {
    std::vector<char> saved;
    EXPECT_EQ(RunWithASaveFailingAt6s(saved, [] { hl::RequestStop(); }), 0);
    EXPECT_LT(host::TickCount(), 6100u);
    EXPECT_TRUE(hl::Boxes().empty());
    EXPECT_NE(hl::ErrorOutput().find(u"Vorn Vivaviraz: Failed to write file:\n"), std::u16string::npos);
    EXPECT_NE(hl::ErrorOutput().find(u"the game cannot be saved."), std::u16string::npos);
    EXPECT_TRUE(hl::Exits().empty());  // ended by the close, not by a report
    EXPECT_FALSE(hl::WindowExists());
    EXPECT_EQ(TheGame, nullptr);
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(SaveBytes(), saved);
}

}  // namespace
