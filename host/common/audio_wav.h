// Reader of RIFF WAVE images: finds the PCM format and the sample data inside a byte span
// without copying, and converts the data into the mixer's 16-bit frames.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host::audio {

struct WavInfo {
    int32_t channels = 0;      // 1 or 2
    int32_t bitsPerSample = 0; // 8 (unsigned) or 16 (signed, little-endian)
    int32_t rate = 0;          // frames per second, at least 1
    const uint8_t* data = nullptr;
    uint32_t frames = 0;       // whole frames in data, at least 1
};

// False when the image is not a PCM WAV file the mixer plays. A data chunk that claims more
// bytes than the image holds is cut to the bytes that are there.
bool ReadWav(const uint8_t* image, size_t size, WavInfo& out);

// Writes info.frames * info.channels signed 16-bit values, channels interleaved.
void ConvertWavFrames(const WavInfo& info, int16_t* out);

}  // namespace host::audio
