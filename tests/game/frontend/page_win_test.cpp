// The career win page on a small fixture: the cheer, the fade and the step to a harder career.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/sound_manager.h"
#include "engine/graphics2d/sprite.h"
#include "engine/graphics2d/sprite_flags.h"
#include "engine/screens/game_key.h"
#include "game/frontend/menu_screen.h"
#include "game/profile.h"
#include "game/random.h"
#include "host/headless/headless.h"
#include "tests/game/frontend/menu_test_support.h"

namespace {

using menu_test::Element;
using menu_test::MenuFixture;
using menu_test::Section;

// Builds the win page's script: MAIN starts the three text elements (N, R4 and R5, shown as
// WINTEXT2, WINTEXT4 and WINTEXT5 at x 120), then posts its events at steps 1 and 2, and the back
// handler posts ENDWIN before it finishes.
std::string WinScript() {
    std::string s = Section("MAIN",
                            "0 = START, SCRIPT, \"N\"\n0 = START, SCRIPT, \"R4\"\n0 = START, SCRIPT, \"R5\"\n"
                            "1 = SET, EVENT, \"INIT3DWIN\"\n1 = SET, EVENT, \"STARTED\"\n1 = INPUTON\n"
                            "2 = SET, EVENT, \"WINRESTART\"\n");
    s += Element("N", "SPRITE", "t/dot.spr", "WINTEXT2", 120, 100);
    s += Element("R4", "SPRITE", "t/dot.spr", "WINTEXT4", 120, 130);
    s += Element("R5", "SPRITE", "t/dot.spr", "WINTEXT5", 120, 150);
    s += Section("ONBUTTONBACK", "0 = SET, EVENT, \"ENDWIN\"\n0 = FINISH\n");
    return s;
}

// Writes the script plus sound and music files holding short marker strings; the recording backend
// names them by those contents, as the checks for "PlaySound cheer" and "PlaySong win song" rely
// on.
class WinPageTest : public MenuFixture {
protected:
    void WriteFixtures() override {
        MenuFixture::WriteFixtures();
        menu_test::WriteProgramFile("menu/win.cut", WinScript());
        menu_test::WriteProgramFile("sounds/congrats.wav", "cheer");
        menu_test::WriteProgramFile("sounds/congrats2.wav", "cheer two");
        menu_test::WriteProgramFile("music/terrafying.xm", "win song");
    }
    // Clears the game's pointer to the fixture's own sound_ first, so TheGame holds no pointer to
    // it once the fixture is gone.
    void TearDown() override {
        if (TheGame) TheGame->soundManager = nullptr;
        MenuFixture::TearDown();
    }
    // Sets the volume of 200 both in the manager and in the game, so the later checks of 200 and
    // of the music factor start from the same value.
    void WithSound() {
        sound_.Init(2, 256, 256);
        sound_.SetMusicVolume(200);
        TheGame->soundManager = &sound_;
        TheGame->soundMode = 2;
        TheGame->musicVolume = 200;
    }
    // The page as the race leaves it after the cup.
    void EnterWinPage() {
        // Profile 0's name is what WINTEXT2 shows; the page is entered and left to run three ticks
        // before any check.
        std::strcpy(TheGame->profiles[0].name, "ACE");
        TheGame->raceMode = 2;
        EnterMenu(kPageWin);
        Ticks(3);
    }
    // Matches whole backend entries only, so "cheer" does not match the "PlaySound cheer two"
    // entry.
    bool Played(const std::string& name) const {
        return std::find(backend_.calls.begin(), backend_.calls.end(), "PlaySound " + name) != backend_.calls.end();
    }
    int32_t Strength() const { return TheGame->profiles[TheGame->currentProfile].opponentStrength; }
    // Reads the first profile record back from the save; a save shorter than one record leaves a
    // default Profile's strength.
    int32_t SavedStrength() const {
        const auto bytes = SaveBytes();
        Profile p;
        if (bytes.size() >= Profile::kRecordSize) p.Read(bytes.data(), Profile::kRecordSize);
        return p.opponentStrength;
    }

    script_test::RecordingBackend backend_;
    SoundManager sound_{backend_};
};

TEST_F(WinPageTest, TheNameIsCentredTheCheerFollowsTheRandomNumberAndTheWinSongPlays) {
    // Seeds whose first number is even and odd.
    struct Case {
        bool even;
        const char* cheer;
        const char* other;
    } cases[] = {{true, "cheer two", "cheer"}, {false, "cheer", "cheer two"}};
    // Tries seeds from 1 upward until the first random number has the wanted parity, then seeds
    // again so the page draws that same number. An even number picks congrats2 ("cheer two"), an
    // odd one congrats ("cheer").
    for (const Case& c : cases) {
        uint32_t seed = 1;
        for (;; ++seed) {
            SeedRandom(seed);
            if ((Random() % 2 == 0) == c.even) break;
        }
        SeedRandom(seed);
        WithSound();
        // Stops any song from an earlier round and clears the log, so only this entry's calls are
        // searched.
        sound_.StopMusic();
        backend_.calls.clear();
        EnterWinPage();
        EXPECT_TRUE(Played(c.cheer)) << c.cheer;
        EXPECT_FALSE(Played(c.other)) << c.other;
        EXPECT_NE(std::find(backend_.calls.begin(), backend_.calls.end(), "PlaySong win song"), backend_.calls.end())
            << testing::PrintToString(backend_.calls);
        EXPECT_EQ(sound_.MusicFactor(), 180);

        const ScriptActor* name = menu->FindObject("WINTEXT2");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(name->textSprite, nullptr);
        EXPECT_TRUE(name->textSprite->flags & SpriteFlags::GRAB_CENTER);
        EXPECT_EQ(name->textSprite->x, 120);
        // "ACE !": four glyphs and two gaps of the fixture font, no more.
        std::unique_ptr<Sprite> expected(menu->fontLarge->RenderText(u"ACE !", 1000, 0, 0, 0, 0, -1));
        EXPECT_EQ(name->textSprite->width, expected->width);
        // The two other lines are centred like the name, and dimmed.
        for (const char* line : {"WINTEXT4", "WINTEXT5"}) {
            const ScriptActor* a = menu->FindObject(line);
            ASSERT_NE(a->textSprite, nullptr) << line;
            EXPECT_TRUE(a->textSprite->flags & SpriteFlags::GRAB_CENTER) << line;
            // Colour 255 shows the text dimmed.
            EXPECT_EQ(a->textSprite->alpha, 14) << line;
        }
    }
}

// The expected values match adding strength*3277/65536, truncated toward zero: 65536 gains 3277 to
// 68813, and 68813 gains 3440 (225500201/65536 = 3440.87) to 72253. Negative strengths go down by
// the same amount, and INT32_MAX stays put rather than wrapping.
TEST_F(WinPageTest, EndWinRaisesTheStrengthByFivePercentEachTimeAndSavesIt) {
    struct Case {
        int32_t before, after;
    } cases[] = {
        {65536, 68813},
        {68813, 72253},
        {-65536, -68813},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
    };
    // The page is entered once. Each case sets its own starting strength, so one case's result
    // never feeds the next.
    EnterWinPage();
    for (const Case& c : cases) {
        TheGame->profiles[0].opponentStrength = c.before;
        menu->PostEvent("ENDWIN");
        Ticks(1);
        EXPECT_EQ(Strength(), c.after) << c.before;
        EXPECT_EQ(SavedStrength(), c.after) << c.before;
    }
}

// Both rounds expect at least 330 host ticks to pass inside a single Ticks(1), so the fade runs
// within ENDWIN's handling. With sound, the song volume is stepped at least 32 times and the music
// volume is back at 200 afterwards.
TEST_F(WinPageTest, TheFadeSleepsThirtyThreeStepsAndStopsTheSongAtItsVolume) {
    for (bool sound : {true, false}) {
        if (sound) WithSound();
        EnterWinPage();
        backend_.calls.clear();
        const uint32_t before = host::TickCount();
        menu->PostEvent("ENDWIN");
        Ticks(1);
        EXPECT_GE(host::TickCount() - before, 330u) << sound;
        EXPECT_EQ(Strength(), 68813) << sound;
        if (sound) {
            EXPECT_EQ(sound_.GetMusicVolume(), 200);
            const auto fades = std::count_if(backend_.calls.begin(), backend_.calls.end(),
                                             [](const std::string& call) { return call.rfind("SongVolume win song", 0) == 0; });
            EXPECT_GE(fades, 32);
            // The song ends stopped, whatever the fade did on its way down.
            auto last = std::find_if(backend_.calls.rbegin(), backend_.calls.rend(),
                                     [](const std::string& call) { return call.find("ong") != std::string::npos; });
            ASSERT_NE(last, backend_.calls.rend());
            EXPECT_EQ(*last, "FreeSong win song");
        }
        // Resets the strength and drops the sound manager, so the second round starts from 65536
        // with no sound.
        TheGame->profiles[0].opponentStrength = 65536;
        TheGame->soundManager = nullptr;
    }
}

// A raised strength (65536 to 68813) shows that ONBUTTONBACK ran and posted ENDWIN. Left, App1 and
// App4 do that; Right and Return leave the strength as it was.
TEST_F(WinPageTest, TheBackKeysWithoutFocusLeaveAndOthersDoNot) {
    struct Case {
        int32_t key;
        bool leaves;
    } cases[] = {{kGameKeyLeft, true}, {kGameKeyApp1, true}, {kGameKeyApp4, true}, {kGameKeyRight, false}, {kGameKeyReturn, false}};
    for (const Case& c : cases) {
        EnterWinPage();
        TheGame->profiles[0].opponentStrength = 65536;
        Press(c.key);
        Ticks(2);
        EXPECT_EQ(Strength(), c.leaves ? 68813 : 65536) << c.key;
    }
}

}  // namespace
