/*
 * Tests SoundManager against two back ends: a recording fake that logs each back-end call it
 * receives as a text line, and the headless host's mixer rendered to samples. Each fixture test
 * drives the manager, then calls Take to collect and clear the log, so each expectation sees only
 * the calls made since the previous Take. The tests pin the rules: the output is open while music
 * or effects volume is above zero, volumes clamp to 0..256, the quality selects rate and mixer,
 * samples are cached by name, and the current song is remembered across closes and restarts.
 * TearDown checks the fake's live counts, so a sample or song left allocated fails the test.
 */
#include "engine/core/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/file_test_support.h"
#include "host/headless/audio_headless.h"
#include "host/headless/headless.h"
#include "tools/writers/wav_writer.h"
#include "tools/writers/xm_writer.h"

namespace {

using host::audio::MixerKind;
using host::audio::Sample;
using host::audio::Song;
using host::audio::SongType;
using Calls = std::vector<std::string>;

// A back end that writes down every call. Images are the file contents; one beginning with
// "bad" does not load, and a song's type comes from its prefix ("xm:", "mod:", "s3m:", "it:").
class RecordingBackend final : public host::audio::Backend {
public:
    // Carries the image text so later log lines can name the sample a call refers to.
    struct FakeSample : Sample {
        std::string name;
    };
    // Also stores the type chosen from the image prefix, which GetSongType returns without
    // logging.
    struct FakeSong : Song {
        std::string name;
        SongType type;
    };

    Calls calls;
    // A positive count fails that many opens and then succeeds; Open decrements it on each
    // failure.
    int failOpens = 0;  // -1: every open fails
    // Incremented on each successful load and decremented on each free; TearDown expects both back
    // at zero.
    int liveSamples = 0;
    int liveSongs = 0;

    // Swapping with an empty vector returns the log and leaves calls empty, so consecutive Take
    // calls split the history without overlap.
    Calls Take() {
        Calls taken;
        taken.swap(calls);
        return taken;
    }

    bool Open(int32_t mixRate, MixerKind mixer, int32_t channels, int32_t bufferMs) override {
        // Indexed by the MixerKind value, so its order must follow that enum's order for the
        // logged text to be right.
        static const char* const kinds[] = {"Mono", "MonoInterpolating", "Stereo", "StereoInterpolating"};
        Log("Open " + std::to_string(mixRate) + " " + kinds[static_cast<int>(mixer)] + " " + std::to_string(channels) +
            " " + std::to_string(bufferMs));
        // With -1 the count never reaches 0, so every open fails; with 3 the first three fail and
        // the fourth succeeds.
        if (failOpens == 0) return true;
        if (failOpens > 0) --failOpens;
        return false;
    }
    void Close() override { Log("Close"); }
    Sample* LoadSample(const uint8_t* image, size_t size) override {
        std::string name(reinterpret_cast<const char*>(image), size);
        Log("LoadSample " + name);
        // rfind at position 0 is a prefix test: only images starting with "bad" fail, and a failed
        // load is not counted as live.
        if (name.rfind("bad", 0) == 0) return nullptr;
        ++liveSamples;
        FakeSample* s = new FakeSample;
        s->name = name;
        return s;
    }
    void FreeSample(Sample* sample) override {
        // A null sample is ignored without a log line, so freeing a failed load adds nothing to
        // the expected calls.
        if (!sample) return;
        Log("FreeSample " + Name(sample));
        --liveSamples;
        delete static_cast<FakeSample*>(sample);
    }
    int32_t PlaySound(int32_t channel, Sample* sample, bool paused) override {
        Log("PlaySound " + std::to_string(channel) + " " + (sample ? Name(sample) : "-") + (paused ? " paused" : ""));
        // A null sample is still logged as "-" before -1 is returned; a request for channel -1
        // gets channel 7 and any other channel is echoed, which is why the tests expect 7 for
        // plays without a channel.
        if (!sample) return -1;
        return channel == -1 ? 7 : channel;
    }
    void SetLoop(int32_t channel, bool loop) override { Log("Loop " + std::to_string(channel) + " " + std::to_string(loop)); }
    void SetVolume(int32_t channel, int32_t volume) override {
        Log("Volume " + std::to_string(channel) + " " + std::to_string(volume));
    }
    void SetPaused(int32_t channel, bool paused) override {
        Log("Paused " + std::to_string(channel) + " " + std::to_string(paused));
    }
    void SetFrequency(int32_t channel, int32_t hertz) override {
        Log("Frequency " + std::to_string(channel) + " " + std::to_string(hertz));
    }
    Song* LoadSong(const uint8_t* image, size_t size, bool loop) override {
        std::string name(reinterpret_cast<const char*>(image), size);
        Log("LoadSong " + name + (loop ? " loop" : ""));
        if (name.rfind("bad", 0) == 0) return nullptr;
        FakeSong* s = new FakeSong;
        s->name = name;
        // Any image not starting with mod:, s3m: or it: is typed Xm, the xm: files included.
        s->type = name.rfind("mod:", 0) == 0   ? SongType::Mod
                  : name.rfind("s3m:", 0) == 0 ? SongType::S3m
                  : name.rfind("it:", 0) == 0  ? SongType::It
                                               : SongType::Xm;
        ++liveSongs;
        return s;
    }
    void PlaySong(Song* song) override { Log("PlaySong " + Name(song)); }
    void StopAllSongs() override { Log("StopAllSongs"); }
    void FreeSong(Song* song) override {
        Log("FreeSong " + Name(song));
        --liveSongs;
        delete static_cast<FakeSong*>(song);
    }
    void SetSongVolume(Song* song, int32_t volume) override {
        Log("SongVolume " + Name(song) + " " + std::to_string(volume));
    }
    void SetSongSpeed(Song* song, int32_t speed) override {
        Log("SongSpeed " + Name(song) + " " + std::to_string(speed));
    }
    // Not logged, so expected call lists never show a type query.
    SongType GetSongType(Song* song) override { return static_cast<FakeSong*>(song)->type; }
    void SetSongOrder(Song* song, int32_t order) override {
        Log("SongOrder " + Name(song) + " " + std::to_string(order));
    }
    void SetEffectsActive(bool active) override { Log("Effects " + std::to_string(active)); }
    void SetMusicActive(bool active) override { Log("Music " + std::to_string(active)); }

private:
    void Log(std::string line) { calls.push_back(std::move(line)); }
    static std::string Name(Sample* s) { return static_cast<FakeSample*>(s)->name; }
    static std::string Name(Song* s) { return static_cast<FakeSong*>(s)->name; }
};

class SoundManagerTest : public testing::Test {
protected:
    // Every test starts with a reset headless host and a new global file system holding these
    // files; their contents are the names the fake logs, so music/a.xm appears as xm:a.
    void SetUp() override {
        host::headless::Reset();
        TheFileSystem = new FileSystem();
        file_test::WriteProgramFile("sounds/a.wav", "a");
        file_test::WriteProgramFile("sounds/b.wav", "b");
        file_test::WriteProgramFile("sounds/bad.wav", "bad");
        file_test::WriteProgramFile("music/a.xm", "xm:a");
        file_test::WriteProgramFile("music/b.xm", "xm:b");
    }
    // The file system goes first; the live-count checks then fail any test whose manager left a
    // sample or song unfreed.
    void TearDown() override {
        delete TheFileSystem;
        TheFileSystem = nullptr;
        EXPECT_EQ(fake.liveSamples, 0);
        EXPECT_EQ(fake.liveSongs, 0);
    }

    RecordingBackend fake;
};

TEST_F(SoundManagerTest, TheOutputIsOpenWhileEitherVolumeIsAboveZero) {
    SoundManager sound(fake);
    EXPECT_TRUE(fake.Take().empty());  // nothing happens before Init
    sound.Init(2, 256, 256);
    // Quality 2 opens at 22050 Hz with the interpolating mono mixer; 48 channels and 75 ms are the
    // same in every open the tests expect.
    EXPECT_EQ(fake.Take(), (Calls{"Open 22050 MonoInterpolating 48 75"}));
    sound.SetEffectsVolume(0);
    // Music is still 256, so the output stays open and nothing is sent.
    EXPECT_TRUE(fake.Take().empty());
    sound.SetMusicVolume(0);
    EXPECT_EQ(fake.Take(), (Calls{"Close"}));
    // While closed every call is a no-op: Play answers -1 and nothing reaches the back end until a
    // volume rises above zero.
    EXPECT_EQ(sound.Play(u"sounds\\a.wav", 256), -1);
    sound.Preload(u"sounds\\a.wav");
    sound.SetChannelVolume(3, 100);
    sound.SetChannelFrequency(3, 100);
    sound.Pause();
    sound.Resume();
    sound.Restart();
    EXPECT_TRUE(fake.Take().empty());
    sound.SetMusicVolume(1);
    EXPECT_EQ(fake.Take(), (Calls{"Open 22050 MonoInterpolating 48 75"}));
    // Volumes set while closed are kept and reported as set.
    EXPECT_EQ(sound.GetMusicVolume(), 1);
    EXPECT_EQ(sound.GetEffectsVolume(), 0);
}

TEST_F(SoundManagerTest, VolumesStayWithin0To256) {
    // A negative volume is no sound: with both below zero the output closes.
    SoundManager sound(fake);
    // Init takes quality, then music volume, then effects volume: -5 clamps to 0 and 300 to 256.
    sound.Init(2, -5, 300);
    EXPECT_EQ(sound.GetMusicVolume(), 0);
    EXPECT_EQ(sound.GetEffectsVolume(), 256);
    EXPECT_TRUE(sound.IsOpen());
    fake.Take();
    // Each case sets both volumes and checks the clamped values and whether the output is open:
    // 512 keeps 256, INT32_MIN and -1 clamp to 0, INT32_MAX keeps 256, and the output closes only
    // when both end at 0.
    struct Case {
        int32_t music, effects;
        int32_t musicKept, effectsKept;
        bool open;
    } cases[] = {{-1, -1, 0, 0, false}, {512, -7, 256, 0, true}, {INT32_MIN, INT32_MIN, 0, 0, false},
                 {0, INT32_MAX, 0, 256, true}};
    for (const Case& c : cases) {
        sound.SetMusicVolume(c.music);
        sound.SetEffectsVolume(c.effects);
        EXPECT_EQ(sound.GetMusicVolume(), c.musicKept) << c.music;
        EXPECT_EQ(sound.GetEffectsVolume(), c.effectsKept) << c.effects;
        EXPECT_EQ(sound.IsOpen(), c.open) << c.music << " " << c.effects;
    }
    // Init on an open output applies the new volumes; both 0 closes it.
    sound.Init(2, 0, -40);
    EXPECT_FALSE(sound.IsOpen());
    EXPECT_EQ(sound.GetEffectsVolume(), 0);
}

TEST_F(SoundManagerTest, TheQualityPicksMixerAndRate) {
    struct Case {
        int quality;
        const char* open;
    };
    // Qualities 0 to 4 pick rate and mixer: 0 is 11025 Hz mono, 1 is 22050 Hz mono, 2 adds
    // interpolation, 3 is stereo, 4 is 44100 Hz interpolating stereo; values outside clamp to the
    // nearest end.
    const Case cases[] = {
        {0, "Open 11025 Mono 48 75"},
        {1, "Open 22050 Mono 48 75"},
        {2, "Open 22050 MonoInterpolating 48 75"},
        {3, "Open 22050 Stereo 48 75"},
        {4, "Open 44100 StereoInterpolating 48 75"},
        // A quality from a damaged save game stays inside the table.
        {-3, "Open 11025 Mono 48 75"},
        {9, "Open 44100 StereoInterpolating 48 75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        fake.Take();
        // A new manager per case, so each Init starts closed and logs exactly one open.
        SoundManager sound(fake);
        sound.Init(c.quality, 0, 128);
        EXPECT_EQ(fake.Take(), (Calls{c.open}));
    }
    // Clears the close calls logged as each manager went out of scope.
    fake.Take();
}

TEST_F(SoundManagerTest, OpeningRetriesTwentyTimesAndThenRunsSilent) {
    {
        // Three failing opens then a success: four Open calls, with 100 ticks between attempts
        // giving 300.
        fake.failOpens = 3;
        SoundManager sound(fake);
        uint32_t before = host::TickCount();
        sound.Init(2, 256, 256);
        EXPECT_EQ(fake.Take().size(), 4u);
        EXPECT_EQ(host::TickCount() - before, 300u);
    }
    fake.Take();
    // With every open failing, Init gives up after 20 attempts; 19 waits of 100 ticks give 1900.
    fake.failOpens = -1;
    SoundManager sound(fake);
    uint32_t before = host::TickCount();
    sound.Init(2, 256, 256);
    Calls calls = fake.Take();
    EXPECT_EQ(calls.size(), 20u);
    EXPECT_EQ(host::TickCount() - before, 1900u);
    // Counted as open: the calls go on to the back end, which stays silent.
    EXPECT_TRUE(sound.IsOpen());
    // The first back-end call of Play is the sample load, showing the manager treats the output as
    // open.
    sound.Play(u"sounds\\a.wav", 256);
    EXPECT_EQ(fake.Take().front(), "LoadSample a");
}

TEST_F(SoundManagerTest, PlayScalesTheVolumeByTheEffectsVolume) {
    struct Case {
        int effects, volume, channel;
        bool loop;
        int result;
        Calls calls;
    };
    // The effective volume is volume * effects / 256, clamped to 256: 200 * 128 / 256 = 100, while
    // 255 * 1 / 256 truncates to 0, which plays and logs nothing. A play starts the sound paused,
    // sets looping only when asked, sets the volume, then unpauses, all on the channel PlaySound
    // returned.
    const Case cases[] = {
        {256, 256, -1, false, 7, {"PlaySound -1 a paused", "Volume 7 256", "Paused 7 0"}},
        {128, 200, 40, true, 40, {"PlaySound 40 a paused", "Loop 40 1", "Volume 40 100", "Paused 40 0"}},
        {300, 256, 37, false, 37, {"PlaySound 37 a paused", "Volume 37 256", "Paused 37 0"}},  // at most 256
        {1, 255, -1, false, -1, {}},    // scales to 0: nothing plays, nothing loads
        {256, 0, -1, false, -1, {}},
        {-5, 100, -1, false, -1, {}},   // a negative volume is silent too
        {256, -100, -1, false, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effects << " x " << c.volume);
        SoundManager sound(fake);
        sound.Init(2, 256, c.effects);
        // Preloaded before Take, so the expected lists show no LoadSample.
        sound.Preload(u"sounds\\a.wav");
        fake.Take();
        EXPECT_EQ(sound.PlayEx(u"sounds\\a.wav", c.volume, c.channel, c.loop), c.result);
        EXPECT_EQ(fake.Take(), c.calls);
    }
    fake.Take();
}

TEST_F(SoundManagerTest, SamplesAreCachedByNameMissesToo) {
    SoundManager sound(fake);
    sound.Init(2, 256, 256);
    fake.Take();
    EXPECT_EQ(sound.Play(u"sounds\\a.wav", 256), 7);
    // Lookup ignores case, so the upper-case name hits the cached sample.
    EXPECT_EQ(sound.Play(u"SOUNDS\\A.WAV", 256), 7);
    EXPECT_EQ(sound.Play(u"sounds/a.wav", 256), 7);  // a different name to the cache
    Calls calls = fake.Take();
    // Two loads: one for the backslash name and one for the forward-slash name.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "LoadSample a"), 2);

    // A missing or unreadable file answers -1 and is not looked for again...
    EXPECT_EQ(sound.Play(u"sounds\\new.wav", 256), -1);
    EXPECT_EQ(sound.Play(u"sounds\\bad.wav", 256), -1);
    // A missing file reaches no LoadSample; both misses still call PlaySound with no sample, which
    // answers -1.
    EXPECT_EQ(fake.Take(), (Calls{"PlaySound -1 - paused", "LoadSample bad", "PlaySound -1 - paused"}));
    file_test::WriteProgramFile("sounds/new.wav", "new");
    // The file exists now, but the cached miss keeps answering -1.
    EXPECT_EQ(sound.Play(u"sounds\\new.wav", 256), -1);
    // Four names: both spellings of a.wav, new.wav and bad.wav, misses included.
    EXPECT_EQ(sound.CachedSampleCount(), 4);

    // ...until the output closes, which empties the cache.
    sound.SetEffectsVolume(0);
    sound.SetMusicVolume(0);
    EXPECT_EQ(sound.CachedSampleCount(), 0);
    // Raising effects reopens the output with an empty cache, so the new file now loads.
    sound.SetEffectsVolume(256);
    fake.Take();
    EXPECT_EQ(sound.Play(u"sounds\\new.wav", 256), 7);
    EXPECT_EQ(fake.Take().front(), "LoadSample new");
}

TEST_F(SoundManagerTest, AQualityChangeReopensTheOutputAndReloadsSamples) {
    SoundManager sound(fake);
    sound.SetQuality(3);  // closed: only kept
    EXPECT_TRUE(fake.Take().empty());
    sound.Init(3, 256, 256);
    sound.Preload(u"sounds\\a.wav");
    sound.PlayMusic(u"music\\a.xm", 255);
    fake.Take();
    // Setting the current quality again does nothing.
    sound.SetQuality(3);
    EXPECT_TRUE(fake.Take().empty());
    sound.SetQuality(1);
    // A change tears down in order: stop and free the song, free cached samples, close, reopen at
    // the new quality, then reload and restart the song at its factor; samples are reloaded only
    // when played.
    EXPECT_EQ(fake.Take(), (Calls{"StopAllSongs", "FreeSong xm:a", "FreeSample a", "Close", "Open 22050 Mono 48 75",
                                  "LoadSong xm:a loop", "SongVolume xm:a 255", "PlaySong xm:a"}));
    sound.Play(u"sounds\\a.wav", 100);
    EXPECT_EQ(fake.Take().front(), "LoadSample a");
    EXPECT_EQ(sound.GetQuality(), 1);

    // Init on an open output: a new quality reopens; the volumes apply as they are set.
    sound.Init(4, 128, 0);
    // After the reopen the song volume is reapplied: factor 255 * music 128 / 256 = 127.5,
    // truncated to 127.
    EXPECT_EQ(fake.Take(), (Calls{"StopAllSongs", "FreeSong xm:a", "FreeSample a", "Close",
                                  "Open 44100 StereoInterpolating 48 75", "LoadSong xm:a loop", "SongVolume xm:a 255",
                                  "PlaySong xm:a", "SongVolume xm:a 127"}));
    EXPECT_EQ(sound.GetEffectsVolume(), 0);
}

TEST_F(SoundManagerTest, ChannelVolumeAndFrequency) {
    SoundManager sound(fake);
    sound.Init(2, 256, 128);
    fake.Take();
    sound.SetChannelVolume(40, 100);
    sound.SetChannelVolume(41, 1000);
    sound.SetChannelFrequency(40, 4000);
    // Channel volume scales by the effects volume and clamps: 100 * 128 / 256 = 50, and 1000 * 128
    // / 256 = 500 becomes 256; the frequency passes unchanged.
    EXPECT_EQ(fake.Take(), (Calls{"Volume 40 50", "Volume 41 256", "Frequency 40 4000"}));
}

TEST_F(SoundManagerTest, MusicPlaysByTypeAndTheSameNameContinues) {
    file_test::WriteProgramFile("music/m.mod", "mod:m");
    file_test::WriteProgramFile("music/s.s3m", "s3m:s");
    file_test::WriteProgramFile("music/i.it", "it:i");
    SoundManager sound(fake);
    sound.Init(2, 256, 256);
    fake.Take();
    sound.PlayMusic(u"music\\a.xm", 180);
    // Music volume 256 leaves the factor unscaled, so 180 is sent as is; songs load looping.
    EXPECT_EQ(fake.Take(), (Calls{"LoadSong xm:a loop", "SongVolume xm:a 180", "PlaySong xm:a"}));
    sound.PlayMusic(u"MUSIC\\A.XM", 255);
    // The same name in another case continues the song: no calls, and the factor stays 180 rather
    // than 255.
    EXPECT_TRUE(fake.Take().empty());
    EXPECT_EQ(sound.MusicFactor(), 180);

    sound.PlayMusic(u"music\\m.mod", 128);
    // A different song first stops and frees the current one; MOD and S3M songs also get a
    // SongSpeed call with a fixed value.
    EXPECT_EQ(fake.Take(), (Calls{"StopAllSongs", "FreeSong xm:a", "LoadSong mod:m loop", "SongVolume mod:m 128",
                                  "SongSpeed mod:m 55706", "PlaySong mod:m"}));
    sound.PlayMusic(u"music\\s.s3m", 256);
    EXPECT_EQ(fake.Take(), (Calls{"StopAllSongs", "FreeSong mod:m", "LoadSong s3m:s loop", "SongVolume s3m:s 256",
                                  "SongSpeed s3m:s 55706", "PlaySong s3m:s"}));
    sound.PlayMusic(u"music\\i.it", 256);  // an IT song keeps its own volume
    EXPECT_EQ(fake.Take(), (Calls{"StopAllSongs", "FreeSong s3m:s", "LoadSong it:i loop", "PlaySong it:i"}));

    sound.SetMusicOrder(16);
    // Passed through to the playing song.
    EXPECT_EQ(fake.Take(), (Calls{"SongOrder it:i 16"}));
    sound.StopMusic();
    EXPECT_EQ(fake.Take(), (Calls{"StopAllSongs", "FreeSong it:i"}));
    sound.SetMusicOrder(16);
    // With no song loaded the order call is dropped, yet MusicName still reports the last song
    // asked for.
    EXPECT_TRUE(fake.Take().empty());
    EXPECT_EQ(std::u16string(sound.MusicName()), u"music\\i.it");
}

TEST_F(SoundManagerTest, TheRememberedSongStartsAgainWithTheMusicVolume) {
    SoundManager sound(fake);
    sound.Init(2, 256, 256);
    sound.PlayMusic(u"music\\a.xm", 180);
    fake.Take();
    sound.SetMusicVolume(128);
    // Song volume is factor * music / 256: 180 * 128 / 256 = 90.
    EXPECT_EQ(fake.Take(), (Calls{"SongVolume xm:a 90"}));
    sound.SetMusicVolume(0);  // the effects keep the output open
    EXPECT_EQ(fake.Take(), (Calls{"StopAllSongs", "FreeSong xm:a"}));
    sound.SetMusicVolume(64);  // from its beginning
    // 180 * 64 / 256 = 45; the song is loaded anew rather than resumed.
    EXPECT_EQ(fake.Take(), (Calls{"LoadSong xm:a loop", "SongVolume xm:a 45", "PlaySong xm:a"}));

    // Both volumes 0 close the output; the music volume opens it again and the song starts.
    sound.SetEffectsVolume(0);
    sound.SetMusicVolume(0);
    EXPECT_EQ(fake.Take(), (Calls{"StopAllSongs", "FreeSong xm:a", "Close"}));
    sound.SetEffectsVolume(256);  // music volume 0: no song
    EXPECT_EQ(fake.Take(), (Calls{"Open 22050 MonoInterpolating 48 75"}));
    sound.SetEffectsVolume(0);
    fake.Take();
    sound.SetMusicVolume(100);
    // Reopening from closed restarts the song and then applies the music volume again, so
    // SongVolume appears twice: 180 * 100 / 256 = 70.3, truncated to 70.
    EXPECT_EQ(fake.Take(), (Calls{"Open 22050 MonoInterpolating 48 75", "LoadSong xm:a loop", "SongVolume xm:a 70",
                                  "PlaySong xm:a", "SongVolume xm:a 70"}));
}

TEST_F(SoundManagerTest, MusicAskedForWhileClosedIsNotRemembered) {
    SoundManager sound(fake);
    // Music 256 and effects 0: the output opens for music alone.
    sound.Init(2, 256, 0);
    sound.PlayMusic(u"music\\a.xm", 255);
    sound.SetMusicVolume(0);
    // Both volumes are 0, so the output is closed and this request is dropped; the remembered song
    // stays a.xm.
    sound.PlayMusic(u"music\\b.xm", 255);
    fake.Take();
    sound.SetMusicVolume(256);
    EXPECT_EQ(fake.Take(), (Calls{"Open 22050 MonoInterpolating 48 75", "LoadSong xm:a loop", "SongVolume xm:a 255",
                                  "PlaySong xm:a", "SongVolume xm:a 255"}));
}

TEST_F(SoundManagerTest, MissingMusicIsTriedAgainLater) {
    SoundManager sound(fake);
    sound.Init(2, 256, 256);
    sound.PlayMusic(u"music\\a.xm", 100);
    fake.Take();
    // A missing song still stops and frees the current one and becomes the remembered name with
    // its factor 200.
    sound.PlayMusic(u"music\\late.xm", 200);
    EXPECT_EQ(fake.Take(), (Calls{"StopAllSongs", "FreeSong xm:a"}));
    EXPECT_EQ(std::u16string(sound.MusicName()), u"music\\late.xm");
    file_test::WriteProgramFile("music/late.xm", "xm:late");
    // Raising the music volume retries the remembered song, which now loads; 200 * 256 / 256 =
    // 200.
    sound.SetMusicVolume(256);
    // At the factor it was asked for, not that of an earlier song.
    EXPECT_EQ(fake.Take(), (Calls{"LoadSong xm:late loop", "SongVolume xm:late 200", "PlaySong xm:late"}));
}

TEST_F(SoundManagerTest, RestartReopensWithTheSong) {
    SoundManager sound(fake);
    // A manager that never opened sends nothing.
    sound.Restart();
    EXPECT_TRUE(fake.Take().empty());
    sound.Init(2, 256, 256);
    sound.PlayMusic(u"music\\a.xm", 255);
    sound.Preload(u"sounds\\b.wav");
    fake.Take();
    sound.Restart();
    // The same teardown as a quality change, reopening at the same quality; the preloaded b.wav is
    // freed and not reloaded.
    EXPECT_EQ(fake.Take(), (Calls{"StopAllSongs", "FreeSong xm:a", "FreeSample b", "Close",
                                  "Open 22050 MonoInterpolating 48 75", "LoadSong xm:a loop", "SongVolume xm:a 255",
                                  "PlaySong xm:a"}));
}

TEST_F(SoundManagerTest, PauseAndResumeSwitchBothUnits) {
    SoundManager sound(fake);
    sound.Init(2, 256, 256);
    fake.Take();
    sound.Pause();
    sound.Resume();
    // Pause switches effects off before music, and Resume switches them on in the same order.
    EXPECT_EQ(fake.Take(), (Calls{"Effects 0", "Music 0", "Effects 1", "Music 1"}));
}

TEST_F(SoundManagerTest, DestructionClosesTheOutput) {
    {
        SoundManager sound(fake);
        sound.Init(2, 256, 256);
        sound.PlayMusic(u"music\\a.xm", 255);
        sound.Preload(u"sounds\\a.wav");
        sound.Preload(u"sounds\\b.wav");
        fake.Take();
    }
    // Destruction frees the song, then cached samples in load order, then closes.
    EXPECT_EQ(fake.Take(), (Calls{"StopAllSongs", "FreeSong xm:a", "FreeSample a", "FreeSample b", "Close"}));
    {
        SoundManager sound(fake);
        // Both volumes 0 never open the output, so destruction has nothing to close.
        sound.Init(2, 0, 0);
    }
    EXPECT_TRUE(fake.Take().empty());
}

// The same rules on the headless host's real mixer, with generated files.
class SoundManagerOnHeadless : public testing::Test {
protected:
    // Builds a WAV beep and a default XM module with the writer tools and stores them as program
    // files; ResetAudio clears the headless mixer before and after each test.
    void SetUp() override {
        host::headless::Reset();
        host::headless::ResetAudio();
        TheFileSystem = new FileSystem();
        std::vector<uint8_t> wav = wavwriter::Build(1, 16, 22050, wavwriter::Constant(2205, 1, 8000));
        std::vector<uint8_t> xm = xmwriter::Build(xmwriter::Module{});
        file_test::WriteProgramFile("sounds/beep.wav", std::string(wav.begin(), wav.end()));
        file_test::WriteProgramFile("music/song.xm", std::string(xm.begin(), xm.end()));
    }
    void TearDown() override {
        delete TheFileSystem;
        TheFileSystem = nullptr;
        host::headless::ResetAudio();
    }
    // Renders the given number of frames and returns the root mean square of the samples, or 0
    // when nothing is rendered.
    static double Level(int frames) {
        std::vector<int16_t> v = host::headless::RenderAudio(frames);
        double sum = 0;
        for (int16_t x : v) sum += static_cast<double>(x) * x;
        return v.empty() ? 0 : std::sqrt(sum / static_cast<double>(v.size()));
    }
};

TEST_F(SoundManagerOnHeadless, EffectsAndMusicSoundUntilPausedOrClosed) {
    // Without a back end argument the manager drives the host's audio, here the headless mixer.
    SoundManager sound;
    sound.Init(2, 256, 256);
    ASSERT_TRUE(host::headless::AudioOpen());
    EXPECT_EQ(host::headless::AudioRate(), 22050);
    EXPECT_EQ(sound.Play(u"sounds\\beep.wav", 128), 0);
    // Play volume 128 at effects 256 halves the sample: the first rendered frame reads 4000.
    EXPECT_EQ(host::headless::RenderAudio(1)[0], 4000);  // half the effects volume
    // Renders on past the beep's end, so the next 100 frames are silent.
    Level(2204);
    EXPECT_EQ(Level(100), 0);

    sound.PlayMusic(u"music\\song.xm", 256);
    // 11025 frames is half a second at 22050 Hz; a level above 1000 shows the song is sounding.
    EXPECT_GT(Level(11025), 1000);
    sound.Pause();
    EXPECT_EQ(Level(11025), 0);
    sound.Resume();
    EXPECT_GT(Level(11025), 1000);
    sound.SetMusicVolume(0);
    EXPECT_EQ(Level(11025), 0);
    sound.SetEffectsVolume(0);
    // With both volumes 0 the host output closes.
    EXPECT_FALSE(host::headless::AudioOpen());
}

TEST_F(SoundManagerOnHeadless, ABusyDeviceIsTriedAgainEvery100Ms) {
    // Five failing opens then a success: six attempts and five 100 ms waits.
    host::headless::FailAudioOpens(5);
    uint32_t before = host::TickCount();
    SoundManager sound;
    sound.Init(0, 256, 256);
    EXPECT_EQ(host::headless::AudioOpenAttempts(), 6);
    EXPECT_EQ(host::TickCount() - before, 500u);
    EXPECT_TRUE(host::headless::AudioOpen());
    EXPECT_EQ(host::headless::AudioRate(), 11025);
}

}  // namespace
