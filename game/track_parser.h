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
    bool Fail(const std::string& why);
    bool Token(char letter, char digit);
    GameSceneObject* NewObject();
    bool HasModel(char letter, const char* what);
    void Attach(GameSceneObject* object, int32_t type);
    void MoveTowardExit(Vec3& p) const;

    Track& t_;
};
