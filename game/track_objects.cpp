// The objects that stand in track pieces: brake fields, obstacles and boosters, pick-up and
// sprite billboards, and decorations.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/model.h"
#include "engine/render3d/model_instance.h"
#include "game/attached_sprite.h"
#include "game/game_scene_object.h"
#include "game/lod_sprite_set.h"
#include "game/track.h"
#include "game/track_parser.h"
#include "game/tube_side.h"
#include "game/vector_ops.h"

namespace {

// Depths handed to SetModels with each of the three detail levels, in 16.16 like the other
// constants here: 10, 20 and 200 units.
constexpr int32_t kLod1Depth = 10 * 65536;
constexpr int32_t kLod2Depth = 20 * 65536;
constexpr int32_t kMaxDepth = 200 * 65536;
constexpr int32_t kBoostLift = 72089;       // 1.1
constexpr int32_t kDecorationShift = 85196; // 1.3
constexpr int32_t kBillboardShift = 98304;  // 1.5
constexpr int32_t kBob = 6553;              // 0.1
// Least distance, in 16.16, that a wall plane must keep from the piece's entry point for
// GiveHollow to use it.
constexpr int32_t kNearAxis = 32768;        // 0.5

// Gives the object the same model at all three detail levels; a null or empty texture passes no
// material at all.
void SetAllLevels(GameSceneObject* object, const char* model, const char* texture) {
    const char* material = texture && texture[0] ? texture : nullptr;
    object->SetModels(model, material, kLod1Depth, model, material, kLod2Depth, model, material, kMaxDepth, 0);
}

// Copies the piece's base angles rather than its rotation matrix, and sets forcedLod to 1 as
// pieces have.
void Orient(GameSceneObject* object, const GameSceneObject* piece) {
    for (int32_t k = 0; k < 3; ++k) object->baseAngles[k] = piece->baseAngles[k];
    object->SetRotation(piece->baseAngles[0], piece->baseAngles[1], piece->baseAngles[2], 0);
    object->forcedLod = 1;
}

// Offset of a billboard from its token digit, 1.5 units off the piece's entry point: '1' up, '3'
// down, '4' toward +x, '5' toward -x; any other digit, '2' included, leaves it on the point.
Vec3 BillboardOffset(char digit) {
    switch (digit) {
        case '1': return Vec3{0, kBillboardShift, 0};
        case '3': return Vec3{0, -kBillboardShift, 0};
        case '4': return Vec3{kBillboardShift, 0, 0};
        case '5': return Vec3{-kBillboardShift, 0, 0};
        default: return Vec3{};
    }
}

// Falls back to level 0 when the level has no instance, and yields null when neither has one,
// which GiveHollow treats as nothing to cut.
const Model* ModelOf(const GameSceneObject& object, int32_t level) {
    const ModelInstance* instance = GetModelInstance(object.lod[level]);
    if (!instance) instance = GetModelInstance(object.lod[0]);
    return instance ? instance->model : nullptr;
}

// Model-space vertex to world space: rotate by the object's rotation first, then add its position.
Vec3 Placed(const GameSceneObject& object, const Vec3& v) {
    Vec3 p = v;
    TransformVector(p, object.rotation);
    Vec3::Add(p, object.position);
    return p;
}

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{WrapSub(a.x, b.x), WrapSub(a.y, b.y), WrapSub(a.z, b.z)}; }

// Dot product of two 16.16 vectors, summed in 64 bits and shifted back to 16.16; with a unit
// vector as a, it is b's length along a.
int64_t Dot64(const Vec3& a, const Vec3& b) {
    return (int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z) >> 16;
}

// A field stands across the tube and bobs or turns in it; its box reaches past the walls. Its
// draw is cut to the walls of its piece that span the field's depth where it stands: each wall
// face there gives its plane, with the piece's entry on the axis on the inside.
void GiveHollow(GameSceneObject& field, const GameSceneObject& piece) {
    // The planes are built in world space from the piece's placed level 1 walls, tested against
    // the piece's entry position as the axis point.
    const Vec3& axis = piece.position;
    const Model* walls = ModelOf(piece, 1);
    const Model* box = ModelOf(field, 0);
    if (!walls || !box) return;
    // depth is the box's reach either side of its centre along its own z axis, the largest |z|
    // among its model vertices.
    int64_t depth = 0;
    for (int32_t i = 0; i < box->vertexCount; ++i) depth = std::max<int64_t>(depth, std::abs(int64_t{box->vertices[i].z}));
    // The field's z axis in world space, a unit vector along which every wall corner is measured.
    Vec3 along{0, 0, 65536};
    TransformVector(along, field.rotation);
    ClipPlane planes[kMaxClipPlanes];
    int32_t count = 0;
    // Once the array is full the remaining faces are not looked at.
    for (int32_t f = 0; f < walls->faceCount && count < kMaxClipPlanes; ++f) {
        const ModelFace& face = walls->faces[f];
        const int32_t corners = face.CornerCount();
        if (corners < 3) continue;
        Vec3 w[4];
        int64_t lo = INT64_MAX, hi = INT64_MIN;
        bool valid = true;
        // Only the first four corners are placed, and a corner index outside the wall model drops
        // the whole face; lo and hi end as the face's extent along the field's axis, measured from
        // the field's centre.
        for (int32_t k = 0; k < corners && k < 4; ++k) {
            const int32_t index = face.corners[k].index;
            if (index < 0 || index >= walls->vertexCount) valid = false;
            if (!valid) break;
            w[k] = Placed(piece, walls->vertices[index]);
            const int64_t a = Dot64(along, Sub(w[k], field.position));
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        // A face lying wholly before -depth or wholly beyond +depth does not cross the box.
        // Example: depth 2.0 and a face from 3.0 to 5.0 gives lo > depth, so it is skipped.
        if (!valid || hi < -depth || lo > depth) continue;
        // The normal is the cross product of the first two edges from corner 0, in 64 bits since
        // products of 16.16 values pass 32 bits.
        const Vec3 e1 = Sub(w[1], w[0]), e2 = Sub(w[2], w[0]);
        int64_t c[3] = {int64_t{e1.y} * e2.z - int64_t{e1.z} * e2.y, int64_t{e1.z} * e2.x - int64_t{e1.x} * e2.z,
                        int64_t{e1.x} * e2.y - int64_t{e1.y} * e2.x};
        // Halves all three parts together until each is below 2^24, which keeps the direction and
        // lets them fit int32 for VectorLength. Example: (0, 0, 2^25) halves twice to (0, 0,
        // 2^23), then normalises to (0, 0, 65536).
        while (std::max({std::llabs(c[0]), std::llabs(c[1]), std::llabs(c[2])}) >= (int64_t{1} << 24))
            for (int64_t& v : c) v >>= 1;
        const Vec3 cross{static_cast<int32_t>(c[0]), static_cast<int32_t>(c[1]), static_cast<int32_t>(c[2])};
        const int32_t length = VectorLength(cross);
        if (length == 0) continue;
        // Scales the normal to length 1.0 in 16.16.
        Vec3 n{static_cast<int32_t>(int64_t{cross.x} * 65536 / length), static_cast<int32_t>(int64_t{cross.y} * 65536 / length),
               static_cast<int32_t>(int64_t{cross.z} * 65536 / length)};
        // Flips the normal so that the axis point lies on its positive side; inside is then the
        // axis point's distance from the wall plane.
        int64_t inside = Dot64(n, Sub(axis, w[0]));
        if (inside < 0) {
            n = Vec3{WrapNeg(n.x), WrapNeg(n.y), WrapNeg(n.z)};
            inside = -inside;
        }
        // A face that passes near the axis is no wall around it.
        if (inside < kNearAxis) continue;
        // Each plane is kept as its unit normal and one corner lying on it.
        planes[count++] = ClipPlane{n, w[0]};
    }
    // With no plane found the field is left as it was.
    if (count == 0) return;
    // The field owns the array through hollow; clipPlanes and clipPlaneCount point into it and
    // stay valid only while hollow is not replaced.
    field.hollow = std::make_unique<ClipPlane[]>(static_cast<size_t>(count));
    std::copy(planes, planes + count, field.hollow.get());
    field.clipPlanes = field.hollow.get();
    field.clipPlaneCount = count;
}

}  // namespace

// Places a brake field ('x'), obstacle ('y') or booster (any other letter) on the current build
// node; false, with the track failed, when its type has no model or the object table is full.
bool TrackParser::AddBoostObject(char letter, char digit) {
    if (!HasModel(letter, "object")) return false;
    const TubePieceType& type = t_.pieceTypes[PieceTypeIndex(letter)];
    GameSceneObject* object = NewObject();
    if (!object) return false;
    SetAllLevels(object, (std::string(type.modelName) + ".g3d").c_str(), type.secondName);
    int32_t kind = kNodeObjectObstacle;
    if (letter == 'x') {
        object->SetTint(0x07FF, 0xF800);
        kind = kNodeObjectBrake;
    } else if (letter == 'y') {
        object->SetRenderMode(t_.settings_.textureDither | 4);
    } else {
        object->SetTint(0xF81F, 0x06E0);
        kind = kNodeObjectBooster;
    }
    // Starts at the piece's entry point. Digits '1', '4' and '5' raise the object 1.1 units and
    // '3' lowers it; '4' also gives it a vertical velocity of 0.1 and '5' a spin step of 64.
    Vec3 p = t_.buildNode_->pieceModel->position;
    if (digit == '1' || digit == '4' || digit == '5') p.y = WrapAdd(p.y, kBoostLift);
    if (digit == '3') p.y = WrapSub(p.y, kBoostLift);
    if (digit == '4') object->velocity = Vec3{0, kBob, 0};
    if (digit == '5') object->spinStep = 64;
    // Then half a tube along the exit direction; exits 4 and 5 leave it where it is.
    MoveTowardExit(p);
    object->position = p;
    Orient(object, t_.buildNode_->pieceModel);
    // Only brake fields and boosters are cut to the piece's walls; obstacles draw whole.
    if (kind != kNodeObjectObstacle) GiveHollow(*object, *t_.buildNode_->pieceModel);
    // The node keeps one object pointer and kind, so a second object token on the same node
    // replaces them while the earlier object stays in the track's table.
    Attach(object, kind);
    return true;
}

// An AttachedSprite on the piece's entry point plus the digit's offset, at scale 65536, with the
// nitro sprites; the letter plays no part. It takes a slot in trackObjects without NewObject, so
// it checks the same limit itself.
bool TrackParser::AddPickupObject(char /*letter*/, char digit) {
    if (t_.trackObjectCount >= Track::kMaxObjects) return Fail("more than 500 objects");
    GameSceneObject* piece = t_.buildNode_->pieceModel;
    auto* sprite = new AttachedSprite(piece, piece->position, BillboardOffset(digit), 65536, t_.settings_.camera,
                                      t_.settings_.nitroSprites, 1);
    t_.trackObjects[t_.trackObjectCount++] = sprite;
    Attach(sprite, kNodeObjectPickup);
    t_.buildNode_->pickupClock = 0;
    return true;
}

bool TrackParser::AddSpriteObject(char letter, char digit) {
    const std::string large = t_.pieceTypes[PieceTypeIndex(letter)].secondName;
    if (large.size() < 6) return Fail("sprite object " + std::string(1, letter) + " has no sprite name of six characters");
    if (t_.trackObjectCount >= Track::kMaxObjects) return Fail("more than 500 objects");
    // The two characters six from the end become "32" and "16". Example: "tree64.bmp" gives
    // "tree32.bmp" and "tree16.bmp".
    std::string medium = large, small = large;
    medium.replace(large.size() - 6, 2, "32");
    small.replace(large.size() - 6, 2, "16");
    auto* set = new LodSpriteSet;
    set->Load(large.c_str(), medium.c_str(), small.c_str());
    t_.spriteSets_[t_.spriteSetCount_++] = set;
    GameSceneObject* piece = t_.buildNode_->pieceModel;
    auto* sprite =
        new AttachedSprite(piece, piece->position, BillboardOffset(digit), 65536, t_.settings_.camera, set, 5);
    t_.trackObjects[t_.trackObjectCount++] = sprite;
    Attach(sprite, kNodeObjectSprite);
    return true;
}

bool TrackParser::AddDecoration(char letter, char digit) {
    const TubePieceType& type = t_.pieceTypes[PieceTypeIndex(letter)];
    std::string model = std::string(type.modelName) + ".g3d";
    std::string texture = type.secondName;
    if (letter == 'b') {
        // Letters 'b', 'l', 'a' and 'c' to 'f' take fixed models and skip the tube-set model check
        // that every other letter must pass.
        model = "objects\\borda1.g3d";
    } else if (letter == 'l') {
        model = "objects\\arrows.g3d";
        texture = "arrow_on.bmp";
    } else if (letter == 'a') {
        // The sign's texture comes from the track sound's file name with its last three characters
        // swapped for "bmp": "music\song.wav" becomes "names\song.bmp".
        std::string sound = t_.settings_.trackSoundName;
        const size_t slash = sound.find_last_of("\\/");
        if (slash != std::string::npos) sound = sound.substr(slash + 1);
        // Without a sound name long enough to carry an extension there is no sign to show.
        if (sound.size() < 4) return true;
        model = "objects\\gamename.g3d";
        texture = "names\\" + sound.substr(0, sound.size() - 3) + "bmp";
    } else if (letter >= 'c' && letter <= 'f') {
        // 'c' to 'f' pick object1 to object4, textured with the ring of the current tube set.
        model = "objects\\object" + std::to_string(letter - 'c' + 1) + ".g3d";
        texture = "ring0" + std::to_string(t_.tubeSet) + ".bmp";
    } else if (!HasModel(letter, "decoration")) {
        return false;
    }
    GameSceneObject* object = NewObject();
    if (!object) return false;
    SetAllLevels(object, model.c_str(), texture.c_str());
    // 'M' is scaled by 62914 and every other decoration by 52428, 0.8 in 16.16.
    object->ScaleModels(letter == 'M' ? 62914 : 52428);
    object->SetRenderMode(t_.settings_.textureDither | 4);
    if (letter == 'M' || letter == 'b') object->SetTint(0xFFE0, 0x001F);
    Vec3 p = t_.buildNode_->pieceModel->position;
    const int32_t exitSide = t_.buildNode_->exitSide;
    // The name sign is moved down and back from the entry point; ParsePieces passes it '\0', which
    // takes no digit shift below.
    if (letter == 'a') {
        p.z = WrapSub(p.z, 183500);
        p.y = WrapSub(p.y, 7 * 65536);
    }
    // 'b' moves 6 units along +z whatever the exit; 'l' and 'c' to 'f' stay on the entry point;
    // every other letter takes the digit shift and then half a tube toward the exit.
    if (letter == 'b') {
        p.z = WrapAdd(p.z, 6 * 65536);
    } else if (letter != 'l' && !(letter >= 'c' && letter <= 'f')) {
        // '4' and '5' shift across the way through the piece: along x when the exit runs along z,
        // along z otherwise.
        const bool across = RunsAlongZ(exitSide);
        switch (digit) {
            case '1': p.y = WrapAdd(p.y, kDecorationShift); break;
            case '3': p.y = WrapSub(p.y, kDecorationShift); break;
            case '4': (across ? p.x : p.z) = WrapAdd(across ? p.x : p.z, kDecorationShift); break;
            case '5': (across ? p.x : p.z) = WrapSub(across ? p.x : p.z, kDecorationShift); break;
            default: break;
        }
        MoveTowardExit(p);
    }
    object->position = p;
    Orient(object, t_.buildNode_->pieceModel);
    // Only the sign and the 'b' decoration get a radius set here.
    if (letter == 'a') object->radius = 10 * 65536;
    if (letter == 'b') object->radius = 40 * 65536;
    Attach(object, kNodeObjectDecoration);
    return true;
}
