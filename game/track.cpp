/*
 * Builds a Track from race\raceNN.txt and the tube set it names, and tears it down again.
 * LoadTrack clears the state and calls ReadTrackFile, which loads the tube set, hands each piece
 * string to TrackParser and closes the loop; Check then makes sure every node leads on. Each fault
 * goes through Refuse, which records the reason, prints it and frees the graph, so a refused load
 * leaves nothing built. The preview takes the same path with tube set 0 and stops once the loop is
 * closed.
 */
#include "game/track.h"

#include <cstdio>
#include <cstring>

#include "engine/core/quoted_value_reader.h"
#include "engine/core/strings.h"
#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/texture_cache.h"
#include "game/game_scene.h"
#include "game/game_scene_object.h"
#include "game/lod_sprite_set.h"
#include "game/track_parser.h"
#include "game/track_progress.h"
#include "game/vector_ops.h"
#include "host/host.h"

namespace QVR = QuotedValueReader;

int32_t PieceTypeIndex(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return 26 + letter - 'A';
    return 0;
}

namespace {

// A piece string is read whole, however long, so that an overlong one is seen and refused.
constexpr size_t kStringBuffer = 4096;

// Copies at most N-1 characters and always ends the name.
template <size_t N>
void CopyName(char (&out)[N], const char* in) {
    std::snprintf(out, N, "%s", in);
}

}  // namespace

Track::~Track() {
    FreeTrack();
    ReleaseMaterials();
}

// Always returns false, so a caller can return it directly; with track 3 the debug line reads
// "Track 3 refused: " followed by the reason.
bool Track::Refuse(const std::string& why) {
    error = why;
    FreeTrack();
    char line[64];
    std::snprintf(line, sizeof line, "Track %d refused: ", settings_.track);
    host::DebugOutput((line + why + "\n").c_str());
    return false;
}

void Track::ReleaseMaterials() {
    for (Texture*& texture : materialTextures) {
        if (texture && TheTextureCache) TheTextureCache->Release(texture);
        texture = nullptr;
    }
}

// Uses the number last given to LoadTubeSet, even one outside 0 to 9 that was never read.
std::string Track::TubeSetFile() const { return "race\\tubeset" + std::to_string(tubeSetLoaded_) + ".txt"; }

// tubeSetRead_ climbs kMissing, kOpened, kSize, kWhole as far as the file reads, and ReadTrackFile
// turns the first two into a refusal.
void Track::LoadTubeSet(int32_t n) {
    tubeSetRead_ = TubeSetRead::kMissing;
    tubeSetLoaded_ = n;
    if (n < 0 || n > 9) return;
    char name[32];
    std::snprintf(name, sizeof name, "tubeset%d.txt", n);
    char* text = nullptr;
    int32_t size = 0;
    if (!QVR::Load("race\\", name, text, size)) return;
    tubeSetRead_ = TubeSetRead::kOpened;
    int32_t pos = 0;
    int32_t value = 0;
    char token[64];
    bool ok = QVR::NextInt(text, size, pos, value);
    if (ok && !settings_.preview) collisionsOffSetting = value;
    int32_t tubeSize = 0;
    if (ok && QVR::NextFixed(text, size, pos, tubeSize)) {
        // The preview scales the tube size by previewScale in 16.16: a scale of 32768 halves it.
        if (settings_.preview) tubeSize = static_cast<int32_t>((static_cast<int64_t>(tubeSize) * settings_.previewScale) >> 16);
        trackTubeSize = tubeSize;
        trackHalfTubeSize = tubeSize / 2;
        tubeSetRead_ = TubeSetRead::kSize;
    } else {
        ok = false;
    }
    int32_t count = 0;
    ok = ok && QVR::NextInt(text, size, pos, count);
    for (int32_t e = 0; ok && e < count; ++e) {
        if (!QVR::NextToken(text, size, pos, token)) break;
        // The first character of the key picks the piece type, so a later key with the same letter
        // overwrites the earlier one.
        TubePieceType& type = pieceTypes[PieceTypeIndex(token[0])];
        ok = QVR::NextToken(text, size, pos, type.modelName) && QVR::NextToken(text, size, pos, type.secondName) &&
             QVR::NextInt(text, size, pos, type.firstFlag) && QVR::NextInt(text, size, pos, type.secondFlag);
        for (int32_t k = 0; ok && k < 5; ++k)
            ok = QVR::NextInt(text, size, pos, type.points[k][0]) && QVR::NextInt(text, size, pos, type.points[k][1]);
    }
    // The preview reads the piece types only.
    if (ok && settings_.preview) tubeSetRead_ = TubeSetRead::kWhole;
    if (ok && !settings_.preview) {
        int32_t materials = 0;
        if (QVR::NextInt(text, size, pos, materials)) {
            ReleaseMaterials();
            materialCount = materials;
            for (auto& m : materialNames) m[0] = 0;
            for (int32_t m = 0; m < materials; ++m) {
                if (!QVR::NextToken(text, size, pos, token)) break;
                // Names past the twentieth are read so the ship names stay in place; the track is refused.
                if (m >= kMaxMaterials) continue;
                CopyName(materialNames[m], token);
                materialTextures[m] =
                    TheTextureCache ? TheTextureCache->GetOrLoad(Widen(std::string("materials/") + token).c_str(), 0, true)
                                    : nullptr;
            }
            int32_t ships = 0;
            for (auto& ship : shipFileNames) {
                if (!QVR::NextToken(text, size, pos, token)) break;
                CopyName(ship, token);
                ++ships;
            }
            if (ships == kShipNames) tubeSetRead_ = TubeSetRead::kWhole;
        }
    }
    QVR::FreeText(text);
}

bool Track::ReadTrackFile(const char* text, int32_t size) {
    int32_t pos = 0;
    int32_t value = 0;
    char name[64];
    if (!QVR::NextToken(text, size, pos, name)) return false;
    for (int32_t k = 0; k < 6; ++k)
        if (!QVR::NextInt(text, size, pos, value)) return false;
    if (!QVR::NextInt(text, size, pos, tubeSet)) return false;
    if (settings_.preview) {
        // The preview always uses tube set 0, whatever the file names, and is never refused here.
        LoadTubeSet(0);
    } else {
        if (tubeSet < 0 || tubeSet > 9) return Refuse("tube set " + std::to_string(tubeSet) + " is not one digit");
        LoadTubeSet(tubeSet);
        // The tube size is the gate of the lap line and the scale of every piece: a race
        // cannot be run without one above 0.
        const char* fault = tubeSetRead_ == TubeSetRead::kMissing ? "the file cannot be read"
                            : tubeSetRead_ == TubeSetRead::kOpened ? "the file ends before the tube size"
                            : trackTubeSize <= 0                   ? "the tube size is 0 or less"
                            : materialCount > kMaxMaterials        ? "more than 20 materials"
                                                                   : nullptr;
        // The checks run in this order and the first that holds is reported; a tube set read only
        // as far as kSize passes.
        if (fault) {
            // refusedFile names the tube set instead of the race file.
            refusedFile = TubeSetFile();
            return Refuse(fault);
        }
    }
    raceLaps = 2;
    if (!QVR::NextInt(text, size, pos, trackMusic) || !QVR::NextInt(text, size, pos, raceLaps) ||
        !QVR::NextInt(text, size, pos, value) || !QVR::NextInt(text, size, pos, opponentClass))
        return false;

    for (auto& label : nodeLabels_) label = nullptr;
    buildNode_ = nullptr;
    checkpointCounter = checkpointDistanceCount = trackNodeCount = trackObjectCount = buildMaterialSet_ = 0;
    int32_t strings = 0;
    if (!QVR::NextInt(text, size, pos, strings)) return false;
    TrackParser parser(*this);
    std::string piece(kStringBuffer, '\0');
    for (int32_t n = 0; n < strings; ++n) {
        if (!QVR::NextToken(text, size, pos, piece.data(), kStringBuffer)) return false;
        if (!parser.ParsePieceString(piece.c_str())) return Refuse(error);
    }
    int32_t closing = -1;
    if (!QVR::NextInt(text, size, pos, closing)) return false;
    if (closing < 0 || closing > 9 || !nodeLabels_[closing] || !firstNode)
        return Refuse("closing label " + std::to_string(closing) + " is not defined");
    // The closing label's node links back to the first, making the lap a loop.
    nodeLabels_[closing]->next = firstNode;
    firstNode->previous = nodeLabels_[closing];
    if (settings_.preview) return true;

    if (raceLaps < 1 || raceLaps > kMaxLaps) return Refuse("lap count " + std::to_string(raceLaps) + " out of range");
    const int32_t lapLength = nodeLabels_[closing]->trackDistance;
    // With a lap of 1000 and 3 laps the ends are 1000, 2000 and 3000.
    for (int32_t k = 1; k <= raceLaps; ++k) lapEndDistances[k - 1] = WrapMul(lapLength, k);
    lapEndCount = raceLaps;
    const int32_t perLap = checkpointDistanceCount;
    // Checked before copying, so the repeats below stay inside the 300 slots.
    if (perLap * raceLaps > kMaxCheckpointDistances) return Refuse("more than 300 checkpoint distances");
    // The first lap's checkpoints are repeated for each later lap, shifted by whole laps: 200 and
    // 600 on a lap of 1000 over 3 laps become 200, 600, 1200, 1600, 2200, 2600.
    for (int32_t k = 2; k <= raceLaps; ++k)
        for (int32_t c = 0; c < perLap; ++c)
            checkpointDistances[checkpointDistanceCount++] = WrapAdd(checkpointDistances[c], WrapMul(k - 1, lapLength));

    // Names fill slots 1 to 9 and slot 0 stays empty; the section may be missing, and a short read
    // keeps the names read so far.
    for (auto& cp : checkpointNames) cp = CheckpointName{};
    int32_t names = 0;
    if (QVR::NextInt(text, size, pos, names))
        for (int32_t c = 1; c <= 9 && c <= names; ++c)
            if (!QVR::NextToken(text, size, pos, checkpointNames[c].line1) ||
                !QVR::NextToken(text, size, pos, checkpointNames[c].line2))
                break;
    // The node before the first is the closing label's node, linked above.
    lastStretchNode = firstNode->previous->nodeSequence;
    MeasureLapStretches(*this);
    return true;
}

// Runs after the file is read: the graph must exist, the loop must be closed and every node must
// lead on.
bool Track::Check() {
    if (!firstNode) return Refuse("no piece was built");
    if (!firstNode->previous) return Refuse("the loop is not closed");
    for (int32_t n = 0; n < trackNodeCount; ++n)
        if (!trackNodes[n]->next)
            return Refuse("node " + std::to_string(trackNodes[n]->nodeSequence) + " leads nowhere");
    return true;
}

bool Track::LoadTrack(const TrackSettings& settings) {
    FreeTrack();
    settings_ = settings;
    error.clear();
    failed_ = false;
    previewCameraPosition = Vec3{};
    previewPieceCount = 0;
    char name[32];
    // Track 3 gives race03.txt; refusedFile starts as the race file and ReadTrackFile may switch
    // it to the tube set.
    std::snprintf(name, sizeof name, "race%02d.txt", settings.track);
    refusedFile = std::string("race\\") + name;
    char* text = nullptr;
    int32_t size = 0;
    if (!QVR::Load("race\\", name, text, size)) return Refuse("the file cannot be read");
    const bool complete = ReadTrackFile(text, size);
    QVR::FreeText(text);
    if (!error.empty()) {
        // Already refused (and freed) on the way.
        if (trackNodeCount == 0 && trackObjectCount == 0) return false;
        // Otherwise the reason is reported and the graph freed now.
        return Refuse(error);
    }
    // A short file that still built pieces is left to Check.
    if (!complete && !firstNode) return Refuse("the file ends before any piece");
    if (!Check()) return false;
    // The parser's summed piece positions become their average; the count is shifted into 16.16,
    // so 4 pieces divide by 4.0.
    if (settings.preview && previewPieceCount > 0) DivideVector(previewCameraPosition, previewPieceCount << 16);
    return true;
}

// Given a scene, nodes are hidden and attached objects detached before anything is deleted.
void Track::FreeTrack(GameScene* scene) {
    if (scene) {
        TrackViewContext context;
        context.scene = scene;
        for (int32_t n = 0; n < trackNodeCount; ++n) HideNode(trackNodes[n], context);
    }
    for (int32_t k = 0; k < trackObjectCount; ++k) {
        GameSceneObject* object = trackObjects[k];
        if (scene && object->attached) scene->Detach(object);
        // A node object's chain of at most two children is deleted from the deepest up.
        if (GameSceneObject* child = object->chainedChild) {
            delete child->chainedChild;
            delete child;
        }
        delete object;
        trackObjects[k] = nullptr;
    }
    for (int32_t n = 0; n < trackNodeCount; ++n) {
        delete trackNodes[n];
        trackNodes[n] = nullptr;
    }
    for (int32_t s = 0; s < spriteSetCount_; ++s) {
        spriteSets_[s]->Destroy();
        delete spriteSets_[s];
        spriteSets_[s] = nullptr;
    }
    spriteSetCount_ = 0;
    trackObjectCount = trackNodeCount = 0;
    firstNode = nullptr;
    buildNode_ = nullptr;
    for (auto& label : nodeLabels_) label = nullptr;
    // Materials, the tube set and error survive; only the built graph and its lap data are reset.
    checkpointDistanceCount = lapEndCount = 0;
    lapProgressLength = 0;
}
