/*
 * Tests the WAV reader, which parses an image into a WavInfo (channels, bits, rate, frame count
 * and a pointer to the sample data) that ConvertWavFrames then turns into 16-bit samples. Images
 * come from wavwriter::Build, and the tests damage fields at fixed offsets of its plain 44-byte
 * layout or cut the image short. The cases cover every accepted layout, skipping of unknown chunks
 * with their pad byte, tolerance of wrong lengths, the reasons for refusal, and bounds checks on
 * every prefix of a good file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/common/audio_wav.h"
#include "tools/writers/wav_writer.h"

namespace {

using host::audio::ConvertWavFrames;
using host::audio::ReadWav;
using host::audio::WavInfo;

// The output buffer is sized to frames * channels, so ConvertWavFrames must write exactly that
// many samples.
std::vector<int16_t> Convert(const WavInfo& info) {
    std::vector<int16_t> out(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    ConvertWavFrames(info, out.data());
    return out;
}

// Writes v little-endian, as WAV length and rate fields are stored, overwriting four bytes at
// offset at.
void PutU32At(std::vector<uint8_t>& image, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Offsets in a file from wavwriter::Build without extra chunk.
constexpr size_t kFormatTag = 20;
// With no extra chunk, the fmt chunk starts at 12, with its length at 16. The "data" id follows at
// 36, its length at 40, and the samples at kData.
constexpr size_t kChannels = 22;
constexpr size_t kRate = 24;
constexpr size_t kBits = 34;
constexpr size_t kDataLength = 40;
constexpr size_t kData = 44;

// For 8-bit data, 0x7F00 is stored as 0x7F + 128 = 0xFF and read back as (0xFF - 128) << 8 =
// 0x7F00. 0x1234 keeps only 0x12 and comes back as 0x1200.
TEST(WavReader, ReadsEveryPcmLayout) {
    struct Case {
        int channels, bits;
        std::vector<int16_t> values;
        std::vector<int16_t> expected;
    };
    const Case cases[] = {
        {1, 16, {0, 1000, -1000, 32767, -32768}, {0, 1000, -1000, 32767, -32768}},
        {2, 16, {100, -100, 200, -200}, {100, -100, 200, -200}},
        // 8-bit data is unsigned around 128 and keeps only the high byte.
        {1, 8, {0, 0x7F00, -0x8000, 0x1234}, {0, 0x7F00, -0x8000, 0x1200}},
        {2, 8, {0x0100, -0x0100, 0x4000}, {0x0100, -0x0100}},  // an odd value is no whole frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
        std::vector<uint8_t> image = wavwriter::Build(c.channels, c.bits, 11025, c.values);
        WavInfo info;
        ASSERT_TRUE(ReadWav(image.data(), image.size(), info));
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.bitsPerSample, c.bits);
        EXPECT_EQ(info.rate, 11025);
        // In the last case three 8-bit stereo values make one whole frame, so expected holds two
        // values and frames is 1.
        EXPECT_EQ(info.frames, c.expected.size() / static_cast<size_t>(c.channels));
        EXPECT_EQ(Convert(info), c.expected);
    }
}

// The chunk declares 3 bytes but occupies 4 with its pad byte. The reader must step over both to
// find the data chunk.
TEST(WavReader, SkipsOtherChunksWithTheirPadding) {
    // An odd-length chunk is followed by one pad byte before the next chunk.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    std::vector<uint8_t> image = wavwriter::Build(1, 16, 8000, {5, 6, 7}, list);
    WavInfo info;
    ASSERT_TRUE(ReadWav(image.data(), image.size(), info));
    EXPECT_EQ(Convert(info), (std::vector<int16_t>{5, 6, 7}));
}

// The RIFF length is ignored. The data length is cut to the 7 bytes that remain, and 7 bytes hold
// only three whole 16-bit frames.
TEST(WavReader, ToleratesAWrongRiffLengthAndCutsAShortDataChunk) {
    std::vector<uint8_t> image = wavwriter::Build(1, 16, 8000, {1, 2, 3, 4});
    PutU32At(image, 4, 4);              // RIFF length far too small
    PutU32At(image, kDataLength, 1000);  // data claims more than the file holds
    image.pop_back();                    // and the last frame lost a byte
    WavInfo info;
    ASSERT_TRUE(ReadWav(image.data(), image.size(), info));
    EXPECT_EQ(Convert(info), (std::vector<int16_t>{1, 2, 3}));
}

// Each case damages one field of a copy of a good image. Null and 11 bytes are both shorter than
// the 12-byte RIFF/WAVE header.
TEST(WavReader, RefusesWhatIsNoPlayablePcm) {
    const std::vector<uint8_t> good = wavwriter::Build(1, 16, 8000, {1, 2, 3, 4});
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"not RIFF", [](std::vector<uint8_t>& i) { i[0] = 'X'; }},
        {"not WAVE", [](std::vector<uint8_t>& i) { i[8] = 'X'; }},
        {"compressed", [](std::vector<uint8_t>& i) { i[kFormatTag] = 2; }},
        {"no channels", [](std::vector<uint8_t>& i) { i[kChannels] = 0; }},
        {"three channels", [](std::vector<uint8_t>& i) { i[kChannels] = 3; }},
        {"24 bits", [](std::vector<uint8_t>& i) { i[kBits] = 24; }},
        {"rate 0", [](std::vector<uint8_t>& i) { PutU32At(i, kRate, 0); }},
        {"format too short", [](std::vector<uint8_t>& i) { PutU32At(i, 16, 14); }},
        {"no format chunk", [](std::vector<uint8_t>& i) { std::memcpy(&i[12], "junk", 4); }},
        {"no data chunk", [](std::vector<uint8_t>& i) { std::memcpy(&i[36], "junk", 4); }},
        {"empty data", [](std::vector<uint8_t>& i) { PutU32At(i, kDataLength, 0); }},
        {"only a header", [](std::vector<uint8_t>& i) { i.resize(12); }},
        {"format cut off", [](std::vector<uint8_t>& i) { i.resize(30); }},
        {"format chunk longer than the file", [](std::vector<uint8_t>& i) { PutU32At(i, 16, 0xFFFFFFF0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = good;
        c.damage(image);
        WavInfo info;
        EXPECT_FALSE(ReadWav(image.data(), image.size(), info));
    }
    WavInfo info;
    EXPECT_FALSE(ReadWav(nullptr, 0, info));
    EXPECT_FALSE(ReadWav(good.data(), 11, info));
}

// Each frame here is 4 bytes (2 channels of 16 bits), and the 40 frames make 160 bytes of data
// after the 44-byte header. A prefix of n bytes may therefore yield only (n - 44) / 4 frames, and
// data + frames * 4 must not pass its end.
TEST(WavReader, NeverReadsPastAnyCutOfTheImage) {
    // Every prefix of a good file either reads or is refused; the sanitizer build watches the
    // reads, and the frames found always lie inside the prefix.
    const std::vector<uint8_t> good = wavwriter::Build(2, 16, 22050, wavwriter::Constant(40, 2, 7));
    for (size_t n = 0; n <= good.size(); ++n) {
        std::vector<uint8_t> prefix(good.begin(), good.begin() + static_cast<long>(n));
        WavInfo info;
        if (!ReadWav(prefix.data(), prefix.size(), info)) continue;
        EXPECT_LE(info.data + info.frames * 4, prefix.data() + prefix.size()) << n;
        EXPECT_EQ(info.frames, (n - kData) / 4) << n;
    }
}

}  // namespace
