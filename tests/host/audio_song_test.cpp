// Tracker songs through libxmp and the headless sound output, with modules made in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "host/audio.h"
#include "host/common/audio_song.h"
#include "host/headless/audio_headless.h"
#include "tools/writers/wav_writer.h"
#include "tools/writers/xm_writer.h"

namespace {

using host::audio::Backend;
using host::audio::MixerKind;
using host::audio::Song;
using host::audio::SongType;
using host::headless::RenderAudio;

// Squares are summed as doubles, so even many full-scale samples (32767² each) cannot overflow. An
// empty vector gives 0 instead of dividing by zero. For example, {3, -4} gives sqrt((9 + 16) / 2),
// about 3.54.
double Rms(const std::vector<int16_t>& v) {
    if (v.empty()) return 0;
    double sum = 0;
    for (int16_t x : v) sum += static_cast<double>(x) * x;
    return std::sqrt(sum / static_cast<double>(v.size()));
}

// Every test starts from freshly reset headless audio with the device open in mono at kRate. Songs
// taken through Load are freed in TearDown before the audio is reset again. Each Level(ms) call
// renders and consumes kRate * ms / 1000 samples (500 ms is 11025), so successive calls walk
// forward through the song's time.
class AudioSong : public testing::Test {
protected:
    static constexpr int kRate = 22050;

    void SetUp() override {
        host::headless::ResetAudio();
        ASSERT_TRUE(backend.Open(kRate, MixerKind::Mono, 48, 75));
    }
    void TearDown() override {
        // Only songs that Load recorded are freed here. A song loaded straight through
        // backend.LoadSong must be freed by its own test.
        for (Song* s : songs_) backend.FreeSong(s);
        host::headless::ResetAudio();
    }

    // A failed load returns null and is not recorded, so TearDown never frees a null song. Songs
    // loop unless asked otherwise.
    Song* Load(const xmwriter::Module& module, bool loop = true) {
        std::vector<uint8_t> image = xmwriter::Build(module);
        Song* s = backend.LoadSong(image.data(), image.size(), loop);
        if (s) songs_.push_back(s);
        return s;
    }

    // Root mean square of the next stretch of output.
    static double Level(int ms) { return Rms(RenderAudio(kRate * ms / 1000)); }

    Backend& backend = host::audio::DeviceBackend();
    std::vector<Song*> songs_;
};

// One note on row 0 of a 16-row pattern: 1.92 s at tempo 6, 125 BPM.
xmwriter::Module OneNote() { return xmwriter::Module{}; }

// One row at tempo 6 and 125 BPM lasts 6 * 2.5 / 125 = 0.12 s, so 16 rows last 1.92 s. The three
// Level calls after PlaySong reach 0.5 s and then 3.5 s; loud output at the end proves the song
// looped.
TEST_F(AudioSong, AGeneratedModulePlaysLoopsAndStops) {
    Song* song = Load(OneNote());
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(backend.GetSongType(song), SongType::Xm);
    EXPECT_EQ(Level(500), 0);  // loaded, not started
    backend.PlaySong(song);
    EXPECT_GT(Level(500), 1000);
    EXPECT_GT(Level(3000), 1000);  // past the end of the pattern: looped
    backend.StopAllSongs();
    EXPECT_EQ(Level(500), 0);
    backend.PlaySong(song);  // from its beginning again
    EXPECT_GT(Level(500), 1000);
}

// Output is loud from 0 to 1.5 s. The stretch from 1.5 to 2.5 s, around the end at 1.92 s, is
// rendered and ignored. The stretch from 2.5 to 3.5 s must be silent.
TEST_F(AudioSong, ASongWithoutLoopEndsInSilence) {
    Song* song = Load(OneNote(), false);
    backend.PlaySong(song);
    EXPECT_GT(Level(1500), 1000);
    Level(1000);
    EXPECT_EQ(Level(1000), 0);
}

// The first 200 ms are discarded, and full is measured on the next stretch of the same note.
// Volume 128 must give half that level within 2%, and 0 must give silence. 1000 must give the full
// level again, so the song starts at its highest volume.
TEST_F(AudioSong, MasterVolumeScalesTheSong) {
    Song* song = Load(OneNote());
    backend.PlaySong(song);
    Level(200);
    double full = Level(500);
    backend.SetSongVolume(song, 128);
    double half = Level(500);
    EXPECT_NEAR(half / full, 0.5, 0.02);
    backend.SetSongVolume(song, 0);
    EXPECT_EQ(Level(500), 0);
    backend.SetSongVolume(song, 1000);  // limited to full
    EXPECT_NEAR(Level(500) / full, 1.0, 0.02);
}

// The song is held at 1.5 s. The effect's first output sample must be its own constant, untouched
// by the held song. The following 3 s must be silent: the effect has ended and the held song does
// not advance. Once the song is released it resumes at 1.5 s, is loud until 1.8 s, and is silent
// after 2.0 s.
TEST_F(AudioSong, TheMusicUnitHoldsTheSongAndLeavesEffectsAlone) {
    Song* song = Load(OneNote(), false);
    backend.PlaySong(song);
    EXPECT_GT(Level(1500), 1000);
    backend.SetMusicActive(false);
    std::vector<uint8_t> image = wavwriter::Build(1, 16, kRate, wavwriter::Constant(1, 1, 1234));
    host::audio::Sample* effect = backend.LoadSample(image.data(), image.size());
    backend.PlaySound(-1, effect, false);
    EXPECT_EQ(RenderAudio(1)[0], 1234);
    EXPECT_EQ(Level(3000), 0);
    backend.SetMusicActive(true);
    // Held at 1.5 s of its 1.92 s, the song plays on and ends.
    EXPECT_GT(Level(300), 1000);
    Level(200);
    EXPECT_EQ(Level(500), 0);
    backend.FreeSample(effect);
}

// Note 97 is the XM key-off, so order 1 releases the note on its first row. The 300 ms and 100 ms
// after each jump are ignored, so the jump and the note's release or onset can take effect before
// the level is checked.
TEST_F(AudioSong, JumpsToAnOrder) {
    xmwriter::Module module = OneNote();
    module.orders = {0, 1};
    // The second pattern lets the note go at once: silent.
    module.patterns.push_back(xmwriter::Pattern{16, {xmwriter::Note{0, 0, 97, 0}}});
    Song* song = Load(module);
    backend.PlaySong(song);
    EXPECT_GT(Level(1000), 1000);
    backend.SetSongOrder(song, 1);
    Level(300);
    EXPECT_EQ(Level(1000), 0);
    backend.SetSongOrder(song, 0);
    Level(100);
    EXPECT_GT(Level(1000), 1000);
}

// At half speed the single note sounds from 3.0 to 3.5 s. The stretch from 3.5 to 4.0 s, around
// the end at 3.84 s, is ignored, and the stretch from 4.0 to 4.5 s must be silent.
TEST_F(AudioSong, SpeedBelowOneStretchesTheSong) {
    Song* song = Load(OneNote(), false);
    backend.SetSongSpeed(song, 32768);  // half speed: 3.84 s
    backend.PlaySong(song);
    Level(3000);
    EXPECT_GT(Level(500), 1000);
    Level(500);
    EXPECT_EQ(Level(500), 0);
}

// Stereo output interleaves left and right, so even indices are left and odd indices are right.
// The lower threshold of 500 applies to each side separately.
TEST_F(AudioSong, StereoOutputCarriesTheSongOnBothSides) {
    ASSERT_TRUE(backend.Open(44100, MixerKind::StereoInterpolating, 48, 75));
    Song* song = Load(OneNote());
    backend.PlaySong(song);
    std::vector<int16_t> out = RenderAudio(22050);
    std::vector<int16_t> left, right;
    for (size_t i = 0; i < out.size(); i += 2) {
        left.push_back(out[i]);
        right.push_back(out[i + 1]);
    }
    EXPECT_GT(Rms(left), 500);
    EXPECT_GT(Rms(right), 500);
}

// Close silences the song but does not free it. The same pointer plays again after reopening and
// is still freed in TearDown.
TEST_F(AudioSong, ClosingStopsTheSong) {
    Song* song = Load(OneNote());
    backend.PlaySong(song);
    backend.Close();
    ASSERT_TRUE(backend.Open(kRate, MixerKind::Mono, 48, 75));
    EXPECT_EQ(Level(500), 0);
    backend.PlaySong(song);  // the song itself stays usable
    EXPECT_GT(Level(500), 1000);
}

// Songs loaded from damaged images are freed here, not through songs_. Each one plays for a
// quarter second so that rendering also meets the damaged counts. Once the output is closed, even
// the good image must be refused.
TEST_F(AudioSong, MalformedModulesGiveNoSong) {
    std::vector<uint8_t> good = xmwriter::Build(OneNote());
    EXPECT_EQ(backend.LoadSong(nullptr, 0, true), nullptr);
    EXPECT_EQ(backend.LoadSong(good.data(), 60, true), nullptr);  // header cut off
    std::vector<uint8_t> text(400, 'x');
    EXPECT_EQ(backend.LoadSong(text.data(), text.size(), true), nullptr);
    // Damage in the pattern and instrument counts must not crash; what loads may play.
    for (size_t at : {64u, 68u, 70u, 72u, 336u, 345u}) {
        std::vector<uint8_t> bad = good;
        bad[at] = 0xFF;
        bad[at + 1] = 0xFF;
        if (Song* s = backend.LoadSong(bad.data(), bad.size(), true)) {
            backend.PlaySong(s);
            RenderAudio(kRate / 4);
            backend.FreeSong(s);
        }
    }
    backend.Close();
    EXPECT_EQ(backend.LoadSong(good.data(), good.size(), true), nullptr);  // closed output
}

// The type is decided from marks in the image: "SCRM" at offset 44 for S3M, "IMPM" at the start
// for IT. An image of 1084 zero bytes, which has no other mark, must be taken as Mod.
TEST(AudioSongType, ComesFromTheMagicBytes) {
    struct Case {
        std::vector<uint8_t> image;
        SongType type;
    };
    std::vector<uint8_t> s3m(64, 0);
    std::memcpy(&s3m[44], "SCRM", 4);
    std::vector<uint8_t> it = {'I', 'M', 'P', 'M', 0, 0};
    const Case cases[] = {
        {xmwriter::Build(OneNote()), SongType::Xm},
        {s3m, SongType::S3m},
        {it, SongType::It},
        {std::vector<uint8_t>(1084, 0), SongType::Mod},
    };
    for (const Case& c : cases) EXPECT_EQ(host::audio::SongTypeOf(c.image.data(), c.image.size()), c.type);
}

}  // namespace
