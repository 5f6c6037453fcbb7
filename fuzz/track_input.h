// The track fuzzer's input: a flag byte (bit 0: the menu's preview build), the tube set's length
// as two little-endian bytes, the tube set's text, then the race file's text to the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct TrackInput {
    bool preview = false;
    std::string tubeSet;
    std::string raceFile;
};

inline bool SplitTrackInput(const uint8_t* data, size_t size, TrackInput& out) {
    if (size < 3) return false;
    out.preview = data[0] & 1;
    const size_t tubeSize = data[1] | static_cast<size_t>(data[2]) << 8;
    if (tubeSize > size - 3) return false;
    out.tubeSet.assign(reinterpret_cast<const char*>(data) + 3, tubeSize);
    out.raceFile.assign(reinterpret_cast<const char*>(data) + 3 + tubeSize, size - 3 - tubeSize);
    return true;
}

inline std::string JoinTrackInput(bool preview, const std::string& tubeSet, const std::string& raceFile) {
    std::string out;
    out += static_cast<char>(preview ? 1 : 0);
    out += static_cast<char>(tubeSet.size() & 0xFF);
    out += static_cast<char>((tubeSet.size() >> 8) & 0xFF);
    return out + tubeSet + raceFile;
}
