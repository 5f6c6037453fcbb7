// The race track: the tube set's piece types and materials, the graph of nodes built from the
// track file's piece strings, the distances the HUD and the lap count use, and the visible
// stretch around the player. One builder serves the race and the menu's preview.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render3d/vec3.h"
#include "game/track_node.h"

class Camera;
class GameScene;
class GameSceneObject;
class LodSpriteSet;
struct Texture;

struct TubePieceType {
    char modelName[64] = {};
    char secondName[64] = {};  // object texture, or a sprite object's base name
    int32_t firstFlag = 0;     // 1: the first radius setting at the entry, else the second
    int32_t secondFlag = 0;    // the same for the exit
    int32_t points[5][2] = {}; // (z, x) in half tube sizes
};

struct CheckpointName {
    char line1[64] = {};
    char line2[64] = {};
    int32_t flag = 0;
};

// What the builder takes from the game state.
struct TrackSettings {
    int32_t track = 1;           // 1 to 24
    int32_t textureDither = 0;   // the texture option's render mode
    int32_t radiusSettingA = 0;  // the race's two radius settings
    int32_t radiusSettingB = 0;
    std::string trackSoundName;  // the track's sound file; the sign's texture is named after it
    LodSpriteSet* nitroSprites = nullptr;
    Camera* camera = nullptr;    // billboards clip to it
    // The menu's preview: tube set 0, plain models scaled down, no objects, no lap data.
    bool preview = false;
    int32_t previewScale = 65536;
    Texture* previewTexture = nullptr;
};

// What the visible stretch reads from the player's ship and writes back.
struct TrackViewShip {
    Vec3 position;
    TrackNode* currentNode = nullptr;
    Vec3 axisDirection;
    int32_t axisPart = 1;
    int32_t viewReversed = 0;
    int32_t throttle = 0;
};

class Track {
public:
    static constexpr int32_t kMaxNodes = 500;
    static constexpr int32_t kMaxObjects = 500;
    static constexpr int32_t kMaxCheckpointDistances = 300;
    static constexpr int32_t kMaxMaterials = 20;
    static constexpr int32_t kShipNames = 6;
    static constexpr int32_t kMaxLaps = 127;
    static constexpr int32_t kRaceStringLimit = 839;
    static constexpr int32_t kPreviewStringLimit = 787;

    Track() = default;
    ~Track();
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    // Builds the track of settings.track; false (with `error` said in the debug output and
    // nothing left built) for a track that cannot be raced.
    bool LoadTrack(const TrackSettings& settings);
    // Reads race\tubesetN.txt; a missing file changes nothing.
    void LoadTubeSet(int32_t n);
    // "race\\tubesetN.txt" of the tube set LoadTubeSet read last.
    std::string TubeSetFile() const;
    // Deletes every piece model, node object and node; takes out of the scene what is still in.
    void FreeTrack(GameScene* scene = nullptr);

    // The visible stretch (the player's view step runs DeactivateAll, then UpdateVisibleTrack).
    void DeactivateAll(const TrackViewContext& context);
    void ActivateForward(TrackNode* node, int32_t side, const TrackViewContext& context);
    void ActivateBackward(TrackNode* node, int32_t side, const TrackViewContext& context);
    void UpdateVisibleTrack(TrackViewShip& ship, Camera* sceneCamera, const TrackViewContext& context);
    static void ShowNode(TrackNode* node, const TrackViewContext& context);
    static void HideNode(TrackNode* node, const TrackViewContext& context);

    // Tube set.
    int32_t trackTubeSize = 0;
    int32_t trackHalfTubeSize = 0;
    int32_t collisionsOffSetting = 0;
    TubePieceType pieceTypes[52];
    int32_t materialCount = 0;
    char materialNames[kMaxMaterials][64] = {};
    Texture* materialTextures[kMaxMaterials] = {};
    char shipFileNames[kShipNames][32] = {};

    // Track file.
    int32_t tubeSet = 0;
    int32_t trackMusic = 0;
    int32_t raceLaps = 2;
    int32_t opponentClass = 0;
    CheckpointName checkpointNames[10];
    int32_t lastStretchNode = 0;

    // Built graph.
    TrackNode* firstNode = nullptr;
    TrackNode* trackNodes[kMaxNodes] = {};
    int32_t trackNodeCount = 0;
    GameSceneObject* trackObjects[kMaxObjects] = {};
    int32_t trackObjectCount = 0;
    int32_t checkpointCounter = 0;
    int32_t checkpointDistances[kMaxCheckpointDistances] = {};
    int32_t checkpointDistanceCount = 0;
    int32_t lapEndDistances[kMaxLaps] = {};
    int32_t lapEndCount = 0;
    // The lap measured along the track as the race places are (track_progress.h).
    int64_t lapProgressLength = 0;

    // The preview's camera point: the average piece position.
    Vec3 previewCameraPosition;
    int32_t previewPieceCount = 0;

    std::string error;        // why the last load was refused
    std::string refusedFile;  // the file that held the fault, "race\\raceNN.txt" or its tube set

private:
    friend class TrackParser;

    bool Refuse(const std::string& why);
    bool ReadTrackFile(const char* text, int32_t size);
    bool Check();
    void ReleaseMaterials();
    void WalkForward(TrackNode* node, int32_t side, const TrackViewContext& context, int32_t& budget);
    void WalkBackward(TrackNode* node, int32_t side, const TrackViewContext& context, int32_t& budget);

    // Build state.
    TrackSettings settings_;
    TrackNode* nodeLabels_[10] = {};
    TrackNode* buildNode_ = nullptr;
    int32_t buildMaterialSet_ = 0;
    bool failed_ = false;
    // How far the last LoadTubeSet read its file.
    enum class TubeSetRead { kMissing, kOpened, kSize, kWhole };
    TubeSetRead tubeSetRead_ = TubeSetRead::kMissing;
    int32_t tubeSetLoaded_ = 0;
    LodSpriteSet* spriteSets_[kMaxObjects] = {};
    int32_t spriteSetCount_ = 0;
};

// The piece type of a letter: 'a'..'z' 0..25, 'A'..'Z' 26..51, anything else 0.
int32_t PieceTypeIndex(char letter);
