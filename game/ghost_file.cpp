/*
 * Converts a ghost run to and from a little-endian byte image and moves that image to and from
 * disk. The image holds the run time, the sample count, count samples of sizeof(GhostSample) bytes
 * each, kGhostNameBytes of name and the ship number. EncodeGhostFile writes them in that order,
 * and DecodeGhostFile checks the count, size and ship number before it fills a GhostRun.
 * LoadGhostFile reads the file with a size bound and decodes it, while SaveGhostFile writes the
 * image with a read-back check.
 */
#include "game/game_ranges.h"
#include "game/ghost_file.h"

#include <cstdio>
#include <cstring>

#include "host/host.h"

namespace {

// Least significant byte first: 0x01020304 is written as 04 03 02 01.
void PutInt32(std::vector<uint8_t>& out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutInt16(std::vector<uint8_t>& out, int16_t value) {
    uint16_t v = static_cast<uint16_t>(value);
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

int32_t GetInt32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The int16 cast restores the sign: bytes FF FF give -1.
int16_t GetInt16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }

// An unopenable file or a read error gives false; a wrong size is left for the decoder to reject.
bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& bytes) {
    std::FILE* file = host::OpenFile(path, "rb");
    if (!file) return false;
    bytes.clear();
    uint8_t chunk[4096];
    size_t got;
    // A valid ghost is never larger than this; reading stops a little beyond so that an
    // oversized file still fails its size check.
    constexpr size_t kLargest = kGhostFixedBytes + sizeof(GhostSample) * kGhostSampleLimit;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() > kLargest) break;
    }
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

std::vector<uint8_t> EncodeGhostFile(int32_t runTime, const GhostSample* samples, int32_t count, const char* name,
                                     int32_t shipNumber) {
    // A negative count writes an empty sample list.
    if (count < 0) count = 0;
    std::vector<uint8_t> out;
    out.reserve(kGhostFixedBytes + sizeof(GhostSample) * static_cast<size_t>(count));
    PutInt32(out, runTime);
    PutInt32(out, count);
    for (int32_t i = 0; i < count; ++i) {
        const GhostSample& s = samples[i];
        PutInt32(out, s.x);
        PutInt32(out, s.y);
        PutInt32(out, s.z);
        PutInt16(out, s.pitch);
        PutInt16(out, s.yaw);
        PutInt16(out, s.roll);
        out.push_back(static_cast<uint8_t>(s.lap));
        // A zero pad byte completes each sample record after the lap.
        out.push_back(0);
    }
    // The name takes exactly kGhostNameBytes: it is cut if longer and zero-padded if shorter, so
    // it may carry no terminator. A null name writes only zeros.
    size_t length = name ? strnlen(name, kGhostNameBytes) : 0;
    for (size_t i = 0; i < kGhostNameBytes; ++i) out.push_back(i < length ? static_cast<uint8_t>(name[i]) : 0);
    PutInt32(out, shipNumber);
    return out;
}

bool DecodeGhostFile(const uint8_t* data, size_t size, GhostRun& run) {
    // The first eight bytes hold the run time and the count; anything shorter fails.
    if (size < 8) return false;
    int32_t count = GetInt32(data + 4);
    // The count is bounded before it is used to compute the size the data needs.
    if (count < 0 || count > kGhostSampleLimit) return false;
    size_t needed = kGhostFixedBytes + sizeof(GhostSample) * static_cast<size_t>(count);
    // Bytes beyond the ship number are accepted and ignored.
    if (size < needed) return false;
    const uint8_t* tail = data + 8 + sizeof(GhostSample) * static_cast<size_t>(count);
    int32_t shipNumber = GetInt32(tail + kGhostNameBytes);
    // Every check comes before run is written, so a failed decode leaves run as it was.
    if (shipNumber < 1 || shipNumber > kShipCount) return false;

    run.runTime = GetInt32(data);
    run.samples.resize(static_cast<size_t>(count));
    const uint8_t* p = data + 8;
    for (GhostSample& s : run.samples) {
        s.x = GetInt32(p);
        s.y = GetInt32(p + 4);
        s.z = GetInt32(p + 8);
        s.pitch = GetInt16(p + 12);
        s.yaw = GetInt16(p + 14);
        s.roll = GetInt16(p + 16);
        // Byte 19 of each record is the pad and is not read; spare is always set to zero.
        s.lap = static_cast<int8_t>(p[18]);
        s.spare = 0;
        p += sizeof(GhostSample);
    }
    // Zeroing first leaves any bytes of run.name past kGhostNameBytes at zero.
    std::memset(run.name, 0, sizeof run.name);
    std::memcpy(run.name, tail, kGhostNameBytes);
    run.shipNumber = shipNumber;
    return true;
}

bool SaveGhostFile(const std::u16string& path, const std::vector<uint8_t>& image) {
    // The old ghost stays until the new one is whole on disk.
    return host::WriteWholeFile(path, image.data(), image.size(), host::WriteCheck::kReadBack);
}

// False when the file cannot be read or does not decode.
bool LoadGhostFile(const std::u16string& path, GhostRun& run) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    return DecodeGhostFile(bytes.data(), bytes.size(), run);
}
