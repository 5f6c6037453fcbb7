// The program closed during a race, by its window or by a stop from outside: with the results
// card up, the save game and the ghost files hold what leaving the card would have left there;
// before the player's finish the save is what it was before the race.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/random.h"
#include "game/ship.h"
#include "support/player.h"

namespace {

using namespace play;

enum class End { kLeaveTheCard, kCloseTheWindow, kStopRequest };

const char* Told(End end) { return end == End::kStopRequest ? "a stop request" : "the window closed"; }

// The main menu's buttons of the race modes.
enum Mode : int32_t { kFreeRace = 1, kTimeTrial = 2, kCareer = 3 };

struct Outcome {
    std::vector<uint8_t> beforeRace;  // the save as the race was built
    std::vector<uint8_t> atEnd;       // the save once the program has ended
    std::vector<uint8_t> ghosts;      // the pilot's ghost files, name and bytes, once it has ended
    int32_t fee = 0, rent = 0, prize = 0;
};

class RaceClosedTest : public Player {
protected:
    // A new pilot's first race of a mode, won at once, ended as `end` says on the results card
    // or, when not `onCard`, while the ships still race.
    Outcome RaceOnce(Mode mode, End end, bool onCard) {
        steps_.clear();
        next_ = 0;
        notBefore_ = 0;
        closeWhenDone_ = end != End::kStopRequest;
        SetUp();
        // Each run draws the same numbers: a new save's record logos come from the unseeded source.
        SeedRandom(1);
        auto out = std::make_shared<Outcome>();
        NewPilotToMainMenu("CAT");
        ChooseModeTrackAndShip(mode);
        Do("on the grid", [out] {
            const int32_t track = TheGame->currentTrack, ship = TheGame->currentShip;
            out->fee = TheGame->trackCareer[track - 1].entryFee;
            out->rent = TheGame->shipCareer[ship - 1].rent;
            out->prize = TheGame->trackCareer[track - 1].prize;
            out->beforeRace = SaveGame().bytes;
            Press(kVkUp);
        });
        WaitFor("racing", [] { return Race() && Race()->raceStarted; });
        Wait(2000);
        if (onCard) {
            Do("every ship over the line, the player first", [] {
                RaceScreen& race = *Race();
                for (int32_t i = 0; i < race.shipCount; ++i) {
                    Ship& s = *race.ships[i];
                    s.lap = s.laps + 1;
                    if (i != race.playerIndex) s.raceTime += 32 * i;
                }
            });
            if (mode == kCareer)
                WaitFor("the card tells the win", [] { return Race() && Race()->results.messageSprites[1]; });
            else
                WaitFor("the result table", [] { return Race() && Race()->hud.rowTimes[0]; });
        }
        if (end == End::kLeaveTheCard) {
            Do("leave the card", [] { Press(kVkReturn); });
            WaitForPage("track page", kPageTrackChoice);
        }
        if (end == End::kStopRequest) Do("stop", [] { hl::RequestStop(); });
        EXPECT_EQ(Run(900000), 0);
        out->atEnd = SaveGame().bytes;
        for (const std::string& name : FilesIn("timetrial/Login_1")) {
            out->ghosts.insert(out->ghosts.end(), name.begin(), name.end());
            const std::vector<uint8_t> bytes = FileBytes(hl::ProgramFolderPath() + "timetrial/Login_1/" + name);
            out->ghosts.insert(out->ghosts.end(), bytes.begin(), bytes.end());
        }
        return *out;
    }
};

std::string Figures(const std::vector<uint8_t>& save) {
    SaveGame s;
    s.bytes = save;
    const Profile p = s.ProfileAt(0);
    return "money " + std::to_string(p.money) + ", season " + std::to_string(p.season) + ", career track " +
           std::to_string(p.careerTrack) + ", record of track 1 " + std::to_string(s.RecordTime(1));
}

TEST_F(RaceClosedTest, ClosedOnTheResultsCardTheSaveHoldsWhatLeavingTheCardSaves) {
    const struct {
        Mode mode;
        std::vector<End> ends;
    } cases[] = {
        {kCareer, {End::kCloseTheWindow, End::kStopRequest}},
        {kFreeRace, {End::kCloseTheWindow}},
        {kTimeTrial, {End::kStopRequest}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode button " + std::to_string(c.mode));
        const Outcome left = RaceOnce(c.mode, End::kLeaveTheCard, true);
        ASSERT_FALSE(HasFatalFailure());
        SaveGame before, after;
        before.bytes = left.beforeRace;
        after.bytes = left.atEnd;
        EXPECT_EQ(after.RecordHolder(1), "CAT");
        EXPECT_EQ(left.ghosts.empty(), c.mode != kTimeTrial);
        if (c.mode == kCareer) {
            const Profile p = after.ProfileAt(0);
            // Paid once: the charges at the grid, the prize on the card.
            EXPECT_EQ(p.money, before.ProfileAt(0).money - left.fee - left.rent + left.prize);
            EXPECT_EQ(p.season, 1);
            EXPECT_EQ(p.tracksUnlocked[0], 1);
        }
        for (End end : c.ends) {
            SCOPED_TRACE(Told(end));
            const Outcome closed = RaceOnce(c.mode, end, true);
            EXPECT_EQ(closed.beforeRace, left.beforeRace);
            EXPECT_EQ(closed.atEnd, left.atEnd) << "saved " << Figures(closed.atEnd) << "; leaving the card saves "
                                               << Figures(left.atEnd);
            EXPECT_EQ(closed.ghosts, left.ghosts);
        }
    }
}

TEST_F(RaceClosedTest, ClosedBeforeTheFinishTheSaveIsAsBeforeTheRace) {
    for (End end : {End::kCloseTheWindow, End::kStopRequest}) {
        SCOPED_TRACE(Told(end));
        const Outcome closed = RaceOnce(kCareer, end, false);
        ASSERT_EQ(closed.beforeRace.size(), 1880u);
        EXPECT_EQ(closed.atEnd, closed.beforeRace) << "saved " << Figures(closed.atEnd) << "; before the race "
                                                  << Figures(closed.beforeRace);
    }
}

}  // namespace
