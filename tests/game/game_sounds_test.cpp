/*
 * Checks the game's sound layer against a recording audio backend: effect ids mapped to files and
 * channels, the sound list read from race/sounds.txt into music, effect, ship and track paths,
 * effect preloading, and music playback under each sound mode. Each test arms the game with
 * StartRecording, which sets the mode, builds a SoundManager over the fixture's Backend and writes
 * each sound file with its own name as its bytes, so every logged call names the file played.
 * TakeCalls drains the log between steps, and TearDown frees the manager before the game goes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/sound_manager.h"
#include "host/audio.h"
#include "tests/game/game_test_support.h"

namespace {

using game_test::GameFixture;
using game_test::Quoted;
using game_test::WriteTable;

// A sound output that plays nothing and writes down, per sound, its file, channel and loop.
class Backend final : public host::audio::Backend {
public:
    // One record serves as both a sample and a song, so LoadSample and LoadSong can share Make,
    // and the play and free methods can static_cast back from either base pointer to reach the
    // name.
    struct Named : host::audio::Sample, host::audio::Song {
        std::string name;
    };
    // Every play and loop request in order, as "<name> on <channel>", "loop <channel>" or "song
    // <name>"; TakeCalls empties it.
    std::vector<std::string> calls;

    // Opening returns true and the other mixer controls do nothing, since the tests only look at
    // what gets played.
    bool Open(int32_t, host::audio::MixerKind, int32_t, int32_t) override { return true; }
    void Close() override {}
    host::audio::Sample* LoadSample(const uint8_t* image, size_t size) override { return Make(image, size); }
    void FreeSample(host::audio::Sample* s) override { delete static_cast<Named*>(s); }
    // A null sample is a failed play, returning -1 with nothing logged. A negative channel asks
    // for any free one and is answered with 5, so a test can tell the mixer's choice from a
    // channel the caller named.
    int32_t PlaySound(int32_t channel, host::audio::Sample* s, bool) override {
        if (!s) return -1;
        const int32_t used = channel < 0 ? 5 : channel;
        calls.push_back(static_cast<Named*>(s)->name + " on " + std::to_string(used));
        return used;
    }
    // Only the channel is logged; whether looping is switched on or off is not recorded.
    void SetLoop(int32_t channel, bool) override { calls.push_back("loop " + std::to_string(channel)); }
    void SetVolume(int32_t, int32_t) override {}
    void SetPaused(int32_t, bool) override {}
    void SetFrequency(int32_t, int32_t) override {}
    host::audio::Song* LoadSong(const uint8_t* image, size_t size, bool) override { return Make(image, size); }
    void PlaySong(host::audio::Song* s) override { calls.push_back("song " + static_cast<Named*>(s)->name); }
    void StopAllSongs() override {}
    void FreeSong(host::audio::Song* s) override { delete static_cast<Named*>(s); }
    void SetSongVolume(host::audio::Song*, int32_t) override {}
    void SetSongSpeed(host::audio::Song*, int32_t) override {}
    host::audio::SongType GetSongType(host::audio::Song*) override { return host::audio::SongType::Xm; }
    void SetSongOrder(host::audio::Song*, int32_t) override {}
    void SetEffectsActive(bool) override {}
    void SetMusicActive(bool) override {}

private:
    // The name is the loaded bytes taken as text, which StartRecording makes equal to the file
    // name; the record is freed through FreeSample or FreeSong.
    static Named* Make(const uint8_t* image, size_t size) {
        Named* n = new Named;
        n->name.assign(reinterpret_cast<const char*>(image), size);
        return n;
    }
};

// A sound list of three songs, two effects, six ships and the given number of tracks.
std::string SoundList(int tracks) {
    // Music and effects lead with their count while ships and tracks have none, and the words
    // before each list sit outside the quotes; with 24 tracks the last value is "loop24.wav".
    std::string text = "Music " + Quoted({"3", "title.xm", "race1.xm", "race2.xm"}) + "Effects " +
                       Quoted({"2", "menumov.wav", "boost.wav"}) + "Ships " + Quoted({"s1.wav", "s2.wav", "s3.wav", "s4.wav", "s5.wav", "s6.wav"});
    for (int t = 1; t <= tracks; ++t) text += "\"loop" + std::to_string(t) + ".wav\" ";
    return text;
}

class GameSoundsTest : public GameFixture {
protected:
    // The manager is deleted before GameFixture::TearDown deletes the game, while the Backend
    // member it plays through lives until the fixture itself is destroyed.
    void TearDown() override {
        delete game->soundManager;
        game->soundManager = nullptr;
        GameFixture::TearDown();
    }
    // A sound manager on the recording output, with every effect file holding its own name.
    void StartRecording(int32_t mode) {
        game->soundMode = mode;
        game->soundManager = new SoundManager(backend);
        game->soundManager->Init(2, 256, 256);
        for (const char* f : {"racelap.wav", "nextlap.wav", "loserace.wav", "menumov.wav", "boost.wav", "_engine_tame.wav"})
            file_test::WriteProgramFile(std::string("sounds/") + f, f);
        for (const char* f : {"title.xm", "race1.xm", "race2.xm"}) file_test::WriteProgramFile(std::string("music/") + f, f);
    }
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> out;
        // Swapping hands back the log and leaves it empty for the next step.
        out.swap(backend.calls);
        return out;
    }

    Backend backend;
};

using Calls = std::vector<std::string>;

// Each case checks the returned channel and the exact backend calls together; a -1 result must
// come with no call at all, whether the id is silent, out of range or its file is missing.
TEST_F(GameSoundsTest, PlaySoundIdsKeepToTheirChannels) {
    StartRecording(2);
    const struct {
        int32_t id, channel, loop, result;
        Calls calls;
    } cases[] = {
        {10, 37, 1, 5, {"racelap.wav on 5"}},                      // free: any channel, no loop
        {51, 37, 0, 37, {"nextlap.wav on 37"}},                    // the caller's channel
        {22, 40, 1, 40, {"_engine_tame.wav on 40", "loop 40"}},    // and the caller's loop
        {55, 2, 0, 5, {"loserace.wav on 5"}},
        {56, 2, 0, 5, {"loserace.wav on 5"}},                      // the same file
        {39, -1, 0, -1, {}}, {40, -1, 0, -1, {}}, {49, -1, 0, -1, {}},  // silent ids
        {57, -1, 0, -1, {}}, {-1, -1, 0, -1, {}}, {1000, 3, 0, -1, {}},  // out of range
        {28, -1, 0, -1, {}},                                       // a missing file
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game->PlaySound(c.id, 256, c.channel, c.loop), c.result) << c.id;
        EXPECT_EQ(TakeCalls(), c.calls) << c.id;
    }
    // With sound mode 0 even an id that played above is refused before it reaches the backend.
    game->soundMode = 0;
    EXPECT_EQ(game->PlaySound(10, 256, -1, 0), -1);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(GameSoundsTest, SoundListFillsThePathsAndPreloadsTheEffects) {
    StartRecording(2);
    WriteTable("sounds.txt", SoundList(24));
    game->ReadSoundsFile();
    EXPECT_EQ(game->musicCount, 3);
    EXPECT_STREQ(game->musicPaths[1], "music\\race1.xm");
    EXPECT_EQ(game->effectCount, 2);
    EXPECT_STREQ(game->effectPaths[1], "sounds\\boost.wav");
    EXPECT_STREQ(game->shipSoundPaths[5], "sounds\\cars\\s6.wav");
    EXPECT_STREQ(game->trackSoundPaths[23], "sounds\\tracks\\loop24.wav");
    EXPECT_STREQ(game->trackSoundNames[0], "loop1.wav");
    EXPECT_EQ(game->soundManager->CachedSampleCount(), 2);

    // Index 3 equals musicCount, so it and -1 fall outside the list and play nothing.
    game->PlayMusic(3, 255);  // past the list
    game->PlayMusic(-1, 255);
    EXPECT_TRUE(TakeCalls().empty());
    game->PlayMusic(1, 255);
    EXPECT_EQ(TakeCalls(), Calls{"song race1.xm"});
    game->soundMode = 1;  // effects only
    game->PlayMusic(0, 255);
    EXPECT_TRUE(TakeCalls().empty());
}

// Twenty tracks is four short of the full list and the test expects no effect preloaded; the lists
// are overwritten only as far as the file goes, so track name 20 keeps the text set before the
// read.
TEST_F(GameSoundsTest, AShortSoundListPreloadsNothingAndKeepsWhatWasRead) {
    StartRecording(1);
    std::strcpy(game->musicPaths[2], "old");
    std::strcpy(game->trackSoundNames[20], "kept.wav");
    WriteTable("sounds.txt", SoundList(20));
    game->ReadSoundsFile();
    EXPECT_EQ(game->soundManager->CachedSampleCount(), 0);
    EXPECT_STREQ(game->musicPaths[2], "music\\race2.xm");
    // The slot after the last of the three songs reads empty.
    EXPECT_STREQ(game->musicPaths[3], "");
    EXPECT_STREQ(game->trackSoundNames[19], "loop20.wav");
    EXPECT_STREQ(game->trackSoundNames[20], "kept.wav");

    // Renew leaves no sounds.txt, and the test expects the read to clear the first music path and
    // the count rather than keep them.
    Renew();
    std::strcpy(game->musicPaths[0], "old");
    game->ReadSoundsFile();  // missing: the lists are empty
    EXPECT_STREQ(game->musicPaths[0], "");
    EXPECT_EQ(game->musicCount, 0);
}

// No StartRecording here: StartSound is expected to leave soundManager null yet still read the
// track names, PlaySound then returns -1, PlayMusic returns without playing, and the volume,
// quality, in-game music and engine-only settings take the values checked below.
TEST_F(GameSoundsTest, WithoutSoundTheTrackNamesAreReadAllTheSame) {
    WriteTable("sounds.txt", SoundList(24));
    game->StartSound();
    EXPECT_EQ(game->soundManager, nullptr);
    EXPECT_STREQ(game->trackSoundNames[6], "loop7.wav");
    EXPECT_EQ(game->PlaySound(10, 256, -1, 0), -1);
    game->PlayMusic(0, 255);
    EXPECT_EQ(game->musicVolume, 256);
    EXPECT_EQ(game->soundQuality, 2);
    EXPECT_EQ(game->inGameMusic, 1);
    EXPECT_EQ(game->playerEngineOnly, 0);
}

// A music count of 25 reads all 25 names but keeps only the first 20, so the next value is still
// the effect count; -3 reads no effects and stores 0, leaving the six ship files and t1.wav as the
// first track.
TEST_F(GameSoundsTest, CountsBeyondTheListsAreReadButNotKept) {
    std::string text = "\"25\" ";
    for (int i = 0; i < 25; ++i) text += "\"m" + std::to_string(i) + ".xm\" ";
    text += "\"-3\" " + Quoted({"s1.wav", "s2.wav", "s3.wav", "s4.wav", "s5.wav", "s6.wav", "t1.wav"});
    WriteTable("sounds.txt", text);
    game->ReadSoundsFile();
    EXPECT_EQ(game->musicCount, 20);
    EXPECT_STREQ(game->musicPaths[19], "music\\m19.xm");
    EXPECT_EQ(game->effectCount, 0);
    EXPECT_STREQ(game->shipSoundPaths[0], "sounds\\cars\\s1.wav");
    EXPECT_STREQ(game->trackSoundNames[0], "t1.wav");
}

}  // namespace
