// The effect mixer through the headless sound output, with samples generated in the test.
#include <gtest/gtest.h>

#include <vector>

#include "host/audio.h"
#include "host/headless/audio_headless.h"
#include "tools/writers/wav_writer.h"

namespace {

using host::audio::Backend;
using host::audio::MixerKind;
using host::audio::Sample;
using host::headless::RenderAudio;

// 10, 20, 30, ...: every frame has its own value, none of them 0.
std::vector<int16_t> Ramp(int frames) {
    // Ramp(3) is {10, 20, 30}. A 1000-frame ramp tops out at 10000, well inside int16.
    std::vector<int16_t> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(10 + 10 * i);
    return v;
}

// Headless audio is reset before and after every test. samples_ records each sample Load returned,
// so TearDown frees them all before the final reset.
class AudioMixer : public testing::Test {
protected:
    void SetUp() override { host::headless::ResetAudio(); }
    void TearDown() override {
        for (Sample* s : samples_) backend.FreeSample(s);
        host::headless::ResetAudio();
    }

    // Opens 48 channels with a 75 ms buffer. Opening again without closing reopens at the new kind
    // and rate.
    void Open(MixerKind kind = MixerKind::Mono, int rate = 22050) {
        ASSERT_TRUE(backend.Open(rate, kind, 48, 75));
    }

    // Builds the WAV image in memory and hands it to LoadSample. A null result is returned but not
    // recorded, so TearDown never frees it.
    Sample* Load(int channels, int bits, int rate, const std::vector<int16_t>& values) {
        std::vector<uint8_t> image = wavwriter::Build(channels, bits, rate, values);
        Sample* s = backend.LoadSample(image.data(), image.size());
        if (s) samples_.push_back(s);
        return s;
    }

    // Ramp has no zero frame, so on ramp samples this count equals the number of frames played.
    static int CountNonZero(const std::vector<int16_t>& v) {
        int n = 0;
        for (int16_t x : v) n += x != 0;
        return n;
    }

    // A reference to the process-wide device backend, so every test shares the same object.
    Backend& backend = host::audio::DeviceBackend();
    std::vector<Sample*> samples_;
};

TEST_F(AudioMixer, VolumeScalesTheAmplitude) {
    Open();
    // 1000 frames of the value 10000 at the output rate.
    Sample* s = Load(1, 16, 22050, wavwriter::Constant(1000, 1, 10000));
    ASSERT_NE(s, nullptr);
    struct Case {
        int volume;
        int16_t expected;
    };
    // The cases expect 255 to play at full level, 128 to give 5000 and 64 to give 2500. Anything
    // above 255 stays at full level, and anything below 0 gives silence.
    const Case cases[] = {{255, 10000}, {128, 5000}, {64, 2500}, {0, 0}, {256, 10000}, {1000, 10000}, {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        // Replaying on channel 0 replaces the previous case's voice, so only one voice sounds at a
        // time.
        ASSERT_EQ(backend.PlaySound(0, s, false), 0);
        backend.SetVolume(0, c.volume);
        EXPECT_EQ(RenderAudio(4), std::vector<int16_t>(4, c.expected));
    }
}

TEST_F(AudioMixer, PlaysAtTheSampleRateOrTheFrequencyGiven) {
    Open();
    const std::vector<int16_t> steps = Ramp(1000);
    Sample* s = Load(1, 16, 22050, steps);
    ASSERT_EQ(backend.PlaySound(-1, s, false), 0);
    std::vector<int16_t> out = RenderAudio(1200);
    // The 1000 sample frames map one to one onto output frames, so the last 200 output frames are
    // silent.
    EXPECT_EQ(CountNonZero(out), 1000);
    EXPECT_EQ(out[999], steps[999]);

    // Twice the frequency: every second frame, over in half the time.
    ASSERT_EQ(backend.PlaySound(-1, s, false), 0);
    // Channel 0 is the one PlaySound just returned.
    backend.SetFrequency(0, 44100);
    out = RenderAudio(1200);
    EXPECT_EQ(CountNonZero(out), 500);
    // Output frame i reads sample frame 2i.
    for (int i = 0; i < 500; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], steps[static_cast<size_t>(2 * i)]) << i;

    // A sample recorded at half the output rate lasts twice as long.
    Sample* slow = Load(1, 16, 11025, wavwriter::Constant(1000, 1, 3000));
    ASSERT_EQ(backend.PlaySound(-1, slow, false), 0);
    // 1000 frames at 11025 into a 22050 output take 2000 output frames.
    EXPECT_EQ(CountNonZero(RenderAudio(2500)), 2000);
}

TEST_F(AudioMixer, ALoopedSampleContinuesFromItsStart) {
    Open();
    const std::vector<int16_t> steps = Ramp(100);
    Sample* s = Load(1, 16, 22050, steps);
    ASSERT_EQ(backend.PlaySound(-1, s, false), 0);
    backend.SetLoop(0, true);
    std::vector<int16_t> out = RenderAudio(350);
    // After 350 frames the loop has wrapped three times, and i % 100 tracks the position.
    for (int i = 0; i < 350; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], steps[static_cast<size_t>(i % 100)]) << i;
    // Switching the loop off lets it run to its end once more.
    backend.SetLoop(0, false);
    out = RenderAudio(100);
    // Playback stood 50 frames into the sample, so 50 more frames play and then it stops.
    EXPECT_EQ(CountNonZero(out), 50);
}

TEST_F(AudioMixer, APausedChannelHoldsItsPosition) {
    Open();
    const std::vector<int16_t> steps = Ramp(100);
    Sample* s = Load(1, 16, 22050, steps);
    ASSERT_EQ(backend.PlaySound(-1, s, true), 0);
    EXPECT_EQ(CountNonZero(RenderAudio(30)), 0);  // started paused
    backend.SetPaused(0, false);
    // The 30 paused frames did not advance it, so playback starts at frame 0.
    EXPECT_EQ(RenderAudio(10), std::vector<int16_t>(steps.begin(), steps.begin() + 10));
    backend.SetPaused(0, true);
    EXPECT_EQ(CountNonZero(RenderAudio(500)), 0);
    backend.SetPaused(0, false);
    EXPECT_EQ(RenderAudio(5), std::vector<int16_t>(steps.begin() + 10, steps.begin() + 15));

    // The effects unit switched off holds every channel the same way.
    backend.SetEffectsActive(false);
    EXPECT_EQ(CountNonZero(RenderAudio(500)), 0);
    backend.SetEffectsActive(true);
    EXPECT_EQ(RenderAudio(5), std::vector<int16_t>(steps.begin() + 15, steps.begin() + 20));
}

TEST_F(AudioMixer, ChoosesAndReusesChannels) {
    Open();
    Sample* s = Load(1, 16, 22050, wavwriter::Constant(10, 1, 1000));
    // -1 takes the lowest free channel, 0 and then 1. An explicit channel is used as given.
    EXPECT_EQ(backend.PlaySound(-1, s, false), 0);
    EXPECT_EQ(backend.PlaySound(-1, s, false), 1);
    EXPECT_EQ(backend.PlaySound(40, s, false), 40);
    EXPECT_EQ(backend.PlaySound(40, s, false), 40);  // replaces what played there
    // With 48 channels, 48 is past the last one; -2 and a null sample are refused too.
    EXPECT_EQ(backend.PlaySound(48, s, false), -1);
    EXPECT_EQ(backend.PlaySound(-2, s, false), -1);
    EXPECT_EQ(backend.PlaySound(-1, nullptr, false), -1);
    // Channels 0, 1 and 40 each add 1000.
    EXPECT_EQ(RenderAudio(1)[0], 3000);

    // Channels that ran to their end are free again.
    RenderAudio(20);
    EXPECT_EQ(backend.PlaySound(-1, s, false), 0);

    // With every channel busy there is none to give.
    for (int c = 0; c < 48; ++c) ASSERT_EQ(backend.PlaySound(c, s, false), c);
    EXPECT_EQ(backend.PlaySound(-1, s, false), -1);

    // Calls on channels that do not exist change nothing.
    backend.SetVolume(-1, 0);
    backend.SetVolume(48, 0);
    backend.SetFrequency(1000, 1);
    backend.SetPaused(-1, true);
    backend.SetLoop(99, true);
    // 48 voices of 1000 make 48000, clipped to 32767. That result also shows none of the calls
    // above silenced a voice.
    EXPECT_EQ(RenderAudio(1)[0], 32767);  // 48 x 1000, limited
}

TEST_F(AudioMixer, InterpolatingMixersReadBetweenFrames) {
    const std::vector<int16_t> steps = Ramp(100);
    struct Case {
        MixerKind kind;
        int16_t second;  // output frame 1 of a sample at half the output rate
    };
    // Output frame 1 falls halfway between sample frames 0 and 1. Plain Mono repeats 10, while the
    // interpolating mixer gives (10 + 20) / 2 = 15.
    const Case cases[] = {{MixerKind::Mono, 10}, {MixerKind::MonoInterpolating, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Open(c.kind);
        Sample* s = Load(1, 16, 11025, steps);
        ASSERT_EQ(backend.PlaySound(-1, s, false), 0);
        std::vector<int16_t> out = RenderAudio(4);
        EXPECT_EQ(out[0], 10);
        EXPECT_EQ(out[1], c.second);
        EXPECT_EQ(out[2], 20);
    }
}

TEST_F(AudioMixer, MixesMonoAndStereoSamplesIntoEitherOutput) {
    struct Case {
        MixerKind kind;
        int channels;
        std::vector<int16_t> sample;  // one frame
        std::vector<int16_t> expected;
    };
    // A stereo sample into a mono output averages its two sides: (1000 + 3000) / 2 = 2000. A mono
    // sample into a stereo output feeds both sides, and stereo into stereo keeps each side.
    const Case cases[] = {
        {MixerKind::Mono, 1, {1000}, {1000}},
        {MixerKind::Mono, 2, {1000, 3000}, {2000}},
        {MixerKind::Stereo, 1, {1000}, {1000, 1000}},
        {MixerKind::StereoInterpolating, 2, {1000, -3000}, {1000, -3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.channels);
        Open(c.kind);
        std::vector<int16_t> values;
        // Ten copies of the one frame, so rendering one frame stays inside the sample.
        for (int i = 0; i < 10; ++i) values.insert(values.end(), c.sample.begin(), c.sample.end());
        Sample* s = Load(c.channels, 16, 22050, values);
        ASSERT_EQ(backend.PlaySound(-1, s, false), 0);
        std::vector<int16_t> out = RenderAudio(1);
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(AudioMixer, EightBitSamplesPlayAtTheirLevel) {
    Open();
    // Written as 8-bit data, the value 0x4000 comes back at its full 16-bit level.
    Sample* s = Load(1, 8, 22050, wavwriter::Constant(10, 1, 0x4000));
    ASSERT_EQ(backend.PlaySound(-1, s, false), 0);
    EXPECT_EQ(RenderAudio(1)[0], 0x4000);
}

TEST_F(AudioMixer, LoudVoicesAreLimitedNotWrapped) {
    Open();
    Sample* high = Load(1, 16, 22050, wavwriter::Constant(10, 1, 20000));
    Sample* low = Load(1, 16, 22050, wavwriter::Constant(10, 1, -20000));
    backend.PlaySound(-1, high, false);
    backend.PlaySound(-1, high, false);
    // 20000 + 20000 = 40000, clipped to 32767 rather than wrapping.
    EXPECT_EQ(RenderAudio(1)[0], 32767);
    // The two quiet voices replace the loud ones on channels 0 and 1, giving -40000, which is
    // clipped to -32768.
    backend.PlaySound(0, low, false);
    backend.PlaySound(1, low, false);
    EXPECT_EQ(RenderAudio(1)[0], -32768);
}

TEST_F(AudioMixer, FreeingASampleSilencesItsChannels) {
    Open();
    // s is loaded without Load, so TearDown does not free it a second time after the FreeSample
    // below.
    std::vector<uint8_t> image = wavwriter::Build(1, 16, 22050, wavwriter::Constant(100, 1, 500));
    Sample* s = backend.LoadSample(image.data(), image.size());
    Sample* other = Load(1, 16, 22050, wavwriter::Constant(100, 1, 7));
    backend.PlaySound(-1, s, false);
    backend.PlaySound(-1, s, false);
    backend.PlaySound(-1, other, false);
    // 500 + 500 + 7 = 1007.
    EXPECT_EQ(RenderAudio(1)[0], 1007);
    backend.FreeSample(s);
    EXPECT_EQ(RenderAudio(1)[0], 7);
    // s held channels 0 and 1 and other held 2, so 0 is now the lowest free channel.
    EXPECT_EQ(backend.PlaySound(-1, other, false), 0);  // its channels are free again
}

TEST_F(AudioMixer, OpensTheOutputTheMixerKindAsksFor) {
    Open(MixerKind::Mono, 11025);
    EXPECT_EQ(host::headless::AudioRate(), 11025);
    EXPECT_EQ(host::headless::AudioChannels(), 1);
    // 75 ms is about 826 frames at 11025 and about 3307 at 44100. The tests expect the power of
    // two at or below those, 512 and 2048.
    EXPECT_EQ(host::headless::AudioBufferFrames(), 512);  // 75 ms, in a power of two
    Open(MixerKind::StereoInterpolating, 44100);
    EXPECT_EQ(host::headless::AudioRate(), 44100);
    EXPECT_EQ(host::headless::AudioChannels(), 2);
    EXPECT_EQ(host::headless::AudioBufferFrames(), 2048);
    // Stereo output interleaves both sides, so 3 frames give 6 values.
    EXPECT_EQ(RenderAudio(3).size(), 6u);
}

TEST_F(AudioMixer, ClosingStopsEverythingAndAFailedOpenStaysSilent) {
    Open();
    std::vector<uint8_t> image = wavwriter::Build(1, 16, 22050, wavwriter::Constant(1000, 1, 500));
    // image is kept separately to check that LoadSample refuses it while the backend is closed.
    Sample* s = Load(1, 16, 22050, wavwriter::Constant(1000, 1, 500));
    backend.PlaySound(-1, s, false);
    backend.Close();
    EXPECT_TRUE(RenderAudio(10).empty());
    EXPECT_EQ(backend.PlaySound(-1, s, false), -1);
    EXPECT_EQ(backend.LoadSample(image.data(), image.size()), nullptr);

    Open();
    EXPECT_EQ(CountNonZero(RenderAudio(10)), 0);  // the channels were forgotten
    EXPECT_EQ(backend.PlaySound(-1, s, false), 0);  // the sample still plays

    // Makes the next open fail.
    host::headless::FailAudioOpens(1);
    EXPECT_FALSE(backend.Open(22050, MixerKind::Mono, 48, 75));
    EXPECT_FALSE(host::headless::AudioOpen());
    EXPECT_TRUE(RenderAudio(10).empty());
    EXPECT_EQ(backend.PlaySound(-1, s, false), -1);
    EXPECT_EQ(backend.LoadSample(image.data(), image.size()), nullptr);
    Open();  // the failure was for one open only
}

TEST_F(AudioMixer, MalformedWavImagesGiveNoSample) {
    Open();
    std::vector<uint8_t> image = wavwriter::Build(1, 16, 22050, wavwriter::Constant(10, 1, 500));
    // In the standard RIFF layout, offset 20 holds the format code.
    image[20] = 3;  // floating-point data
    EXPECT_EQ(backend.LoadSample(image.data(), image.size()), nullptr);
    // The chunk sizes claim far more data than the 20 bytes given.
    const uint8_t junk[] = "RIFF\xff\xff\xff\xffWAVEdata\xff\xff\xff\xff";
    EXPECT_EQ(backend.LoadSample(junk, sizeof junk - 1), nullptr);
    EXPECT_EQ(backend.LoadSample(nullptr, 0), nullptr);
}

}  // namespace
