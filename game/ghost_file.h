// The time-trial ghost: one pose sample every 8 race updates, and the file that keeps the best
// run of a profile on a track (little-endian, no header): run time, sample count, the samples,
// the recording profile's name (30 bytes) and the ship number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The same 20-byte layout in memory and in the file.
struct GhostSample {
    int32_t x;
    int32_t y;
    int32_t z;
    int16_t pitch;
    int16_t yaw;
    int16_t roll;
    int8_t lap;
    uint8_t spare;
};
static_assert(sizeof(GhostSample) == 20, "ghost samples are 20 bytes in the file");

constexpr int32_t kGhostSampleLimit = 10000;
// One slot more than the limit: replay reads the slot after the last sample, which stays zero.
constexpr int32_t kGhostBufferSlots = kGhostSampleLimit + 1;
constexpr int32_t kGhostRecordPeriod = 8;
constexpr size_t kGhostNameBytes = 30;
constexpr size_t kGhostFixedBytes = 4 + 4 + kGhostNameBytes + 4;

// A ghost file's content. The name always ends in a zero byte, whatever the file held.
struct GhostRun {
    int32_t runTime = 0;
    std::vector<GhostSample> samples;
    char name[32] = {};
    int32_t shipNumber = 0;
};

// The file image of a run: 42 + 20 N bytes. The name is cut to 30 bytes and zero-filled after
// its end; spare bytes are written as 0 so that the same run gives the same bytes.
std::vector<uint8_t> EncodeGhostFile(int32_t runTime, const GhostSample* samples, int32_t count, const char* name,
                                     int32_t shipNumber);

// False for an image that cannot be a ghost: a sample count outside 0..10,000, fewer bytes than
// the count needs, or a ship number outside 1..6. Such a ghost counts as missing.
bool DecodeGhostFile(const uint8_t* data, size_t size, GhostRun& run);

// Writes the image to a temporary file beside the path, reads it back and only then puts it in
// place of the old file; false (and the old file kept) when any step fails.
bool SaveGhostFile(const std::u16string& path, const std::vector<uint8_t>& image);

// Reads and checks a ghost file; false when it cannot be opened or is not a valid ghost.
bool LoadGhostFile(const std::u16string& path, GhostRun& run);
