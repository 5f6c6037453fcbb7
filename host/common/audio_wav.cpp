/*
 * Parses a RIFF WAVE image in place. ReadWav walks the chunks from offset 12 and takes the first
 * "fmt " and the first "data" chunk. It accepts only 8- or 16-bit PCM in one or two channels and
 * records a pointer into the image instead of a copy. ConvertWavFrames then reads through that
 * pointer, so the image must stay alive until conversion. Every multi-byte field is assembled byte
 * by byte as little-endian, whatever the host's byte order or alignment.
 */
#include "host/common/audio_wav.h"

#include <cstring>

namespace host::audio {
namespace {

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint16_t kFormatPcm = 1;

}  // namespace

bool ReadWav(const uint8_t* image, size_t size, WavInfo& out) {
    out = WavInfo{};
    if (!image || size < 12) return false;
    if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return false;

    // The RIFF length is often wrong in the wild; the chunks are walked to the end of the image.
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    size_t pos = 12;
    // pos never passes size, because the break below stops the walk first. The loop ends as soon
    // as both chunks are found.
    while (size - pos >= 8 && !(haveFormat && data)) {
        const uint8_t* chunk = image + pos;
        size_t body = pos + 8;
        size_t length = ReadU32(chunk + 4);
        size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            // Only the first 16 bytes of the format body are read; any extension bytes are skipped
            // with the chunk.
            if (length < 16 || available < 16) return false;
            const uint8_t* f = image + body;
            if (ReadU16(f) != kFormatPcm) return false;
            out.channels = ReadU16(f + 2);
            uint32_t rate = ReadU32(f + 4);
            out.bitsPerSample = ReadU16(f + 14);
            if (out.channels != 1 && out.channels != 2) return false;
            if (out.bitsPerSample != 8 && out.bitsPerSample != 16) return false;
            // Rates above 0x7FFFFFFF are refused so that the rate fits the int32 field.
            if (rate == 0 || rate > 0x7FFFFFFFu) return false;
            out.rate = static_cast<int32_t>(rate);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !data) {
            data = image + body;
            dataBytes = length < available ? length : available;
        }
        // Chunks are padded to an even length.
        if (length > available || available - length < (length & 1)) break;
        // An odd length of 5 advances 6 bytes past the body start.
        pos = body + length + (length & 1);
    }
    if (!haveFormat || !data) return false;

    size_t frameBytes = static_cast<size_t>(out.channels) * static_cast<size_t>(out.bitsPerSample / 8);
    // A trailing partial frame is dropped: 7 bytes of 16-bit stereo give 1 frame.
    size_t frames = dataBytes / frameBytes;
    if (frames == 0) return false;
    if (frames > 0x7FFFFFFFu) frames = 0x7FFFFFFFu;
    out.data = data;
    out.frames = static_cast<uint32_t>(frames);
    return true;
}

void ConvertWavFrames(const WavInfo& info, int16_t* out) {
    // out must have room for frames times channels values.
    size_t count = static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels);
    const uint8_t* p = info.data;
    if (info.bitsPerSample == 8) {
        // Unsigned 8-bit data is recentred and scaled: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>((p[i] - 128) * 256);
    } else {
        // The unsigned value is reinterpreted as signed, so the bytes FF FF give -1.
        for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(ReadU16(p + 2 * i));
    }
}

}  // namespace host::audio
