/*
 * Builds G3DM model files in memory with the chunk writer and checks what ParseModelData makes of
 * them. Covered are the magic and refused headers, the tenths scaling of coordinates, and material
 * names with their trimming and zero bytes. Other cases cover triangle record sizes by flag, which
 * face chunk restarts the list and which appends, skipped unknown bytes, faces that name absent
 * vertices, and truncated or overstated chunks. The last case is the deep copy made by
 * Model::Clone. Each parsed model is owned by a unique_ptr whose deleter calls delete.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render3d/model.h"
#include "tools/writers/g3dm_writer.h"

namespace {

using g3dm::Writer;

Model* Parse(const std::string& bytes) {
    // The string's bytes are passed as raw data with their full length, so embedded zero bytes
    // reach the parser.
    return ParseModelData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

struct ModelDeleter {
    void operator()(Model* m) const { delete m; }
};
using ModelPtr = std::unique_ptr<Model, ModelDeleter>;

// Every triangle carries the same uv pairs 1..6, so a value read from the wrong offset shows up in
// the checks.
g3dm::Triangle Tri(uint8_t flags, uint16_t a, uint16_t b, uint16_t c) {
    g3dm::Triangle t;
    t.flags = flags;
    t.index = {a, b, c};
    t.uv = {{{1, 2}, {3, 4}, {5, 6}}};
    return t;
}

g3dm::Quad Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    g3dm::Quad q;
    // The flags 0x41 reappear in the high byte of the quad's header, 0x4104.
    q.flags = 0x41;
    q.index = {a, b, c, d};
    q.uv = {{{10, 20}, {30, 40}, {50, 60}, {70, 80}}};
    return q;
}

// Stored in tenths: 655360 becomes 65536, one unit, and 25, -25, 9 become 2, -2, 0.
const std::vector<g3dm::FileVertex> kFour = {{0, 0, 0}, {655360, 0, 0}, {0, 655360, 0}, {25, -25, 9}};

TEST(G3dmModel, MagicOnlyIsAnEmptyModel) {
    ModelPtr m(Parse("G3DM"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->vertexCount, 0);
    EXPECT_EQ(m->faceCount, 0);
    // A file with only the magic is still a model, with no vertices, faces or material.
    EXPECT_EQ(m->material, nullptr);
}

TEST(G3dmModel, RefusedFiles) {
    EXPECT_EQ(Parse(""), nullptr);
    EXPECT_EQ(Parse("G3D"), nullptr);
    EXPECT_EQ(Parse("G3DX"), nullptr);
    // A header chunk built with Head(6) or Head(8) makes the whole parse fail, even after valid
    // coordinates.
    EXPECT_EQ(Parse(Writer().Head(6).Bytes()), nullptr);
    EXPECT_EQ(Parse(Writer().Coor(kFour).Head(8).Bytes()), nullptr);
}

TEST(G3dmModel, CoordinatesAreTenthsTruncatedTowardZero) {
    ModelPtr m(Parse(Writer().Head().Norm(2).Coor(kFour).Bytes()));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->vertexCount, 4);
    EXPECT_EQ(m->vertices[1], (Vec3{65536, 0, 0}));
    // -25 / 10 gives -2, not -3.
    EXPECT_EQ(m->vertices[3], (Vec3{2, -2, 0}));
    // A later COOR replaces the first.
    ModelPtr again(Parse(Writer().Coor(kFour).Coor({{100, 200, 300}}).Bytes()));
    ASSERT_EQ(again->vertexCount, 1);
    EXPECT_EQ(again->vertices[0], (Vec3{10, 20, 30}));
}

TEST(G3dmModel, MaterialIsTheLastNameWithoutTrailingSpaces) {
    struct Case {
        std::vector<std::string> names;
        const char* material;  // null: none
    };
    const Case cases[] = {
        {{"first.bmp", "second.bmp"}, "second.bmp"},
        {{"   "}, " "},
        {{std::string(1, '\0')}, ""},
        {{"exactly_twenty_chars"}, "exactly_twenty_chars"},
        {{"a b  "}, "a b"},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        ModelPtr m(Parse(Writer().Tmap({"old.bmp"}).Tmap(c.names).Bytes()));
        ASSERT_TRUE(m);
        if (!c.material) {
            EXPECT_EQ(m->material, nullptr);
        } else {
            ASSERT_NE(m->material, nullptr);
            EXPECT_STREQ(m->material, c.material);
        }
    }
    // A name ends at its first zero byte.
    std::string bytes = Writer().Tmap({"abc"}).Bytes();
    // Zeroes the name's second byte, so only "a" is read.
    bytes[4 + 12 + 4 + 1] = '\0';
    ModelPtr m(Parse(bytes));
    EXPECT_STREQ(m->material, "a");
}

TEST(G3dmModel, TriangleRecordSizesFollowTheirFlags) {
    ModelPtr m(Parse(Writer().Coor(kFour).G3pf({Tri(0, 0, 1, 2), Tri(1, 1, 2, 3), Tri(2, 2, 3, 0), Tri(3, 3, 0, 1)}).Bytes()));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->faceCount, 4);
    EXPECT_EQ(m->faces[0].header, 3u);
    // With flags 0 the u value of the first corner is 0, not the 1 that was written.
    EXPECT_EQ(m->faces[0].corners[0].u, 0);
    EXPECT_EQ(m->faces[1].header, 0x103u);
    EXPECT_EQ(m->faces[1].corners[2].index, 3);
    EXPECT_EQ(m->faces[2].header, 0x203u);
    EXPECT_EQ(m->faces[2].corners[1].u, 3);
    EXPECT_EQ(m->faces[2].corners[2].v, 6);
    // Faces read after records of differing size still find their indices, so each record is read
    // at its own length.
    EXPECT_EQ(m->faces[3].corners[0].index, 3);
    EXPECT_EQ(m->faces[3].corners[0].u, 1);
    // Every face comes out with the colour 0xFFFF.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m->faces[i].colour, 0xFFFF);
}

TEST(G3dmModel, TrianglesRestartTheFaceListQuadsAppend) {
    ModelPtr quadsThenTriangles(Parse(Writer().Coor(kFour).G4pf({Quad(0, 1, 2, 3)}).G3pf({Tri(2, 0, 1, 2)}).Bytes()));
    // The G3PF chunk drops the quad read before it.
    ASSERT_EQ(quadsThenTriangles->faceCount, 1);
    EXPECT_EQ(quadsThenTriangles->faces[0].CornerCount(), 3);

    ModelPtr trianglesThenQuads(
        Parse(Writer().Coor(kFour).G3pf({Tri(2, 0, 1, 2)}).G4pf({Quad(0, 1, 2, 3), Quad(3, 2, 1, 0)}).Bytes()));
    ASSERT_EQ(trianglesThenQuads->faceCount, 3);
    EXPECT_EQ(trianglesThenQuads->faces[0].CornerCount(), 3);
    const ModelFace& q = trianglesThenQuads->faces[1];
    EXPECT_EQ(q.header, 0x4104u);
    EXPECT_EQ(q.corners[3].index, 3);
    EXPECT_EQ(q.corners[3].u, 70);
    EXPECT_EQ(q.corners[3].v, 80);
    // The second quad follows the triangle and the first quad.
    EXPECT_EQ(trianglesThenQuads->faces[2].corners[0].index, 3);
}

TEST(G3dmModel, UnknownDataIsPassedOverInStepsOfFour) {
    // Eight unknown bytes before COOR are skipped, and the two trailing bytes are too few for
    // another chunk.
    ModelPtr m(Parse(Writer().Raw("JUNKjunk").Coor(kFour).Raw("XY").Bytes()));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->vertexCount, 4);
}

TEST(G3dmModel, FacesNamingMissingVerticesAreDropped) {
    // The vertex count that counts is the final one: COOR may come after the faces.
    ModelPtr m(Parse(Writer()
                         .G3pf({Tri(2, 0, 1, 2), Tri(2, 0, 1, 4), Tri(2, 3, 2, 1)})
                         .G4pf({Quad(0, 1, 2, 65535)})
                         .Coor(kFour)
                         .Bytes()));
    ASSERT_TRUE(m);
    // The triangle naming vertex 4 and the quad naming 65535 are gone, since only vertices 0..3
    // exist.
    ASSERT_EQ(m->faceCount, 2);
    EXPECT_EQ(m->faces[0].corners[2].index, 2);
    EXPECT_EQ(m->faces[1].corners[0].index, 3);
}

// A file cut anywhere, or a count far beyond the data, stops reading at that chunk; the chunks
// before it stay, and nothing is allocated for the counts the data cannot hold.
TEST(G3dmModel, TruncatedAndOversizedChunksStopTheParse) {
    std::string whole = Writer().Head().Coor(kFour).Tmap({"m.bmp"}).G3pf({Tri(3, 0, 1, 2)}).G4pf({Quad(0, 1, 2, 3)}).Bytes();
    // Every cut from just past the magic up to the whole file still gives a model with at most the
    // two faces.
    for (size_t cut = 4; cut < whole.size(); ++cut) {
        ModelPtr m(Parse(whole.substr(0, cut)));
        ASSERT_TRUE(m) << cut;
        EXPECT_LE(m->faceCount, 2);
    }
    ModelPtr full(Parse(whole));
    EXPECT_EQ(full->faceCount, 2);

    const char* tags[] = {"NORM", "COOR", "TMAP", "G3PF", "G4PF"};
    for (const char* tag : tags) {
        std::string bytes = Writer().Coor(kFour).G3pf({Tri(2, 0, 1, 2)}).Bytes();
        bytes += tag;
        g3dm::AppendU32(bytes, 0);
        // A count far beyond the 40 bytes that follow stops the parse at this chunk, while the
        // four vertices and one face read before it stay.
        g3dm::AppendU32(bytes, 0xFFFFFFFFu);  // count
        bytes += std::string(40, '\x02');
        ModelPtr m(Parse(bytes));
        ASSERT_TRUE(m) << tag;
        EXPECT_EQ(m->vertexCount, 4) << tag;
        EXPECT_EQ(m->faceCount, 1) << tag;
    }
}

TEST(G3dmModel, CloneCopiesEverything) {
    ModelPtr m(Parse(Writer().Coor(kFour).Tmap({"x.bmp"}).G4pf({Quad(0, 1, 2, 3)}).Bytes()));
    ModelPtr copy(Model::Clone(m.get()));
    ASSERT_TRUE(copy);
    // The copy has vertex and material storage of its own, with the same contents.
    EXPECT_NE(copy->vertices, m->vertices);
    EXPECT_NE(copy->material, m->material);
    EXPECT_STREQ(copy->material, "x.bmp");
    EXPECT_EQ(copy->vertexCount, 4);
    EXPECT_EQ(copy->faceCount, 1);
    EXPECT_EQ(copy->vertices[3], m->vertices[3]);
    EXPECT_EQ(copy->faces[0].corners[2].u, 50);
    // Cloning null gives null.
    EXPECT_EQ(Model::Clone(nullptr), nullptr);
}

}  // namespace
