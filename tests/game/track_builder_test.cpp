/*
 * Tests that the track builder turns a race file's piece strings into a ring of linked track nodes
 * with their models, distances, laps, checkpoints and node objects. Each test makes the file text
 * with RaceFile from piece strings, a closing label and a lap count, builds it with the fixture's
 * Build, and then reads the result through Node(i) and the track's fields. Broken files come from
 * a table run as parameterised cases. Every broken case must fail, report an error containing a
 * given phrase and leave the track with no nodes, no objects and no first node.
 */
#include <gtest/gtest.h>

#include "engine/render3d/model_instance.h"
#include "game/game_scene_object.h"
#include "game/track_tables.h"
#include "tests/game/track_test_support.h"

namespace {

using track_test::kOne;
using track_test::RaceFile;
using track_test::TrackFixture;
using track_test::V;

// Adds nothing to TrackFixture, whose Build, Node and settings the tests use directly.
class TrackBuilder : public TrackFixture {};

// The builder's output for a six-piece closed loop, checked field by field against a hand-worked
// table.
TEST_F(TrackBuilder, WorkedSixPieceLoop) {
    ASSERT_TRUE(Build(RaceFile({"0013g3h0h1g1h2h3^0"}))) << track->error;
    ASSERT_EQ(track->trackNodeCount, 6);
    // One expected node: the orientation record its piece angles come from, the piece model's
    // position, the exit point (nodePoints[3]), and the sequence, distance, entry side, straight
    // flag and exit side.
    struct Row {
        int record;
        Vec3 model, exit;
        int sequence, distance, entry, straight, exitSide;
    };
    const Row rows[6] = {
        {1, V(0, 0, 0), V(0, 0, 12), 0, 0, 3, 1, 3},    {0, V(0, 0, 12), V(8, 0, 20), 1, 2, 3, 0, 0},
        {10, V(8, 0, 20), V(16, 0, 12), 2, 4, 0, 0, 1}, {16, V(16, 0, 12), V(16, 0, 0), 3, 7, 1, 1, 1},
        {15, V(16, 0, 0), V(8, 0, -8), 4, 9, 1, 0, 2},  {5, V(8, 0, -8), V(0, 0, 0), 5, 11, 2, 0, 3},
    };
    // The nodes must form a ring. next is (i + 1) % 6 and previous is (i + 5) % 6, so node 0's
    // previous is node 5 and node 5's next is node 0.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TrackNode* n = Node(i);
        const OrientationRecord& r = kOrientationRecords[rows[i].record];
        EXPECT_EQ(n->pieceModel->baseAngles[0], r.angleX);
        EXPECT_EQ(n->pieceModel->baseAngles[1], r.angleY);
        EXPECT_EQ(n->pieceModel->baseAngles[2], r.angleZ);
        EXPECT_EQ(n->pieceModel->position, rows[i].model);
        EXPECT_EQ(n->nodePoints[3], rows[i].exit);
        EXPECT_EQ(n->nodeSequence, rows[i].sequence);
        EXPECT_EQ(n->trackDistance, rows[i].distance);
        EXPECT_EQ(n->entryOrientation, rows[i].entry);
        EXPECT_EQ(n->straightFlag, rows[i].straight);
        EXPECT_EQ(n->exitSide, rows[i].exitSide);
        EXPECT_EQ(n->branchSide, -1);
        EXPECT_EQ(n->next, Node((i + 1) % 6));
        EXPECT_EQ(n->previous, Node((i + 5) % 6));
        // The piece model's SceneNode base position must carry the same z as its own position
        // field.
        EXPECT_EQ(n->pieceModel->SceneNode::position.z, n->pieceModel->position.z);
        EXPECT_EQ(n->entryRadius, 52428);
    }
    EXPECT_EQ(Node(1)->nodePoints[0], V(8, 0, 12));
    EXPECT_EQ(Node(2)->nodePoints[0], V(8, 0, 12));
    EXPECT_EQ(Node(4)->nodePoints[0], V(8, 0, 0));
    EXPECT_EQ(Node(5)->nodePoints[0], V(8, 0, 0));
    EXPECT_EQ(track->firstNode, Node(0));
    EXPECT_EQ(Node(5)->materialSet, 0);
    // With a lap 11 long (the last node's distance) and two laps, the lap ends come at 11 and 2 *
    // 11 = 22.
    EXPECT_EQ(track->lapEndCount, 2);
    EXPECT_EQ(track->lapEndDistances[0], 11);
    EXPECT_EQ(track->lapEndDistances[1], 22);
    EXPECT_EQ(track->checkpointDistanceCount, 0);
    EXPECT_EQ(track->lastStretchNode, 5);
    EXPECT_EQ(track->trackTubeSize, 4 * kOne);
    EXPECT_EQ(track->trackHalfTubeSize, 2 * kOne);
    EXPECT_STREQ(track->shipFileNames[5], "ship6.txt");
    // The sign stands in the second piece only, 2.8 back and 7.0 down, moved half a tube on.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Node(i)->nodeObjectType, i == 1 ? kNodeObjectDecoration : 0) << i;
    EXPECT_EQ(Node(1)->nodeObject->position, (Vec3{2 * kOne, -7 * kOne, 12 * kOne - 183500}));
    EXPECT_EQ(track->trackObjectCount, 7);
}

TEST_F(TrackBuilder, CheckpointsRepeatPerLapAndNamesAreRead) {
    // A closing label of 1 and three laps. The replace swaps the last quoted "0" in the file for a
    // count of 2 followed by the name strings, so checkpoint names are read from it.
    std::string file = RaceFile({"001" "3A3A3h0h1A1A1h2h3^0"}, 1, 3);
    file.replace(file.rfind("\"0\""), 3, "\"2\" \"Gate\" \"One\" \"Gate\" \"Two\"");
    ASSERT_TRUE(Build(file)) << track->error;
    // A pieces at distances 3, 6 (straights of half length 3), then bends, then 2 more.
    const int32_t lap = track->lapEndDistances[0];
    // Four checkpoints per lap over three laps give 12 distances. Those of lap L are lap L-1's
    // plus one lap's length.
    ASSERT_EQ(track->checkpointDistanceCount, 12);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(track->checkpointDistances[4 + k], track->checkpointDistances[k] + lap);
        EXPECT_EQ(track->checkpointDistances[8 + k], track->checkpointDistances[k] + 2 * lap);
    }
    EXPECT_EQ(track->checkpointDistances[0], 0);
    EXPECT_EQ(track->checkpointDistances[1], 3);
    EXPECT_EQ(Node(1)->checkpointNumber, 2);
    EXPECT_EQ(Node(1)->specialKind, 1);
    EXPECT_EQ(Node(1)->nodeObjectType, kNodeObjectDecoration);  // the 'M' gate mark
    EXPECT_EQ(track->lapEndCount, 3);
    EXPECT_STREQ(track->checkpointNames[2].line2, "Two");
    EXPECT_STREQ(track->checkpointNames[3].line1, "");
}

// Pieces whose length nears the 32-bit range: the lap and checkpoint distances wrap as the
// node distances do.
TEST_F(TrackBuilder, HugePieceLengthsWrapTheLapDistances) {
    // Both the 'g' and 'A' pieces in the small tube set get a length point of 1500000000 instead
    // of 6. Their sums then pass the 32-bit range, and the tube set is written back before the
    // build.
    std::string tubes = track_test::SmallTubeSet();
    for (const char* letter : {"\n\"g\"", "\n\"A\""}) {
        const size_t line = tubes.find(letter);
        const size_t points = tubes.find("\"4\" \"0\"  \"6\" \"0\"", line);
        ASSERT_NE(points, std::string::npos);
        tubes.replace(points, 16, "\"4\" \"0\"  \"1500000000\" \"0\"");
    }
    file_test::WriteProgramFile("race/tubeset0.txt", tubes);
    ASSERT_TRUE(Build(RaceFile({"001" "3A3A3h0h1A1A1h2h3^0"}, 1, 3))) << track->error;
    const int32_t lap = track->lapEndDistances[0];
    // 32-bit wrap-around: the value is reduced modulo 2^32 and read as signed. For example,
    // wrapped(3000000000) = 3000000000 - 4294967296 = -1294967296.
    auto wrapped = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
    // Products are formed in 64 bits so that the expected value wraps exactly once, in the same
    // way the builder's 32-bit sums do.
    EXPECT_EQ(track->lapEndDistances[1], wrapped(int64_t{2} * lap));
    EXPECT_EQ(track->lapEndDistances[2], wrapped(int64_t{3} * lap));
    ASSERT_EQ(track->checkpointDistanceCount, 12);
    for (int k = 0; k < 4; ++k) {
        const int64_t first = track->checkpointDistances[k];
        EXPECT_EQ(track->checkpointDistances[4 + k], wrapped(first + lap)) << k;
        EXPECT_EQ(track->checkpointDistances[8 + k], wrapped(first + int64_t{2} * lap)) << k;
    }
}

// The fork piece (node 1) leads straight on to node 2 and sideways, from side 3, to node 6. The
// two ways meet again at node 9.
TEST_F(TrackBuilder, ForkBranchAndJoin) {
    ASSERT_TRUE(Build(RaceFile(track_test::kForkTrack))) << track->error;
    ASSERT_EQ(track->trackNodeCount, 19);
    TrackNode* fork = Node(1);
    EXPECT_EQ(fork->branchSide, 3);
    EXPECT_EQ(fork->exitSide, 0);
    EXPECT_EQ(fork->next, Node(2));
    EXPECT_EQ(fork->branch, Node(6));
    EXPECT_EQ(fork->blinkMode, 2);
    EXPECT_EQ(fork->linkKind, 1);
    // The straight-on way starts at the fork's exit point and the branch at its second exit,
    // nodePoints[4].
    EXPECT_EQ(Node(2)->pieceModel->position, fork->nodePoints[3]);
    EXPECT_EQ(Node(6)->pieceModel->position, fork->nodePoints[4]);
    EXPECT_EQ(Node(6)->previous, fork);
    EXPECT_EQ(Node(6)->linkKind, 2);
    EXPECT_EQ(Node(7)->linkKind, 2);
    EXPECT_EQ(Node(6)->entryOrientation, 3);
    EXPECT_EQ(Node(6)->nodeSequence, 2);
    // Both ways meet where the join piece starts, heading the same way.
    EXPECT_EQ(Node(5)->nodePoints[3], V(0, 0, 56));
    EXPECT_EQ(Node(8)->nodePoints[3], V(0, 0, 56));
    EXPECT_EQ(Node(8)->next, Node(9));
    EXPECT_EQ(Node(9)->joinFrom, Node(8));
    // The join node keeps the main way as previous and records the branch's last node in joinFrom.
    // Its distance continues from the main way: node 5's distance plus 2.
    EXPECT_EQ(Node(9)->previous, Node(5));
    EXPECT_EQ(Node(9)->nodeSequence, 6);
    EXPECT_EQ(Node(9)->trackDistance, Node(5)->trackDistance + 2);
    EXPECT_EQ(Node(18)->nodePoints[3], V(0, 0, 0));
    EXPECT_EQ(Node(18)->next, Node(0));
    // The fork is the second piece and carries the sign.
    EXPECT_EQ(Node(1)->nodeObjectType, kNodeObjectDecoration);
    EXPECT_EQ(Node(2)->nodeObjectType, 0);
}

TEST_F(TrackBuilder, ShortStringLabelsAndTokensBeforeTheFirstPiece) {
    // "115" names node 1 label 5; the next string starts there with a token, so its first
    // piece takes its entry from position 3.
    ASSERT_TRUE(Build(RaceFile({"0913g3h0h1g1", "115", "5921x4h2h3^0"}, 2))) << track->error;
    ASSERT_EQ(track->trackNodeCount, 6);
    EXPECT_EQ(Node(3)->nodeObjectType, kNodeObjectBrake);
    EXPECT_EQ(Node(3)->nodeObject->velocity, (Vec3{0, 6553, 0}));
    EXPECT_EQ(Node(3)->nodeObject->tintOr, 0xF800);
    // Half a tube on toward the exit (-z) and 1.1 up.
    EXPECT_EQ(Node(3)->nodeObject->position, (Vec3{16 * kOne, 72089, 10 * kOne}));
    EXPECT_EQ(Node(4)->entryOrientation, 1);
    EXPECT_EQ(Node(4)->pieceModel->baseAngles[1], 2048);  // record 15: entered from +z, leaving -x
    EXPECT_EQ(Node(5)->nodePoints[3], V(0, 0, 0));
}

TEST_F(TrackBuilder, SeveralTokensBeforeAPieceStillFindItsEntry) {
    // Two tokens, z5 and G1, stand between pieces. The piece after them must still find its entry
    // side, and the second token's decoration ends up as node 3's object.
    ASSERT_TRUE(Build(RaceFile({"0913g3h0h1g1z5G1h2h3^0"}))) << track->error;
    EXPECT_EQ(Node(4)->pieceModel->baseAngles[1], 2048);
    EXPECT_EQ(Node(5)->nodePoints[3], V(0, 0, 0));
    // The decoration came after the booster and took its place in the node.
    EXPECT_EQ(Node(3)->nodeObjectType, kNodeObjectDecoration);
    // Every token adds objects to the count even though the node keeps only the last one.
    EXPECT_EQ(track->trackObjectCount, 6 + 1 + 2);
}

TEST_F(TrackBuilder, PieceKindsByLetter) {
    // Letters chosen for their effects. 'F' gives node 1 a push, and 'b' gives node 4 a special
    // kind, a smaller entry radius, a roll of 2048 and a tinted decoration.
    ASSERT_TRUE(Build(RaceFile({"0913g3F3h0h1b1g1h2h3^0"}))) << track->error;
    EXPECT_EQ(Node(1)->push, (Vec3{6000, 0, 0}));
    EXPECT_EQ(Node(0)->push, Vec3{});
    EXPECT_EQ(Node(4)->specialKind, 1);
    EXPECT_EQ(Node(4)->entryRadius, 39321);
    EXPECT_EQ(Node(4)->pieceModel->baseAngles[2], 2048);
    EXPECT_EQ(Node(4)->nodeObjectType, kNodeObjectDecoration);
    EXPECT_EQ(Node(4)->nodeObject->tintAnd, 0xFFE0);
    // The stretched level is a private copy, doubled once; other users keep the file's model.
    const Model* stretched = GetModelInstance(Node(4)->pieceModel->lod[1])->model;
    const Model* plain = GetModelInstance(Node(4)->pieceModel->lod[0])->model;
    const Model* other = GetModelInstance(Node(0)->pieceModel->lod[1])->model;
    EXPECT_NE(stretched, plain);
    EXPECT_EQ(plain, other);
    for (int32_t v = 0; v < plain->vertexCount; ++v) {
        EXPECT_EQ(stretched->vertices[v].z, plain->vertices[v].z * 2);
        EXPECT_EQ(stretched->vertices[v].x, plain->vertices[v].x);
    }
}

TEST_F(TrackBuilder, MaterialSetsAndTheirEmptySlots) {
    // Material markers '^1' and '^7' set each later node's material set. Slot 7 has no texture, so
    // those pieces fall back to the model's own texture.
    ASSERT_TRUE(Build(RaceFile({"0913g3^1h0h1^7g1h2h3^0"}))) << track->error;
    EXPECT_EQ(Node(0)->materialSet, 1);
    EXPECT_EQ(Node(2)->materialSet, 7);
    // Pieces after '^1' wear the second material, after '^7' (an empty slot) their own texture.
    auto texture = [&](int i) { return GetModelInstance(Node(i)->pieceModel->lod[1])->texture; };
    EXPECT_EQ(texture(0), track->materialTextures[0]);
    EXPECT_EQ(texture(1), track->materialTextures[1]);
    EXPECT_EQ(texture(2), track->materialTextures[1]);
    EXPECT_EQ(texture(3), track->materialTextures[0]);  // the model's own, which is wall.bmp too
}

TEST_F(TrackBuilder, PreviewBuildsPlainScaledPiecesWithoutObjects) {
    // A previewScale of 32768 halves the geometry. The tube size goes from 4 to 2 units and the
    // join point from z 56 to 28.
    settings.preview = true;
    settings.previewScale = 32768;
    ASSERT_TRUE(Build(RaceFile(track_test::kForkTrack))) << track->error;
    // The preview builds one object per piece (19 of 19), with no node objects and no lap ends.
    EXPECT_EQ(track->trackObjectCount, 19);
    EXPECT_EQ(track->trackTubeSize, 2 * kOne);
    EXPECT_EQ(Node(18)->nodePoints[3], V(0, 0, 0));
    EXPECT_EQ(Node(5)->nodePoints[3], V(0, 0, 28));
    EXPECT_EQ(Node(0)->linkKind, 1);
    EXPECT_EQ(Node(1)->blinkMode, 1);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(Node(i)->nodeObject, nullptr);
    EXPECT_EQ(track->previewPieceCount, 19);
    EXPECT_EQ(track->lapEndCount, 0);
}

// One refused file: the test's name, the piece strings, the closing label, the lap count and a
// phrase the error must contain.
struct BrokenCase {
    const char* name;
    std::vector<std::string> strings;
    int closing;
    int laps;
    const char* error;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class BrokenTrack : public TrackFixture, public ::testing::WithParamInterface<BrokenCase> {};

// The build must fail with the expected phrase and leave the track empty, whatever stage refused
// it.
TEST_P(BrokenTrack, IsRefusedWithoutCrash) {
    const BrokenCase& c = GetParam();
    EXPECT_FALSE(Build(RaceFile(c.strings, c.closing, c.laps)));
    EXPECT_NE(track->error.find(c.error), std::string::npos) << track->error;
    EXPECT_EQ(track->trackNodeCount, 0);
    EXPECT_EQ(track->trackObjectCount, 0);
    EXPECT_EQ(track->firstNode, nullptr);
}

// Repeats a piece string `count` times. It returns empty for a count of 0 or less.
std::string Many(const std::string& piece, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += piece;
    return s;
}

// Length limits: "0913", 418 "g3" pieces and "^0" make 4 + 836 + 2 = 842 characters, over the 839
// allowed. The two strings of 250 and 251 pieces give 501 nodes, over 500.
const BrokenCase kBroken[] = {
    {"UnknownStartLabel", {"0913g3h0h1g1", "7920h2h3^0"}, 1, 2, "undefined label"},
    {"UnknownClosingLabel", {"0913g3h0h1g1h2h3^0"}, 4, 2, "closing label 4"},
    {"OpenLoop", {"0923g3i30", "2933h3g3h2h3", "2953g3g3g3", "3913h2h1g1g1g1g1r1r1h0h3^0"}, 1, 2, "leads nowhere"},
    {"ExitDigitPastFive", {"0913g3h0h7g1h2h3^0"}, 1, 2, "not a side"},
    {"MissingDigit", {"0913g3h0h1g1h2h"}, 1, 2, "without an exit digit"},
    {"LabelNotADigit", {"0A13g3h0h1g1h2h3^0"}, 1, 2, "not a digit"},
    {"TokenWithoutDigit", {"0913g3xh0h1g1h2h3^0"}, 1, 2, "without a digit"},
    {"TokenOutOfOrder", {"0913g3^1x1h0h1g1h2h3^0"}, 1, 2, "unexpected character"},
    {"UndefinedLetter", {"0913g3h0h1g1h2w3^0"}, 1, 2, "no model"},
    {"UTurn", {"0913g3g1h1g1h2h3^0"}, 1, 2, "turns back"},
    {"Overlong", {"0913" + Many("g3", 418) + "^0"}, 1, 2, "longer than 839"},
    {"TooManyNodes", {"0913" + Many("g3", 250), "1923" + Many("g3", 251)}, 2, 2, "more than 500"},
    {"NoLaps", {"0913g3h0h1g1h2h3^0"}, 1, 0, "lap count 0"},
    {"TokenBeforeTheFirstPiece", {"0913x1g3h0h1g1h2h3^0"}, 1, 2, "before the first piece"},
    {"SecondBranchFromOneFork", {"0923g3i30", "2933h3g3h2h3", "2953g3g3g3", "2963g3", "3513h2h1g1g1g1g1r1r1h0h3^0"}, 1, 2,
     "no free way"},
};

// Each instance is named after its case, for example
// Table/BrokenTrack.IsRefusedWithoutCrash/UTurn.
INSTANTIATE_TEST_SUITE_P(Table, BrokenTrack, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackBuilder, MissingFilesAreRefused) {
    // Track 9 has no file, so the load must fail with a read error.
    settings.track = 9;
    EXPECT_FALSE(track->LoadTrack(settings));
    EXPECT_NE(track->error.find("cannot be read"), std::string::npos);
    // A track whose file ends inside the piece strings.
    EXPECT_FALSE(Build("\"T\" \"0\" \"0\" \"1\" \"1\" \"1\" \"1\" \"0\" \"1\" \"2\" \"0\" \"1\" \"2\" \"0913g3h0\""));
    EXPECT_EQ(track->trackNodeCount, 0);
    // And a good track loads again after all this.
    EXPECT_TRUE(Build(RaceFile({"0013g3h0h1g1h2h3^0"})));
}

}  // namespace
