// Reads bytes as a time-trial ghost file. Beyond the sanitizers it checks what an accepted
// ghost promises (a count within the buffer, a ship number of 1 to 6, a name that ends within
// its field) and that writing it out and reading it back gives the same run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/ghost_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool SameSample(const GhostSample& a, const GhostSample& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.pitch == b.pitch && a.yaw == b.yaw && a.roll == b.roll &&
           a.lap == b.lap;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    GhostRun run;
    if (!DecodeGhostFile(bytes.data(), bytes.size(), run)) return 0;
    Check(run.samples.size() <= static_cast<size_t>(kGhostSampleLimit));
    Check(run.shipNumber >= 1 && run.shipNumber <= 6);
    Check(std::memchr(run.name, 0, sizeof run.name) != nullptr);

    const std::vector<uint8_t> image = EncodeGhostFile(run.runTime, run.samples.data(),
                                                       static_cast<int32_t>(run.samples.size()), run.name, run.shipNumber);
    Check(image.size() == kGhostFixedBytes + sizeof(GhostSample) * run.samples.size());
    GhostRun back;
    Check(DecodeGhostFile(image.data(), image.size(), back));
    Check(back.runTime == run.runTime && back.shipNumber == run.shipNumber);
    Check(std::strcmp(back.name, run.name) == 0);
    Check(back.samples.size() == run.samples.size());
    for (size_t i = 0; i < run.samples.size(); ++i) Check(SameSample(back.samples[i], run.samples[i]));
    return 0;
}
