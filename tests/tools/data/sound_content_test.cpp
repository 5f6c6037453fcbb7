// What the player hears: engine loops that repeat without a click, songs long enough for the
// orders the race jumps to, effects that stay within full scale.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/common/audio_wav.h"
#include "tools/data/content.h"
#include "tools/data/sound_names.h"

namespace {

std::vector<int16_t> Frames(const std::vector<uint8_t>& image) {
    host::audio::WavInfo info;
    if (!host::audio::ReadWav(image.data(), image.size(), info)) return {};
    std::vector<int16_t> out(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    host::audio::ConvertWavFrames(info, out.data());
    return out;
}

TEST(SoundContent, EngineLoopsMeetThemselvesWithoutAJump) {
    data::DataFiles files;
    data::AddSoundEffects(files, data::PortraitVariant());
    for (int id = 22; id <= 34; ++id) {
        if (id > 27 && id < 34) continue;
        const std::string name = "sounds\\" + data::EffectFilesById()[static_cast<size_t>(id)];
        SCOPED_TRACE(name);
        ASSERT_TRUE(files.count(name));
        const std::vector<int16_t> s = Frames(files.at(name));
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

TEST(SoundContent, EffectsAreAudibleAndNeverClip) {
    data::DataFiles files;
    data::AddSoundEffects(files, data::PortraitVariant());
    for (const auto& [name, image] : files) {
        SCOPED_TRACE(name);
        const std::vector<int16_t> s = Frames(image);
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
