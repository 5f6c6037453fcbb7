// Builds a track from a fuzzed race file and tube set (track_input.h), for the race or for the
// menu's preview. Beyond the sanitizers: a refused track leaves nothing built and says why; an
// accepted one keeps within the builder's limits, every node leads on to a node of the track,
// the first node has a previous one, and the checkpoint and lap distances stay inside their
// tables. The visible stretch is then walked from every node, forward and backward, and the
// track freed out of the scene.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/core/file_system.h"
#include "engine/core/fixed_math.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "fuzz/track_fuzz_support.h"
#include "game/game_scene.h"
#include "game/track.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

void CheckBuilt(const Track& track) {
    Require(track.error.empty());
    Require(track.firstNode && track.firstNode->previous);
    Require(track.trackNodeCount > 0 && track.trackNodeCount <= Track::kMaxNodes);
    Require(track.trackObjectCount <= Track::kMaxObjects);
    Require(track.checkpointDistanceCount >= 0 && track.checkpointDistanceCount <= Track::kMaxCheckpointDistances);
    Require(track.lapEndCount >= 0 && track.lapEndCount <= Track::kMaxLaps);
    Require(track.materialCount <= Track::kMaxMaterials);
    std::set<const TrackNode*> nodes(track.trackNodes, track.trackNodes + track.trackNodeCount);
    Require(nodes.count(track.firstNode) == 1);
    for (int32_t n = 0; n < track.trackNodeCount; ++n) {
        const TrackNode* node = track.trackNodes[n];
        Require(node->pieceModel != nullptr);
        Require(nodes.count(node->next) == 1);
        Require(!node->branch || nodes.count(node->branch) == 1);
        Require(!node->previous || nodes.count(node->previous) == 1);
    }
    for (const CheckpointName& name : track.checkpointNames) {
        Require(std::memchr(name.line1, 0, sizeof name.line1) != nullptr);
        Require(std::memchr(name.line2, 0, sizeof name.line2) != nullptr);
    }
}

void WalkTheView(Track& track) {
    GameScene scene;
    TrackViewContext context;
    context.scene = &scene;
    for (int32_t n = 0; n < track.trackNodeCount; ++n) {
        TrackNode* node = track.trackNodes[n];
        for (int32_t side = 0; side < 6; ++side) {
            track.DeactivateAll(context);
            track.ActivateForward(node, side, context);
            track.ActivateBackward(node, side, context);
        }
        context.raceClock += 5;
    }
    track.FreeTrack(&scene);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        InitMathTables();
        TheFileSystem = new FileSystem;
        CreateModelCache();
        CreateTextureCache();
        return true;
    }();
    (void)started;
    if (size > 1 << 16) return 0;
    TrackInput input;
    if (!SplitTrackInput(data, size, input)) return 0;
    SetTrackInput(&input);
    {
        Track track;
        TrackSettings settings;
        settings.track = 1 + data[0] / 2 % 24;
        settings.preview = input.preview;
        settings.radiusSettingA = 52428;
        settings.radiusSettingB = 39321;
        settings.trackSoundName = "sounds\\tracks\\track01.wav";
        if (track.LoadTrack(settings)) {
            CheckBuilt(track);
            WalkTheView(track);
        } else {
            Require(!track.error.empty());
            Require(track.trackNodeCount == 0 && track.trackObjectCount == 0 && !track.firstNode);
        }
    }
    SetTrackInput(nullptr);
    return 0;
}
