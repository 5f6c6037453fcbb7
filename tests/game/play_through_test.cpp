// The whole game played as a player would, on the generated data set: a new pilot, races of
// each mode to the finish and back to the menu, and the way out through the exit slides.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics2d/font.h"
#include "game/race_hud_text.h"
#include "game/race_texts.h"
#include "game/ship.h"
#include "support/pilot.h"
#include "support/player.h"

namespace {

using namespace play;

// The amount a money text shows ("$_1,250" is 1250).
int32_t Amount(const std::string& text) {
    int64_t v = 0;
    bool any = false;
    for (char c : text)
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0'), any = true;
    if (!any) return -1;
    return static_cast<int32_t>(text.find('-') != std::string::npos ? -v : v);
}

class PlayThrough : public play::Player {
protected:
    // Starts the countdown and races until every ship is over the line.
    void RaceToTheFinish() {
        Do("start the countdown", [] { Press(kVkUp); });
        WaitFor("racing", [] { return Race() && Race()->raceStarted; });
        Do("under way", [] {
            EXPECT_FALSE(PlayerShip().computerDriven) << "the player drives from the start signal";
            // Engines and the start call play over the track's music.
            EXPECT_GT(SoundLevel(), 200.0);
        });
        WaitFor("every ship finished", [held = pilot::Hand::kNone]() mutable {
            if (!Race()) return false;
            // Steering where a player must, with the arrow keys.
            pilot::Drive(PlayerShip(), held, HoldArrow);
            return Race()->finishedCount == Race()->shipCount;
        });
        Wait(3000);
    }

    // Moves the focus down to `name` one key at a time.
    void FocusDownTo(const std::string& what, const std::string& name) {
        WaitFor(what, [name] {
            if (Focused() == name) return true;
            Press(kVkDown);
            return false;
        });
    }
};

TEST_F(PlayThrough, AFreeRaceFromANewPilotToTheFinishAndBackToTheMenu) {
    NewPilotToMainMenu("ADA");
    Do("the main menu plays its music", [] {
        EXPECT_EQ(ElementText("CAREERNAME").rfind("ADA", 0), 0u) << ElementText("CAREERNAME");
        EXPECT_GT(SoundLevel(), 200.0);
        EXPECT_EQ(SaveGame().RecordTime(1), 0);
    });
    ChooseModeTrackAndShip(1);
    Do("the grid", [] {
        Shot("free_grid");
        EXPECT_EQ(TheGame->raceMode, kRaceFree);
        EXPECT_EQ(TheGame->currentTrack, 1);
        EXPECT_EQ(Race()->shipCount, 5);
    });
    RaceToTheFinish();
    Do("results", [] {
        Shot("free_results");
        const RaceScreen* r = Race();
        ASSERT_NE(r->hud.resultPanel, nullptr);
        int32_t best = PlayerShip().raceTime;
        for (int i = 0; i < r->shipCount; ++i) best = std::min(best, r->ships[i]->raceTime);
        // The results table lists the field fastest first.
        for (int i = 0; i < r->shipCount; ++i) {
            EXPECT_GT(r->ships[i]->raceTime, 0);
            for (int j = 0; j < r->shipCount; ++j) {
                if (r->ships[i]->finishPlace < r->ships[j]->finishPlace) {
                    EXPECT_LE(r->ships[i]->raceTime, r->ships[j]->raceTime);
                }
            }
        }
        EXPECT_EQ(TheGame->recordTimes[0], best);
        Press(kVkReturn);
    });
    WaitForPage("track page again", kPageTrackChoice);
    Do("the record is saved", [] {
        const SaveGame save;
        EXPECT_GT(save.RecordTime(1), 0);
        EXPECT_EQ(save.RecordTime(1), TheGame->recordTimes[0]);
        EXPECT_EQ(save.RecordHolder(1), TheGame->recordHolders[0]);
        EXPECT_EQ(save.RecordTime(2), 0);
        EXPECT_EQ(save.ProfileAt(0).money, TheGame->startMoney) << "a free race costs nothing";
        Press(kVkEscape);
    });
    WaitForPage("main menu", kPageMainMenu);
    Do("music again", [] { EXPECT_GT(SoundLevel(), 200.0); });
    EXPECT_EQ(Run(900000), 0);
}

// After a won race the pilot looks up the record, reads a help topic and the credits, and is
// back at the main menu with its music.
TEST_F(PlayThrough, TheRecordWonIsOnTheRecordsPageThenHelpAndCredits) {
    NewPilotToMainMenu("IDA");
    ChooseModeTrackAndShip(1);
    RaceToTheFinish();
    Do("won: leave", [] {
        EXPECT_EQ(PlayerShip().finishPlace, 0);
        Press(kVkReturn);
    });
    WaitForPage("track page", kPageTrackChoice);
    Do("back", [] { Press(kVkEscape); });
    WaitForPage("main menu", kPageMainMenu);
    TakeMainMenuButton(4);
    WaitFor("records page", [] { return Menu() && TheGame->menuPage == kPageRecords && Menu()->records.recordHolderSprites[0]; });
    Do("track 1's row: the pilot and the time", [] {
        Shot("records_after_race");
        const MenuScreen* m = Menu();
        char time[kRaceTimeTextSize];
        FormatRaceTime(time, SaveGame().RecordTime(1));
        // Rows are set as the page sets them: justified in 210 pixels, one pixel apart.
        EXPECT_TRUE(ShowsText(m->records.recordHolderSprites[0], m->fontText, "IDA", 210, 1, Font::kAlignJustify));
        EXPECT_TRUE(ShowsText(m->records.recordTimeSprites[0], m->fontText, time, 210, 1, Font::kAlignJustify)) << time;
        TapElement("BUTTONBACK");
    });
    WaitForPage("main menu", kPageMainMenu);
    TakeMainMenuButton(5);
    WaitFor("help topics", [] { return Menu() && TheGame->menuPage == kPageHelp && Menu()->helpInputState == 1; });
    Do("open the first topic", [] { Press(kVkReturn); });
    WaitFor("its first page", [] { return Menu() && Menu()->pageNumber == 1 && TextSprite("HELPTEXTBG"); });
    Do("leave the help", [] {
        Shot("help_after_race");
        Press(kVkEscape);
    });
    WaitFor("topics again", [] { return Menu() && TheGame->menuPage == kPageHelp && Menu()->pageNumber == 0 && Menu()->menuInputEnabled; });
    Do("leave", [] { Press(kVkEscape); });
    WaitForPage("main menu", kPageMainMenu);
    TakeMainMenuButton(6);
    WaitFor("credits", [] { return Menu() && TheGame->menuPage == kPageCredits && Menu()->menuInputEnabled; });
    Do("the version, then back", [] {
        EXPECT_TRUE(ShowsText(TextSprite("MAINBAR2"), Menu()->fontSmall, "     V4.0.42"));
        Press(kVkEscape);
    });
    WaitForPage("main menu", kPageMainMenu);
    Do("music", [] {
        EXPECT_GT(SoundLevel(), 200.0);
        EXPECT_EQ(SaveGame().RecordHolder(1), "IDA");
    });
    EXPECT_EQ(Run(900000), 0);
}

// The ghost file of the first pilot on track 1, as it lies on disk.
std::vector<uint8_t> GhostBytes() {
    const std::vector<std::string> files = FilesIn("timetrial/Login_1");
    if (files.size() != 1) return {};
    return FileBytes(hl::ProgramFolderPath() + "timetrial/Login_1/" + files[0]);
}

TEST_F(PlayThrough, ATimeTrialRecordsAGhostThatTheNextOneRaces) {
    NewPilotToMainMenu("GUS");
    ChooseModeTrackAndShip(2);
    Do("no ghost yet: a stand-in runs", [] {
        EXPECT_EQ(TheGame->raceMode, kRaceTimeTrial);
        EXPECT_EQ(Race()->shipCount, 2);
        EXPECT_EQ(Race()->ghostWasMissing, 1);
        EXPECT_FALSE(Race()->ships[1]->isGhost);
        EXPECT_TRUE(FilesIn("timetrial/Login_1").empty());
    });
    RaceToTheFinish();
    auto firstRun = std::make_shared<int32_t>(0);
    Do("leave", [firstRun] {
        *firstRun = PlayerShip().raceTime;
        Press(kVkReturn);
    });
    WaitForPage("track page", kPageTrackChoice);
    auto ghost = std::make_shared<std::vector<uint8_t>>();
    Do("the run is kept as a ghost", [ghost] {
        ASSERT_EQ(FilesIn("timetrial/Login_1").size(), 1u);
        *ghost = GhostBytes();
        EXPECT_GT(ghost->size(), 64u);
        // The delete button stands beside the track once it has a ghost.
        EXPECT_NE(Element("BUTTONDELGHOST"), nullptr);
        Press(kVkReturn);
    });
    WaitForPage("ship page", kPageShipChoice);
    Do("take the ship", [] { Press(kVkReturn); });
    WaitFor("race built", [] { return Race() && Race()->inputReady; });
    Do("the ghost runs", [] {
        Shot("trial_ghost_grid");
        EXPECT_EQ(Race()->ghostWasMissing, 0);
        ASSERT_EQ(Race()->shipCount, 2);
        const Ship& g = *Race()->ships[1];
        EXPECT_TRUE(g.isGhost);
        EXPECT_GT(g.ghostSampleCount, 0);
        EXPECT_EQ(race_hud_text::RowName(*Race(), 1), "GUS (G)");
    });
    RaceToTheFinish();
    auto won = std::make_shared<bool>(false);
    Do("results against the ghost", [firstRun, won] {
        Shot("trial_ghost_results");
        const Ship& g = *Race()->ships[1];
        EXPECT_EQ(g.raceTime, *firstRun) << "the ghost keeps the time it was recorded with";
        *won = Race()->playerWon != 0;
        Press(kVkReturn);
    });
    WaitForPage("track page", kPageTrackChoice);
    Do("the ghost is replaced only when beaten", [ghost, won] {
        ASSERT_EQ(FilesIn("timetrial/Login_1").size(), 1u);
        EXPECT_EQ(GhostBytes() != *ghost, *won);
    });
    EXPECT_EQ(Run(900000), 0);
}

// The amount paid for a place: the prize for a win, the fee and rent back for second, half of
// them for third, nothing further back.
int32_t Payout(int32_t place, int32_t fee, int32_t rent, int32_t prize) {
    switch (place) {
        case 0: return prize;
        case 1: return fee + rent;
        case 2: return fee / 2 + rent / 2;
        default: return 0;
    }
}

TEST_F(PlayThrough, ACareerSeasonPaysTheFeeAndThePlaceAndStepsTheSeason) {
    struct Money {
        int32_t start = 0, fee = 0, prize = 0, rent = 0, place = -1;
    };
    auto m = std::make_shared<Money>();
    NewPilotToMainMenu("CAT");
    Do("the money shown", [m] {
        m->start = SaveGame().ProfileAt(0).money;
        EXPECT_EQ(Amount(ElementText("CAREERNAME")), m->start) << ElementText("CAREERNAME");
    });
    TakeMainMenuButton(3);
    WaitForPage("career track page", kPageTrackChoice);
    Do("the fee and the prize", [m] {
        Shot("career_track");
        m->fee = Amount(ElementText("CAREERENTRY"));
        m->prize = Amount(ElementText("CAREERPRIZE"));
        EXPECT_GT(m->fee, 0) << ElementText("CAREERENTRY");
        EXPECT_GT(m->prize, m->fee) << ElementText("CAREERPRIZE");
        EXPECT_EQ(TheGame->careerTrack, 1);
        Press(kVkReturn);
    });
    WaitForPage("career ship page", kPageShipChoice);
    Do("the rent", [m] {
        Shot("career_ship");
        m->rent = Amount(ElementText("CAREERRENT"));
        EXPECT_GE(m->rent, 0) << ElementText("CAREERRENT");
        Press(kVkReturn);
    });
    WaitFor("race built", [] { return Race() && Race()->inputReady; });
    Do("the fee and the rent are paid", [m] {
        EXPECT_EQ(TheGame->raceMode, kRaceCareer);
        EXPECT_EQ(TheGame->profiles[0].money, m->start - m->fee - m->rent);
    });
    RaceToTheFinish();
    Do("paid for the place", [m] {
        Shot("career_results");
        m->place = PlayerShip().finishPlace;
        EXPECT_EQ(TheGame->profiles[0].money, m->start - m->fee - m->rent + Payout(m->place, m->fee, m->rent, m->prize));
        Press(kVkReturn);
    });
    WaitForPage("career track page again", kPageTrackChoice);
    Do("saved: money, the next season and its track", [m] {
        const Profile p = SaveGame().ProfileAt(0);
        EXPECT_EQ(p.money, m->start - m->fee - m->rent + Payout(m->place, m->fee, m->rent, m->prize));
        EXPECT_EQ(p.season, 1);
        EXPECT_EQ(p.tracksUnlocked[0], 1);
        EXPECT_EQ(p.shipsUnlocked[1], 1);
        m->start = p.money;
        Press(kVkEscape);
    });
    WaitForPage("main menu", kPageMainMenu);
    Do("the main menu shows the money", [m] {
        EXPECT_EQ(Amount(ElementText("CAREERNAME")), m->start) << ElementText("CAREERNAME");
        EXPECT_GT(SoundLevel(), 200.0);
    });
    EXPECT_EQ(Run(900000), 0);
}

// A whole career year: from a new pilot's money through the four seasons' races, each paying its
// fee and rent, to the cup on track 24 and the win page.
class WholeCareerSeason : public PlayThrough {
protected:
    struct Books {
        int32_t money = 0, fee = 0, prize = 0, rent = 0, year = 0;
    };

    // One race of the season from the career track page: the track in `slot`, the ship `ship`,
    // won, paid for and saved.
    void RaceOfTheSeason(int32_t season, int32_t slot, int32_t track, int32_t ship, std::shared_ptr<Books> books) {
        const std::string at = "season " + std::to_string(season) + ": ";
        Do(at + "the season's tracks", [season, track, books] {
            const Profile& p = TheGame->profiles[0];
            EXPECT_EQ(p.season, season);
            books->money = p.money;
            EXPECT_GT(p.money, TheGame->trackCareer[track - 1].entryFee) << "the season's track is within reach";
        });
        FocusDownTo(at + "the track", "BUTTON" + std::to_string(slot));
        // The entry and the prize change with the preview, once the old one has flown out.
        WaitFor(at + "its entry shown", [track] {
            return Amount(ElementText("CAREERENTRY")) == TheGame->trackCareer[track - 1].entryFee;
        });
        Do(at + "take the track", [track, books] {
            EXPECT_EQ(TheGame->currentTrack, track);
            books->fee = Amount(ElementText("CAREERENTRY"));
            books->prize = track == 24 ? TheGame->trackCareer[23].prize : Amount(ElementText("CAREERPRIZE"));
            EXPECT_EQ(books->prize, TheGame->trackCareer[track - 1].prize) << ElementText("CAREERPRIZE");
            if (track == 24) {
                EXPECT_EQ(ElementText("CAREERPRIZE"), "Prize: Vorn Cup");
            }
            Press(kVkReturn);
        });
        WaitForPage(at + "ship page", kPageShipChoice);
        FocusDownTo(at + "the ship", "BUTTON" + std::to_string(ship));
        WaitFor(at + "its rent shown", [ship] { return Amount(ElementText("CAREERRENT")) == TheGame->shipCareer[ship - 1].rent; });
        Do(at + "rent it", [ship, books] {
            EXPECT_EQ(TheGame->currentShip, ship);
            books->rent = Amount(ElementText("CAREERRENT"));
            Press(kVkReturn);
        });
        WaitFor(at + "race built", [] { return Race() && Race()->inputReady; });
        Do(at + "the fee and the rent are paid", [books] {
            EXPECT_EQ(TheGame->profiles[0].money, books->money - books->fee - books->rent);
        });
        RaceToTheFinish();
        Do(at + "won and paid", [books] {
            EXPECT_EQ(PlayerShip().finishPlace, 0) << "the season's route needs every race won";
            EXPECT_EQ(TheGame->profiles[0].money, books->money - books->fee - books->rent + books->prize);
            Press(kVkReturn);
        });
    }
};

TEST_F(WholeCareerSeason, FourSeasonsRacedThenTheCupWonAndTheWinPage) {
    auto books = std::make_shared<Books>();
    NewPilotToMainMenu("FAY");
    Do("a new career", [books] {
        const Profile p = SaveGame().ProfileAt(0);
        EXPECT_EQ(p.season, 0);
        books->year = p.year;
    });
    TakeMainMenuButton(3);
    WaitForPage("career track page", kPageTrackChoice);
    // Spring to Winter: each season offers tracks s+1, s+5, ... s+21. The money of each win pays
    // the next entry and a ship that can win it: the free ship on the first track, then the
    // second ship on Hairpin, the fourth on Blitz (offered this year), and the cup's entry and the
    // sixth ship after three wins.
    const struct { int32_t slot, track, ship; } route[4] = {{1, 1, 1}, {4, 14, 2}, {5, 19, 4}, {6, 24, 6}};
    for (int32_t season = 0; season < 4; ++season) {
        const auto& r = route[season];
        RaceOfTheSeason(season, r.slot, r.track, r.ship, books);
        if (season == 3) break;
        WaitForPage("career track page again", kPageTrackChoice);
        Do("saved: the next season, the track and ship raced unlocked", [season, r, books] {
            const Profile p = SaveGame().ProfileAt(0);
            EXPECT_EQ(p.season, season + 1);
            EXPECT_EQ(p.year, books->year);
            EXPECT_EQ(p.money, TheGame->profiles[0].money);
            EXPECT_EQ(p.tracksUnlocked[r.track - 1], 1);
            EXPECT_EQ(p.shipsUnlocked[r.ship], 1);
        });
    }
    WaitFor("the win page", [] {
        const MenuScreen* m = Menu();
        return m && TheGame->menuPage == kPageWin && m->menuInputEnabled && m->view3D.view3DOpen;
    });
    Do("the trophy, the pilot's name and the cheer", [] {
        const MenuScreen* m = Menu();
        EXPECT_EQ(m->view3D.shownModel, m->view3D.iconTrophy);
        EXPECT_EQ(ElementText("WINTEXT2"), "FAY !");
        EXPECT_GT(SoundLevel(), 200.0);
    });
    WaitFor("the career's next step", [] { return !ElementText("WINTEXT5").empty(); });
    Do("on to a harder year", [] {
        Shot("season_win");
        EXPECT_EQ(ElementText("WINTEXT4"), "Continue your career");
        EXPECT_EQ(ElementText("WINTEXT5"), "on a higher level!");
        Press(kVkLeft);
    });
    WaitForPage("the next year's first track page", kPageTrackChoice);
    Do("saved: a new year, the cup's prize, stronger opponents", [books] {
        const Profile p = SaveGame().ProfileAt(0);
        EXPECT_EQ(p.season, 0);
        EXPECT_EQ(p.year, books->year + 1);
        EXPECT_EQ(p.money, books->money - books->fee - books->rent + books->prize);
        EXPECT_EQ(p.tracksUnlocked[23], 1);
        EXPECT_EQ(p.opponentStrength, 68813);
        // The page keeps the slot last taken: the sixth, track 21 in Spring.
        EXPECT_EQ(TheGame->currentTrack, 21);
        Press(kVkEscape);
    });
    WaitForPage("main menu", kPageMainMenu);
    EXPECT_EQ(Run(3000000), 0);
}

TEST_F(PlayThrough, TheExitKeyLeavesThroughTheExitSlidesAndTheProgramEnds) {
    closeWhenDone_ = false;
    NewPilotToMainMenu("EVE");
    Do("exit", [] { Press(kVkApp1); });
    WaitFor("exit slides", [] { return ScreenName() == "gameframe"; });
    Do("the slides show", [] { Shot("exit"); });
    EXPECT_EQ(Run(300000), 0);
    EXPECT_LT(host::TickCount(), 300000u) << "the program did not end by itself";
    EXPECT_FALSE(hl::WindowExists());
    EXPECT_EQ(SaveGame().ProfileAt(0).name, std::string("EVE"));
}

}  // namespace
