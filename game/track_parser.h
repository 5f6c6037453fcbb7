// The piece-string grammar and the pieces and objects it builds, working on a Track being loaded.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render3d/vec3.h"

class Track;
class GameSceneObject;
struct TrackNode;

class TrackParser {
public:
    explicit TrackParser(Track& track) : t_(track) {}

    // False when the string makes the track unusable (Track::error says why).
    bool ParsePieceString(const std::string& s);
    // position: the entry point in, the exit point out.
    bool BuildPiece(char letter, char variant, Vec3& position, int32_t record, int32_t branchDigit, int32_t exitDigit);
    bool AddBoostObject(char letter, char digit);
    bool AddPickupObject(char letter, char digit);
    bool AddSpriteObject(char letter, char digit);
    bool AddDecoration(char letter, char digit);

private:
    // A piece's letter, its digits as written and where the string goes on after it.
    struct PieceDigits {
        char letter = 0;
        char entry = 0;
        char exit = 0;
        int32_t branch = -1;
        int32_t next = 0;
    };
    // The pieces and tokens after the labels.
    bool ParsePieces(const std::string& s, const TrackNode* start, Vec3& position);
    bool ReadPiece(const std::string& s, int32_t k, PieceDigits& piece);
    // Builds the piece entering from side e.
    bool PlacePiece(const PieceDigits& piece, int32_t e, Vec3& position);
    // The checkpoint and the decorations a piece letter brings.
    bool MarkPiece(char letter, TrackNode& node);
    // The node's place in the sequence, after the join label's node where the string starts there.
    bool JoinSequence(const std::string& s, bool continuesStart, TrackNode& node);
    // A material set or decoration token at the very end of the string.
    bool EndToken(char letter, char digit, TrackNode& node);
    void LoadPieceModels(GameSceneObject& piece, char letter, char variant, const Vec3& position);
    // Hangs the node after the build node, on its free way; false when it has none.
    bool LinkNode(TrackNode& node, bool& isBranch);
    void SetNodeKinds(TrackNode& node, char letter, bool isBranch, int32_t climbKind, int32_t branchDigit,
                      int32_t exitDigit);
    // A piece that runs straight up or down turns to the heading the track keeps.
    void TurnUprightPiece(TrackNode& node, char letter, int32_t branchDigit);
    bool Fail(const std::string& why);
    bool Token(char letter, char digit);
    GameSceneObject* NewObject();
    bool HasModel(char letter, const char* what);
    void Attach(GameSceneObject* object, int32_t type);
    void MoveTowardExit(Vec3& p) const;

    Track& t_;
};
