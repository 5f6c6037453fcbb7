// Recording the player's run and replaying it as the time-trial ghost.
#include <cstring>

#include "engine/core/memory_manager.h"
#include "game/ship.h"
#include "game/ship_math.h"

using namespace shipmath;

namespace {

// a0 + (d / 8) x f for an angle that turns the shorter way from a0 to a1.
int32_t InterpolateAngle(int32_t a0, int32_t a1, int32_t f) {
    // Angles near opposite ends of the half turn are brought into one range first: a0 -2000 and a1
    // 2000 make shifted 2096 and d -96, so the angle moves by -12 per tick from -2000 past -2048;
    // a0 2000 and a1 -2000 add 4096 to d, giving +96.
    int32_t shifted = (a0 < -1024 && a1 > 1024) ? a0 + 4096 : a0;
    int32_t c = (shifted > 1024 && a1 < -1024) ? 4096 : 0;
    int32_t d = a1 - shifted + c;
    // Pairs that do not straddle the half turn (a yaw kept within a whole turn either way) still
    // take the short way.
    while (d > 2048) d -= 4096;
    while (d < -2048) d += 4096;
    // The step is truncated before it is multiplied by f, and the start is a0 itself, not shifted.
    return a0 + (d / 8) * f;
}

int32_t InterpolateCoordinate(int32_t c0, int32_t c1, int32_t f) {
    // The difference is taken in 64 bits, so coordinates of opposite sign cannot overflow it; the
    // sum wraps back into 32 bits.
    int64_t step = (static_cast<int64_t>(c1) - c0) / 8;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(c0) + step * f));
}

}  // namespace

void Ship::AllocGhost() {
    constexpr int32_t bytes = kGhostBufferSlots * static_cast<int32_t>(sizeof(GhostSample));
    // An existing buffer is reused and cleared rather than allocated again.
    if (!ghostSamples) ghostSamples = static_cast<GhostSample*>(MemoryManager::Alloc(bytes));
    std::memset(ghostSamples, 0, bytes);
    ghostSampleCount = 0;
    ghostTime = 0;
}

void Ship::FreeGhost() {
    MemoryManager::Free(ghostSamples);
    ghostSamples = nullptr;
}

void Ship::RecordGhostSample() {
    // Samples beyond kGhostSampleLimit, or with no buffer, are dropped; angles keep their low 16
    // bits and the lap its low 8.
    if (!ghostSamples || ghostSampleCount >= kGhostSampleLimit) return;
    GhostSample& s = ghostSamples[ghostSampleCount];
    s.x = position.x;
    s.y = position.y;
    s.z = position.z;
    s.pitch = Low16(pitch);
    s.yaw = Low16(yaw);
    s.roll = Low16(roll);
    s.lap = static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(lap)));
    s.spare = 0;
    ++ghostSampleCount;
}

void Ship::ApplyGhostPose(int32_t t) {
    if (!ghostSamples || t < 0) return;
    // i is the sample at or before t and f the ticks since it; the pose moves from sample i toward
    // sample i + 1.
    int32_t i = t / kGhostRecordPeriod;
    if (i >= kGhostSampleLimit) return;
    int32_t f = t - kGhostRecordPeriod * i;
    const GhostSample& s0 = ghostSamples[i];
    const GhostSample& s1 = ghostSamples[i + 1];
    pitch = InterpolateAngle(s0.pitch, s1.pitch, f);
    yaw = InterpolateAngle(s0.yaw, s1.yaw, f);
    roll = InterpolateAngle(s0.roll, s1.roll, f);
    position.x = InterpolateCoordinate(s0.x, s1.x, f);
    position.y = InterpolateCoordinate(s0.y, s1.y, f);
    position.z = InterpolateCoordinate(s0.z, s1.z, f);
    lap = s0.lap;
    rotation = YawPitchRoll(yaw, pitch, roll);
}

void Ship::UpdateGhost(int32_t t) {
    // Replay stops once t reaches a period with no recorded sample.
    if (!ghostSamples || t < 0 || ghostSampleCount <= t / kGhostRecordPeriod) return;
    ApplyGhostPose(t);
    NodeFraction();
    AdvanceNode();

    int32_t i = t / kGhostRecordPeriod;
    // dz is the z change over the last recorded period (from 0 in the first), tested against the
    // interpolated position to find a lap-line crossing.
    int32_t z0 = (t <= 8 || i < 1) ? 0 : ghostSamples[i - 1].z;
    int32_t dz = t <= 0 ? 0 : WrapSub(ghostSamples[i].z, z0);
    switch (LapLineCrossing(position.z, dz)) {
        case 1:
            ++lap;
            // As in CountLapLine, only laps before the last add a checkpoint.
            if (lap < laps) ++checkpointCount;
            break;
        case -1:
            --lap;
            break;
        default:
            break;
    }
}

int32_t Ship::LapLineCrossing(int32_t z, int32_t dz) const {
    // The gate test is strict and done in 64 bits, so negating the lowest int32_t cannot overflow;
    // z 0 already counts as past the line, so z -3 with dz 5 gives +1 and z 0 with dz -1 gives -1.
    int64_t half = gateSize / 2;
    int64_t x = position.x, y = position.y;
    if (!(x < half && -x < half && y < half && -y < half)) return 0;
    int64_t after = static_cast<int64_t>(z) + dz;
    if (z < 0 && after >= 0) return 1;
    if (z >= 0 && after < 0) return -1;
    return 0;
}

bool Ship::WriteGhostFile(const std::u16string& path, const char* profileName) const {
    std::vector<uint8_t> image = EncodeGhostFile(ghostTime, ghostSamples, ghostSamples ? ghostSampleCount : 0,
                                                 profileName, shipNumber);
    return SaveGhostFile(path, image);
}

bool Ship::ReadGhostFile(const std::u16string& path) {
    GhostRun run;
    if (!LoadGhostFile(path, run)) return false;
    AllocGhost();
    if (!run.samples.empty())
        std::memcpy(ghostSamples, run.samples.data(), run.samples.size() * sizeof(GhostSample));
    ghostTime = run.runTime;
    ghostSampleCount = static_cast<int32_t>(run.samples.size());
    std::memcpy(shipName, run.name, sizeof shipName);
    shipNumber = run.shipNumber;
    isGhost = 1;
    return true;
}
