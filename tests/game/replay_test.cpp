// A recorded free race played back: the same keys at the same moments of a race whose random
// numbers are seeded from the headless clock must give the same result, kept in the repository.
// Any change to the simulation shows up here as a difference that has to be explained; after
// such a change, run the test with VORN_REPLAY_WRITE=1 to write the new result and review the
// diff before committing it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/race_hud_text.h"
#include "game/race_texts.h"
#include "game/ship.h"
#include "support/player.h"

namespace {

using namespace play;

// The keys of the recorded run, by milliseconds after the start signal.
struct KeyEvent {
    uint32_t at;
    uint32_t key;
    bool down;
};
constexpr KeyEvent kScript[] = {
    {1500, kVkRight, true},  {1900, kVkRight, false}, {4000, kVkApp1, true},   {4040, kVkApp1, false},
    {7000, kVkLeft, true},   {7600, kVkLeft, false},  {11000, kVkRight, true}, {11250, kVkRight, false},
    {16000, kVkLeft, true},  {16300, kVkLeft, false}, {22000, kVkApp1, true},  {22040, kVkApp1, false},
    {30000, kVkRight, true}, {30500, kVkRight, false},
};

std::string TimeText(int32_t t) {
    char text[kRaceTimeTextSize];
    race_hud_text::FormatTime(text, t);
    return text;
}

std::string MoneyText(int32_t amount) {
    char text[kMoneyTextSize];
    FormatMoney(amount, text);
    return text;
}

// The results table as the race ended.
std::string RaceResult() {
    const RaceScreen& r = *Race();
    const GameApp& g = *TheGame;
    std::ostringstream out;
    const char* track = g.trackInfo[g.currentTrack - 1].name;
    out << "free race, track " << g.currentTrack << " " << std::string(track, strnlen(track, sizeof g.trackInfo[0].name)) << ", " << r.raceLaps
        << " laps\n";
    for (int32_t place = 0; place < r.shipCount; ++place)
        for (int32_t i = 0; i < r.shipCount; ++i) {
            const Ship& s = *r.ships[i];
            if (!s.finished || s.finishPlace != place) continue;
            out << place + 1 << ". " << race_hud_text::RowName(r, i) << (i == r.playerIndex ? " (player)" : "") << " "
                << TimeText(s.raceTime) << "\n";
        }
    return out.str();
}

// The money and the record the save game keeps afterwards.
std::string SavedResult() {
    const SaveGame save;
    std::ostringstream out;
    out << "money " << MoneyText(save.ProfileAt(0).money) << "\n";
    out << "record track 1 " << TimeText(save.RecordTime(1)) << " " << save.RecordHolder(1) << "\n";
    return out.str();
}

// Beside this file (the tests run in the build folder, which a relative name is taken from).
// One result serves both variants: the turned frame changes what is drawn, not the race.
std::string ExpectedPath() {
    const std::filesystem::path here(__FILE__);
    return (here.parent_path() / "replay" / "free_race_track1.txt").string();
}

class Replay : public play::Player {};

TEST_F(Replay, AFreeRaceOnTrackOnePlayedBackGivesTheKeptResult) {
    NewPilotToMainMenu("REPLAY");
    ChooseModeTrackAndShip(1);
    Do("start the countdown", [] { Press(kVkUp); });
    WaitFor("racing", [] { return Race() && Race()->raceStarted; });
    Then("the recorded keys", [next = size_t{0}, start = uint32_t{0}]() mutable {
        const uint32_t now = host::TickCount();
        if (!start) start = now;
        for (; next < std::size(kScript) && now - start >= kScript[next].at; ++next) Hold(kScript[next].key, kScript[next].down);
        return next == std::size(kScript);
    });
    WaitFor("every ship finished", [] { return Race() && Race()->finishedCount == Race()->shipCount; });
    Wait(3000);
    std::string result;
    Do("note the results table and leave", [&result] {
        result = RaceResult();
        Press(kVkReturn);
    });
    WaitForPage("back on the track page", kPageTrackChoice);
    Do("note the money and the record", [&result] { result += SavedResult(); });
    EXPECT_EQ(Run(900000), 0);

    const std::string path = ExpectedPath();
    if (const char* write = std::getenv("VORN_REPLAY_WRITE"); write && *write == '1') {
        std::ofstream(path, std::ios::binary) << result;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing; VORN_REPLAY_WRITE=1 writes it";
    const std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(result, kept) << "the simulation changed; if that was meant, VORN_REPLAY_WRITE=1 writes the new result";
}

}  // namespace
