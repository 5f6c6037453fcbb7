/*
 * Turns one piece string into track geometry: three label digits, then pieces written as a letter
 * with direction digits, with two-character tokens between them. ParsePieceString resolves the
 * labels and hands the rest to ParsePieces, which for each piece runs ReadPiece, PlacePiece (and
 * through it BuildPiece, LoadPieceModels, LinkNode, SetNodeKinds and TurnUprightPiece), MarkPiece
 * and JoinSequence. All state lives in the Track: buildNode_ is the node that new pieces link
 * after and that tokens attach objects to, and nodeLabels_ carries nodes from one string to the
 * next. Every error goes through Fail, which records the reason on the Track, and callers return
 * its false at once.
 */
#include "game/track_parser.h"

#include <cstring>

#include "engine/core/mat3.h"
#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/model_instance.h"
#include "game/game_scene_object.h"
#include "game/track.h"
#include "game/track_grammar.h"
#include "game/track_tables.h"
#include "game/tube_side.h"
#include "game/vector_ops.h"

namespace {

constexpr int32_t kLod1Depth = 10 * 65536;
constexpr int32_t kLod2Depth = 20 * 65536;
constexpr int32_t kMaxDepth = 200 * 65536;
// Push given to 'F' pieces, along the piece's own x axis before rotation.
constexpr int32_t kPushF = 6000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSide(char c) { return c >= '0' && c <= '5'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Letters read as object and mark tokens, never as pieces.
bool IsTokenLetter(char c) { return c >= 'x' || std::strchr("$^PSGHIM", c) != nullptr; }
// The c != 0 test matters: strchr finds the terminator when asked for '\0', so without it the end
// of a string would match every set.
bool IsOneOf(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

std::string Quote(char c) { return std::string("'") + c + "'"; }

}  // namespace

// Marks the track failed and stores the reason, overwriting any earlier one; returns false so
// callers can write return Fail(...).
bool TrackParser::Fail(const std::string& why) {
    t_.failed_ = true;
    t_.error = why;
    return false;
}

// The table also holds pick-ups and sprites, which add to it directly, so the cap counts all of
// them; on overflow the track fails and null comes back.
GameSceneObject* TrackParser::NewObject() {
    if (t_.trackObjectCount >= Track::kMaxObjects) {
        Fail("more than 500 objects");
        return nullptr;
    }
    auto* object = new GameSceneObject;
    t_.trackObjects[t_.trackObjectCount++] = object;
    return object;
}

bool TrackParser::HasModel(char letter, const char* what) {
    if (t_.pieceTypes[PieceTypeIndex(letter)].modelName[0]) return true;
    // A tube set that ends early is the file at fault, not the track that asks for the piece.
    if (t_.tubeSetRead_ != Track::TubeSetRead::kWhole) t_.refusedFile = t_.TubeSetFile();
    return Fail(std::string(what) + " " + Quote(letter) + " has no model in the tube set");
}

// Records the object on the current build node, the piece built last, which is why tokens written
// before a piece belong to the piece before it.
void TrackParser::Attach(GameSceneObject* object, int32_t type) {
    t_.buildNode_->nodeObject = object;
    t_.buildNode_->nodeObjectType = type;
}

// Sides 0 and 2 move the point along +x and -x, 3 and 1 along +z and -z, each by half the tube
// size; 4 and 5 leave it unchanged.
void TrackParser::MoveTowardExit(Vec3& p) const {
    const int32_t h = t_.trackHalfTubeSize;
    switch (t_.buildNode_->exitSide) {
        case 3: p.z = WrapAdd(p.z, h); break;
        case 1: p.z = WrapSub(p.z, h); break;
        case 0: p.x = WrapAdd(p.x, h); break;
        case 2: p.x = WrapSub(p.x, h); break;
        default: break;
    }
}

// A token is a letter and the digit after it; '\0' at the end of the string fails the digit test.
bool TrackParser::Token(char letter, char digit) {
    if (!IsDigit(digit)) return Fail("token " + Quote(letter) + " without a digit");
    if (!t_.buildNode_) return Fail("token " + Quote(letter) + " before the first piece");
    // In preview only '$' labels are kept, and every other token is skipped without its letter
    // being checked.
    if (t_.settings_.preview) {
        if (letter == '$') t_.buildNode_->nodeLabel = digit - '0';
        return true;
    }
    switch (letter) {
        case 'x': case 'y': case 'z': return AddBoostObject(letter, digit);
        case 'P': return AddPickupObject(letter, digit);
        case 'S': return AddSpriteObject(letter, digit);
        // '$' labels the node with its digit; '^' sets the material set for this node and, through
        // buildMaterialSet_, for every piece LoadPieceModels builds after it.
        case '$': t_.buildNode_->nodeLabel = digit - '0'; return true;
        case '^':
            t_.buildNode_->materialSet = digit - '0';
            t_.buildMaterialSet_ = digit - '0';
            return true;
        default: return AddDecoration(letter, digit);
    }
}

// s[0] names the node to continue from, s[1] a node whose way joins the first piece, s[2] the
// label the last node built gets; s[3] is the entry digit of the first piece.
bool TrackParser::ParsePieceString(const std::string& s) {
    const int32_t len = static_cast<int32_t>(s.size());
    const int32_t limit = t_.settings_.preview ? Track::kPreviewStringLimit : Track::kRaceStringLimit;
    if (len > limit) return Fail("a piece string longer than " + std::to_string(limit) + " characters");
    if (len < 3) return true;  // nothing to read, not even an end label
    for (int32_t k = 0; k < 3; ++k)
        if (!IsDigit(s[k])) return Fail("label " + Quote(s[k]) + " is not a digit");
    // Labels index nodeLabels_ by digit, so ten of them, 0 to 9, are shared by all strings of the
    // track.
    TrackNode* start = t_.nodeLabels_[s[0] - '0'];
    Vec3 position;
    // A start node whose next is already taken continues from its branch exit, nodePoints[4];
    // otherwise from its exit, nodePoints[3].
    if (start) {
        position = start->next ? start->nodePoints[4] : start->nodePoints[3];
    } else if (t_.firstNode) {
        return Fail("piece string \"" + s.substr(0, 12) + "\" starts at undefined label " + Quote(s[0]));
    } else {
        t_.firstNode = nullptr;
    }
    t_.buildNode_ = start;
    // Three or four characters build nothing; the end label simply becomes another name for the
    // start node.
    if (len <= 4) {
        if (start) t_.nodeLabels_[s[2] - '0'] = start;
        return true;
    }
    if (!ParsePieces(s, start, position)) return false;
    if (t_.buildNode_) t_.nodeLabels_[s[2] - '0'] = t_.buildNode_;
    return true;
}

bool TrackParser::ParsePieces(const std::string& s, const TrackNode* start, Vec3& position) {
    const int32_t len = static_cast<int32_t>(s.size());
    // Index 4 is the first character after the labels.
    int32_t i = 4;
    bool firstPiece = true;
    while (i < len) {
        bool tokenBefore = false;
        // Tokens before a piece are taken in the fixed group order of kTrackTokenOrder, at most
        // one from each group per pass, each moving i by two.
        for (const char* group : kTrackTokenOrder) {
            if (i < len && IsOneOf(s[i], group)) {
                if (!Token(s[i], i + 1 < len ? s[i + 1] : '\0')) return false;
                i += 2;
                tokenBefore = true;
            }
        }
        // A string that ends in tokens builds no further piece.
        if (i >= len) break;
        // The first piece right after the labels goes on from the start node's free way.
        const bool continuesStart = firstPiece && !tokenBefore;
        PieceDigits piece;
        if (!ReadPiece(s, i, piece)) return false;
        // A first piece with no token before it enters from the start node's free way: its branch
        // side when its main way is taken, its exit side otherwise, and side 3 for the track's
        // first piece; the written entry digit is then not used.
        int32_t e = start ? (start->next ? start->branchSide : start->exitSide) : 3;
        if (!continuesStart) {
            if (!IsSide(piece.entry)) return Fail("entry direction " + Quote(piece.entry) + " is not a side 0 to 5");
            e = piece.entry - '0';
        }
        if (!PlacePiece(piece, e, position)) return false;
        TrackNode* node = t_.buildNode_;
        if (!MarkPiece(piece.letter, *node)) return false;
        if (!JoinSequence(s, continuesStart, *node)) return false;
        if (piece.letter == 'A' && !t_.settings_.preview) {
            if (t_.checkpointDistanceCount >= Track::kMaxCheckpointDistances) return Fail("more than 300 checkpoints");
            t_.checkpointDistances[t_.checkpointDistanceCount++] = node->trackDistance;
        }
        const int32_t next = piece.next;
        // A '^' or 'M' token in the last two characters belongs to this piece; EndToken handles it
        // and the string ends there, before the name-sign step below.
        if (next == len - 2 && (s[next] == '^' || s[next] == 'M')) return EndToken(s[next], s[next + 1], *node);
        // Outside preview the piece right after the first node gets the name sign, letter 'a'.
        if (!t_.settings_.preview && t_.firstNode && node->previous == t_.firstNode && !AddDecoration('a', '\0'))
            return false;
        i = next;
        firstPiece = false;
    }
    return true;
}

// Example: in "0003A2B1", 'A' has only '2' after it, so its exit is '2' and its entry the '3'
// before it; 'B' then takes '2' as entry and '1' as exit, so one exit digit doubles as the next
// entry.
bool TrackParser::ReadPiece(const std::string& s, int32_t k, PieceDigits& piece) {
    const int32_t len = static_cast<int32_t>(s.size());
    const char letter = s[k];
    // Token letters, 'x' to 'z' among them, never start a piece.
    if (!IsLetter(letter) || IsTokenLetter(letter))
        return Fail("unexpected character " + Quote(letter) + " in piece string");
    if (!HasModel(letter, "piece")) return false;
    piece.letter = letter;
    // Entry: the digit before the piece, stepping back over tokens but not before position 4.
    int32_t back = k;
    while (back - 2 >= 4 && IsTokenLetter(s[back - 2])) back -= 2;
    piece.entry = s[back - 1];
    auto digitAt = [&](int32_t p) { return p < len && IsDigit(s[p]); };
    // Forks 'i', 'l' and 'o' need two digits: the first is the branch side and also replaces the
    // entry, the second is the exit.
    if (IsOneOf(letter, "ilo")) {
        if (!digitAt(k + 1) || !digitAt(k + 2)) return Fail("fork " + Quote(letter) + " needs two digits");
        piece.entry = s[k + 1];
        piece.branch = s[k + 1] - '0';
        piece.exit = s[k + 2];
        piece.next = k + 3;
    } else if (digitAt(k + 1) && digitAt(k + 2)) {
        piece.entry = s[k + 1];
        piece.exit = s[k + 2];
        piece.next = k + 3;
    } else {
        if (!digitAt(k + 1)) return Fail("piece " + Quote(letter) + " without an exit digit");
        piece.exit = s[k + 1];
        piece.next = k + 2;
    }
    return true;
}

bool TrackParser::PlacePiece(const PieceDigits& piece, int32_t e, Vec3& position) {
    const char letter = piece.letter;
    if (!IsSide(piece.exit) || piece.branch > 5)
        return Fail("direction digit of " + Quote(letter) + " is not a side 0 to 5");
    if (e < 0 || e > 5) return Fail("the start node has no way to continue");
    const int32_t x = piece.exit - '0';
    // The tables are indexed by the side opposite e and by the exit; a negative record fails the
    // piece.
    const int32_t side = kOppositeSide[e];
    const int32_t record = kOrientationIndex[side][x];
    if (record < 0) return Fail("piece " + Quote(letter) + " turns back the way it came");
    char variant = kModelVariants[side][x];
    // 'n' and 'k' use variants '4' and '5' when that side is +Y or -Y; letters 'a' to 'f' always
    // use the plain model, since 'x' adds no suffix in LoadPieceModels.
    if (letter == 'n' || letter == 'k') {
        if (side == kSidePlusY) variant = '4';
        if (side == kSideMinusY) variant = '5';
    }
    if (letter >= 'a' && letter <= 'f') variant = 'x';
    if (!BuildPiece(letter, variant, position, record, piece.branch, x)) return false;
    TrackNode* node = t_.buildNode_;
    if (node == t_.firstNode) node->nodeSequence = 0;
    return true;
}

// Outside preview a checkpoint piece 'A' gets an 'M' decoration and the next checkpoint number,
// counting from 1; 'b', 'l' and 'c' to 'f' get their own decoration. Digit '2' gives none of them
// a shift.
bool TrackParser::MarkPiece(char letter, TrackNode& node) {
    if (t_.settings_.preview) return true;
    if (letter == 'A') {
        if (!AddDecoration('M', '2')) return false;
        node.checkpointNumber = ++t_.checkpointCounter;
    }
    return !IsOneOf(letter, "blcdef") || AddDecoration(letter, '2');
}

bool TrackParser::JoinSequence(const std::string& s, bool continuesStart, TrackNode& node) {
    TrackNode* join = t_.nodeLabels_[s[1] - '0'];
    TrackNode* from = node.previous;
    if (continuesStart && join) {
        // The joined node's next may be empty or already this node, as when s[0] and s[1] name the
        // same node and LinkNode has just set it.
        if (join->next && join->next != &node)
            return Fail("join label " + Quote(s[1]) + " names a node that goes on elsewhere");
        join->next = &node;
        node.joinFrom = join;
        // The sequence follows whichever of the previous and the joined node is further on.
        // Example: previous at 5 and join at 9 give this node 10.
        if (!from || join->nodeSequence > from->nodeSequence) from = join;
    }
    // The first node has neither a previous node nor a join, so it keeps sequence 0 and its
    // distance.
    if (from && (node.joinFrom || node.previous)) {
        node.nodeSequence = from->nodeSequence + 1;
        // The distance is the followed node's distance plus this piece's halfLength.
        node.trackDistance = WrapAdd(from->trackDistance, node.halfLength);
    }
    return true;
}

bool TrackParser::EndToken(char letter, char digit, TrackNode& node) {
    if (!IsDigit(digit)) return Fail("token " + Quote(letter) + " without a digit");
    if (t_.settings_.preview) return true;
    if (letter == '^') {
        node.materialSet = digit - '0';
        t_.buildMaterialSet_ = digit - '0';
        return true;
    }
    return AddDecoration('M', digit);
}

// On success the new node is the build node and position has moved to its exit point.
bool TrackParser::BuildPiece(char letter, char variant, Vec3& position, int32_t record, int32_t branchDigit,
                             int32_t exitDigit) {
    const TubePieceType& type = t_.pieceTypes[PieceTypeIndex(letter)];
    const bool preview = t_.settings_.preview;
    if (t_.trackNodeCount >= Track::kMaxNodes) return Fail("more than 500 nodes");
    GameSceneObject* piece = NewObject();
    if (!piece) return false;
    LoadPieceModels(*piece, letter, variant, position);

    const OrientationRecord& r = kOrientationRecords[record];
    piece->position = position;
    piece->baseAngles[0] = r.angleX;
    piece->baseAngles[1] = r.angleY;
    // 'b' pieces outside preview turn a further 2048 about z.
    piece->baseAngles[2] = r.angleZ + (letter == 'b' && !preview ? 2048 : 0);
    piece->SetRotation(piece->baseAngles[0], piece->baseAngles[1], piece->baseAngles[2], 0);

    auto* node = new TrackNode;
    t_.trackNodes[t_.trackNodeCount++] = node;
    node->pieceModel = piece;
    // Each end's radius is setting A when the type's flag for that end is 1, setting B otherwise.
    node->entryRadius = type.firstFlag == 1 ? t_.settings_.radiusSettingA : t_.settings_.radiusSettingB;
    node->exitRadius = type.secondFlag == 1 ? t_.settings_.radiusSettingA : t_.settings_.radiusSettingB;
    TrackNode* last = t_.buildNode_;
    bool isBranch = false;
    if (!LinkNode(*node, isBranch)) return false;

    // Only 'F' pieces push: kPushF along the piece's x axis, turned into world space.
    int32_t push[3] = {letter == 'F' ? kPushF : 0, 0, 0};
    node->push = Vec3{push[0], push[1], push[2]};
    TransformVector(node->push, piece->rotation);
    // Half the type's fourth point's first coordinate; JoinSequence adds it to the distance.
    node->halfLength = type.points[3][0] / 2;
    SetNodeKinds(*node, letter, isBranch, r.climbKind, branchDigit, exitDigit);
    // Must follow SetNodeKinds, which sets the exitSide it tests, and come before the node points
    // so that they follow any turn.
    TurnUprightPiece(*node, letter, branchDigit);
    // A piece whose second and fourth points share their second coordinate counts as straight; a
    // straight piece leaving vertically keeps the climb kind of the node before it.
    node->straightFlag = type.points[1][1] == type.points[3][1] ? 1 : 0;
    if (node->straightFlag && IsVerticalSide(node->exitSide) && last) node->climbKind = last->climbKind;

    // Each type point is scaled by the half tube size, its first coordinate on z and second on x,
    // then rotated and moved to the entry; points 3 and 4 are the exits later strings continue
    // from.
    for (int32_t k = 0; k < 5; ++k) {
        Vec3 p{WrapMul(t_.trackHalfTubeSize, type.points[k][1]), 0, WrapMul(t_.trackHalfTubeSize, type.points[k][0])};
        TransformVector(p, piece->rotation);
        Vec3::Add(p, position);
        node->nodePoints[k] = p;
    }
    position = node->nodePoints[3];
    t_.buildNode_ = node;
    if (!preview) SyncScenePosition(*piece);
    return true;
}

// Example: model name "tube" with variant '3' gives "tube_3.g3d" in a race and "tube.g3d" in
// preview.
void TrackParser::LoadPieceModels(GameSceneObject& piece, char letter, char variant, const Vec3& position) {
    const TubePieceType& type = t_.pieceTypes[PieceTypeIndex(letter)];
    const bool preview = t_.settings_.preview;
    std::string model = type.modelName;
    if (variant != 'x' && !preview) model += std::string("_") + variant;
    model += ".g3d";
    // Preview pieces share deep8.bmp and the preview scale; their positions are summed into
    // previewCameraPosition alongside a count.
    if (preview) {
        piece.SetModels(model.c_str(), "deep8.bmp", kLod1Depth, model.c_str(), "deep8.bmp", kLod2Depth, model.c_str(),
                        "deep8.bmp", kMaxDepth, 0);
        if (t_.settings_.previewTexture) piece.SetTexture(t_.settings_.previewTexture);
        piece.ScaleModels(t_.settings_.previewScale);
        piece.forcedLod = 1;
        piece.SetRenderMode(0);
        t_.previewCameraPosition.x = WrapAdd(t_.previewCameraPosition.x, position.x);
        t_.previewCameraPosition.y = WrapAdd(t_.previewCameraPosition.y, position.y);
        t_.previewCameraPosition.z = WrapAdd(t_.previewCameraPosition.z, position.z);
        ++t_.previewPieceCount;
        return;
    }
    // An empty material name leaves the model's own texture.
    const char* material = t_.materialNames[t_.buildMaterialSet_];
    if (!material[0]) material = nullptr;
    piece.SetModels(model.c_str(), material, kLod1Depth, model.c_str(), material, kLod2Depth, model.c_str(), material,
                    kMaxDepth, 0);
    piece.forcedLod = 1;
    // Race pieces use render mode textureDither | 2, where decorations use | 4.
    piece.SetRenderMode(t_.settings_.textureDither | 2);
    if (letter != 'b') return;
    // A private copy, so that neither other 'b' pieces nor other users see it doubled again.
    MakeModelInstancePrivate(piece.lod[1]);
    // Doubles every z of this piece's own level 1 model, the level GiveHollow reads walls from, so
    // each 'b' piece is doubled exactly once.
    ModelInstance* instance = GetModelInstance(piece.lod[1]);
    if (instance && instance->model)
        for (int32_t v = 0; v < instance->model->vertexCount; ++v)
            instance->model->vertices[v].z = WrapShl(instance->model->vertices[v].z, 1);
}

bool TrackParser::LinkNode(TrackNode& node, bool& isBranch) {
    TrackNode* last = t_.buildNode_;
    // Without a build node this is the track's first node, entering along +Z with sequence 0.
    if (!last) {
        t_.firstNode = &node;
        node.entryOrientation = kSidePlusZ;
        node.heading = kSidePlusZ;
        node.nodeSequence = 0;
        return true;
    }
    if (!last->next) {
        last->next = &node;
        node.entryOrientation = last->exitSide;
    } else {
        // The build node's main way is taken, so the node goes on its branch, which must be empty
        // and have a side.
        if (last->branch || last->branchSide < 0)
            return Fail("a piece string continues from a node that has no free way");
        last->branch = &node;
        node.entryOrientation = last->branchSide;
        isBranch = true;
    }
    node.previous = last;
    // Entry sides below 4 become the heading; otherwise the previous node's heading carries on.
    node.heading = node.entryOrientation < 4 ? node.entryOrientation : last->heading;
    return true;
}

void TrackParser::SetNodeKinds(TrackNode& node, char letter, bool isBranch, int32_t climbKind, int32_t branchDigit,
                               int32_t exitDigit) {
    const TrackNode* last = node.previous;
    const bool preview = t_.settings_.preview;
    // 'i' and 'l' forks blink with mode 1 in preview and 2 in a race, and take link kind 1; 'm',
    // 'n', 'j' and 'k' blink with mode 1 and take link kind 0.
    if (IsOneOf(letter, "il")) {
        node.blinkMode = preview ? 1 : 2;
        node.linkKind = 1;
    } else if (IsOneOf(letter, "mnjk")) {
        node.blinkMode = 1;
        node.linkKind = 0;
    } else {
        // Other pieces take link kind 1 for the preview's first node and 0 for a race's, 2 when
        // they start a branch, and the previous node's kind otherwise.
        node.linkKind = !last ? (preview ? 1 : 0) : isBranch ? 2 : last->linkKind;
    }
    // Special kind 1 for 'b' and 'A' to 'D', 2 for 'a' and 'd', 0 for the rest.
    node.specialKind = letter == 'b' || (letter >= 'A' && letter <= 'D') ? 1 : (letter == 'a' || letter == 'd') ? 2 : 0;
    // 'k', 'n' and 'q' keep the previous node's exit side whatever exit they were written with;
    // branchSide stays -1 for every piece but a fork.
    node.exitSide = IsOneOf(letter, "knq") && last ? last->exitSide : exitDigit;
    node.branchSide = branchDigit;
    node.climbKind = climbKind;
    if (IsOneOf(letter, "nk") && IsVerticalSide(exitDigit)) node.climbKind = 0;
}

void TrackParser::TurnUprightPiece(TrackNode& node, char letter, int32_t branchDigit) {
    // Acts only on a non-fork piece, other than 'k', 'n' and 'q', whose entry orientation and exit
    // side are the same vertical side.
    if (!(IsVerticalSide(node.exitSide) && node.entryOrientation == node.exitSide) || branchDigit != -1 ||
        IsOneOf(letter, "knq"))
        return;
    // Headings 0, 1 and 2 turn the piece about y by 1024, 2048 and -1024; any other heading leaves
    // it as it is.
    static const int32_t kHeadingTurn[4] = {1024, 2048, -1024, 0};
    if (node.heading < 0 || node.heading > 2) return;
    GameSceneObject* piece = node.pieceModel;
    Mat3 turn, out;
    Mat3::RotationY(turn, kHeadingTurn[node.heading]);
    // Only the rotation changes, not baseAngles, so objects placed with Orient, which copies
    // baseAngles, do not take this turn.
    Mat3Multiply(out, piece->rotation, turn);
    piece->rotation = out;
}
