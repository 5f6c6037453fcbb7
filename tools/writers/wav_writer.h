// A small WAV writer for tests, benchmarks and fuzz seeds: PCM, 8 or 16 bits, mono or stereo.
// Tests that need a damaged file build a good one and patch the bytes.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wavwriter {

inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// values: 16-bit signed, channels interleaved; an 8-bit file keeps the high byte of each.
// extraChunk, when given, is a whole chunk (tag, length, body) placed between "fmt " and "data".
inline std::vector<uint8_t> Build(int channels, int bits, int rate, const std::vector<int16_t>& values,
                                  const std::vector<uint8_t>& extraChunk = {}) {
    std::vector<uint8_t> body;
    for (int16_t v : values) {
        if (bits == 8)
            body.push_back(static_cast<uint8_t>((v >> 8) + 128));
        else
            PutU16(body, static_cast<uint16_t>(v));
    }
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutU32(out, 0);  // filled below
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<uint32_t>(channels));
    PutU32(out, static_cast<uint32_t>(rate));
    PutU32(out, static_cast<uint32_t>(rate * channels * bits / 8));
    PutU16(out, static_cast<uint32_t>(channels * bits / 8));
    PutU16(out, static_cast<uint32_t>(bits));
    out.insert(out.end(), extraChunk.begin(), extraChunk.end());
    PutTag(out, "data");
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
    uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return out;
}

// The same value for every frame and channel.
inline std::vector<int16_t> Constant(int frames, int channels, int16_t value) {
    return std::vector<int16_t>(static_cast<size_t>(frames) * static_cast<size_t>(channels), value);
}

// A mono ramp 0, step, 2 step, ... (distinct values show which frame the mixer read).
inline std::vector<int16_t> Ramp(int frames, int16_t step) {
    std::vector<int16_t> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(i * step);
    return v;
}

// A mono sine of the given period in frames.
inline std::vector<int16_t> Sine(int frames, double period, int16_t amplitude) {
    std::vector<int16_t> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(amplitude * std::sin(6.283185307179586 * i / period)));
    return v;
}

}  // namespace wavwriter
