// What the player hears: engine loops that repeat without a click, songs long enough for the
// orders the race jumps to, effects that stay within full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/common/audio_wav.h"
#include "tools/data/content.h"
#include "tools/data/sound_names.h"

namespace {

std::vector<int16_t> PcmFrames(const std::vector<uint8_t>& image) {
    host::audio::WavInfo info;
    if (!host::audio::ReadWav(image.data(), image.size(), info)) return {};
    std::vector<int16_t> out(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    host::audio::ConvertWavFrames(info, out.data());
    return out;
}

// The looping engines: the six ships' (ids 22 to 27) and the field's (id 34).
std::vector<std::string> EngineLoops() {
    std::vector<std::string> names;
    for (int id : {22, 23, 24, 25, 26, 27, 34}) names.push_back("sounds\\" + data::EffectFilesById()[static_cast<size_t>(id)]);
    return names;
}

TEST(SoundContent, EngineLoopsMeetThemselvesWithoutAJump) {
    data::DataFiles files;
    data::AddSoundEffects(files, data::PortraitVariant());
    for (const std::string& name : EngineLoops()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(files.count(name));
        const std::vector<int16_t> s = PcmFrames(files.at(name));
        ASSERT_GT(s.size(), 1000u);
        // A click is a sample far from where its two predecessors point; the wrap from the last
        // sample to the first must be no worse than anything inside the loop.
        auto miss = [&](size_t i) {
            const size_t n = s.size();
            return std::abs(s[i % n] - (2 * s[(i + n - 1) % n] - s[(i + n - 2) % n]));
        };
        int largestMiss = 0;
        for (size_t i = 2; i < s.size(); ++i) largestMiss = std::max(largestMiss, miss(i));
        EXPECT_LE(miss(s.size()), largestMiss);
        EXPECT_LE(miss(s.size() + 1), largestMiss);
        EXPECT_GT(largestMiss, 0);
    }
}

// The race idles every engine at 4000 Hz, far below the loop's own rate: what lies low in the
// loop then sounds lower still, and below 25 Hz it is a hum rather than an engine.
TEST(SoundContent, EngineLoopsIdleWithNothingBelowTwentyFiveHertz) {
    data::DataFiles files;
    data::AddSoundEffects(files, data::PortraitVariant());
    constexpr double kPi = 3.14159265358979323846;
    constexpr int32_t kIdleRate = 4000;
    for (const std::string& name : EngineLoops()) {
        SCOPED_TRACE(name);
        const std::vector<int16_t> s = PcmFrames(files.at(name));
        ASSERT_FALSE(s.empty());
        // The loop repeats as a whole, so its partials lie on multiples of rate / n exactly;
        // partial k sounds at k * kIdleRate / n when idling.
        const size_t n = s.size();
        double strongest = 0;
        for (size_t k = 0; k * kIdleRate < 25 * n; ++k) {
            double re = 0, im = 0;
            for (size_t i = 0; i < n; ++i) {
                const double a = 2 * kPi * static_cast<double>((k * i) % n) / static_cast<double>(n);
                re += s[i] * std::cos(a);
                im += s[i] * std::sin(a);
            }
            strongest = std::max(strongest, std::sqrt(re * re + im * im) * (k == 0 ? 1 : 2) / static_cast<double>(n));
        }
        // 16-bit rounding leaves a few units; a hum is thousands.
        EXPECT_LT(strongest, 10.0);
    }
}

TEST(SoundContent, EffectsAreAudibleAndNeverClip) {
    data::DataFiles files;
    data::AddSoundEffects(files, data::PortraitVariant());
    for (const auto& [name, image] : files) {
        SCOPED_TRACE(name);
        const std::vector<int16_t> s = PcmFrames(image);
        ASSERT_FALSE(s.empty());
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000);
        EXPECT_LT(peak, 32767);
    }
}

uint16_t OrderCount(const std::vector<uint8_t>& xm) { return static_cast<uint16_t>(xm.at(64) | xm.at(65) << 8); }

TEST(SoundContent, SongsHoldTheOrdersTheRaceJumpsTo) {
    data::DataFiles files;
    data::AddMusic(files, data::PortraitVariant());
    const std::vector<std::string>& songs = data::MusicList();
    ASSERT_GE(songs.size(), 8u);
    // The countdown jumps song 3 to order 16, the finish jumps song 7 to order 10.
    EXPECT_GE(OrderCount(files.at("music\\" + songs[3])), 17);
    EXPECT_GE(OrderCount(files.at("music\\" + songs[7])), 11);
    for (const std::string& song : songs) EXPECT_GE(OrderCount(files.at("music\\" + song)), 4) << song;
    EXPECT_TRUE(files.count(std::string("music\\") + data::WinSong()));
}

}  // namespace
