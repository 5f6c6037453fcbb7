// A program folder with a tube set and track files written by the test, the caches over it and
// a Track to build.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/file_system.h"
#include "engine/core/fixed_math.h"
#include "engine/render3d/model_cache.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "game/track.h"
#include "tests/engine/core/file_test_support.h"
#include "tests/support/engine_globals.h"
#include "tools/writers/g3dm_writer.h"

namespace track_test {

// One whole unit in the 16.16 fixed-point coordinates that V builds, so a value of 1.0 is stored
// as 65536.
constexpr int32_t kOne = 65536;

// Scales each coordinate by kOne and truncates toward zero. For example, V(0, 0, 6) gives z =
// 393216 and V(-4, 0, 62) gives x = -262144; any fraction finer than 1/65536 is lost.
inline Vec3 V(double x, double y, double z) {
    return Vec3{static_cast<int32_t>(x * kOne), static_cast<int32_t>(y * kOne), static_cast<int32_t>(z * kOne)};
}

// A closed box of outward faces, half size h, centred on the origin.
inline std::string BoxModel(const std::string& material, double h) {
    using g3dm::Units;
    // Bits 0, 1 and 2 of i pick the sign of x, y and z. For example, corner 5 (binary 101) is (h,
    // -h, h), and corner 0 is (-h, -h, -h).
    std::vector<g3dm::FileVertex> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({Units(i & 1 ? h : -h), Units(i & 2 ? h : -h), Units(i & 4 ? h : -h)});
    // Corners ordered so that (c1 - c0) x (c2 - c0) points out of the box.
    const uint16_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<g3dm::Quad> quads;
    for (const auto& f : faces) {
        g3dm::Quad q;
        // The corners are copied in the table's order, so that row's winding alone decides which
        // side of the face is outward.
        q.index = {f[0], f[1], f[2], f[3]};
        // All six faces carry the same texture coordinates, one per corner.
        q.uv = {{{0, 0}, {0, 256}, {256, 256}, {256, 0}}};
        quads.push_back(q);
    }
    // Chains the writer sections in this order: header, corner coordinates, a one-entry material
    // table, then the quads. Bytes returns the finished file image that SetUp stores as
    // models/objects/box.g3d.
    return g3dm::Writer().Head().Coor(v).Tmap({material}).G4pf(quads).Bytes();
}

// The tube set of the worked six-piece loop, with the objects every grammar test may use.
inline std::string SmallTubeSet(int collisionsOff = 0) {
    // The first field is collisionsOff, and the "13" matches the thirteen entry lines that follow
    // (g, h, r, i, b, A, F, n, x, y, z, M, G). The five letters x, y, z, M and G all name the box
    // model that SetUp writes.
    return "\"" + std::to_string(collisionsOff) + "\" \"4.0\"\n\"13\"\n"
           "\"g\" \"tube_s\" \"\" \"1\" \"1\"  \"1\" \"0\"  \"2\" \"0\"  \"4\" \"0\"  \"6\" \"0\"  \"6\" \"0\"\n"
           "\"h\" \"tube_b\" \"\" \"1\" \"1\"  \"0\" \"4\"  \"2\" \"1\"  \"3\" \"2\"  \"4\" \"4\"  \"4\" \"4\"\n"
           "\"r\" \"tube_r\" \"\" \"1\" \"1\"  \"1\" \"0\"  \"1\" \"0\"  \"1\" \"0\"  \"2\" \"0\"  \"2\" \"0\"\n"
           "\"i\" \"tube_f\" \"\" \"1\" \"2\"  \"0\" \"4\"  \"2\" \"1\"  \"3\" \"2\"  \"4\" \"4\"  \"4\" \"0\"\n"
           "\"b\" \"tube_s\" \"wall.bmp\" \"2\" \"2\"  \"1\" \"0\"  \"2\" \"0\"  \"4\" \"0\"  \"6\" \"0\"  \"6\" \"0\"\n"
           "\"A\" \"tube_s\" \"\" \"1\" \"1\"  \"1\" \"0\"  \"2\" \"0\"  \"4\" \"0\"  \"6\" \"0\"  \"6\" \"0\"\n"
           "\"F\" \"tube_s\" \"\" \"1\" \"1\"  \"1\" \"0\"  \"2\" \"0\"  \"4\" \"0\"  \"6\" \"0\"  \"6\" \"0\"\n"
           "\"n\" \"tube_s\" \"\" \"1\" \"1\"  \"1\" \"0\"  \"2\" \"0\"  \"4\" \"0\"  \"6\" \"0\"  \"6\" \"0\"\n"
           "\"x\" \"objects\\\\box\" \"wall.bmp\" \"1\" \"1\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"\n"
           "\"y\" \"objects\\\\box\" \"wall.bmp\" \"1\" \"1\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"\n"
           "\"z\" \"objects\\\\box\" \"wall.bmp\" \"1\" \"1\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"\n"
           "\"M\" \"objects\\\\box\" \"wall.bmp\" \"1\" \"1\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"\n"
           "\"G\" \"objects\\\\box\" \"wall.bmp\" \"1\" \"1\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"  \"0\" \"0\"\n"
           "\"2\" \"wall.bmp\" \"dark.bmp\"\n"
           "\"ship1.txt\" \"ship2.txt\" \"ship3.txt\" \"ship4.txt\" \"ship5.txt\" \"ship6.txt\"\n";
}

// A loop with a fork whose straight branch joins the main way again: nodes 0-1 (start, fork),
// 2-5 the main way's detour, 6-8 the branch, 9-18 back to the start; node 9 is the join.
inline const std::vector<std::string> kForkTrack = {"0923g3i30", "2933h3g3h2h3", "2953g3g3g3",
                                                    "3513h2h1g1g1g1g1r1r1h0h3^0"};

// A track file: menu values, tube set 0, music 1, the laps, opponent class 1, the strings and
// the closing label.
inline std::string RaceFile(const std::vector<std::string>& strings, int closing = 1, int laps = 2) {
    // The lap count goes into the header, and the number of strings is written just before them.
    // For example, RaceFile({"a"}) ends with "1" "a", a newline, then "1" "0" and a final newline.
    std::string s = "\"Test Loop\" \"0\" \"0\" \"1\" \"1\" \"1\" \"1\"  \"0\" \"1\" \"" + std::to_string(laps) +
                    "\" \"0\" \"1\"\n\"" + std::to_string(strings.size()) + "\"";
    for (const std::string& piece : strings) s += " \"" + piece + "\"";
    return s + "\n\"" + std::to_string(closing) + "\" \"0\"\n";
}

// Each test starts from a reset headless host and rebuilt math tables. The test writes every
// program file it needs first, then creates the file system and both caches, and only then creates
// the Track. TearDown releases the Track before the engine globals are destroyed.
class TrackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The headless host is reset before any program file is written.
        host::headless::Reset();
        InitMathTables();
        using file_test::WriteProgramFile;
        // Tube set 0, with collisionsOff left at 0.
        WriteProgramFile("race/tubeset0.txt", SmallTubeSet());
        // Each tube model the tube set names is written, plus the _0 and _2 variants of tube_b and
        // the _0 variant of tube_f.
        WriteProgramFile("models/tube_s.g3d", g3dm::SquareModel("wall.bmp"));
        WriteProgramFile("models/tube_b_0.g3d", g3dm::SquareModel("wall.bmp"));
        WriteProgramFile("models/tube_b_2.g3d", g3dm::SquareModel("wall.bmp"));
        WriteProgramFile("models/tube_r.g3d", g3dm::SquareModel("wall.bmp"));
        WriteProgramFile("models/tube_b.g3d", g3dm::SquareModel("wall.bmp"));
        WriteProgramFile("models/tube_f_0.g3d", g3dm::SquareModel("wall.bmp"));
        WriteProgramFile("models/tube_f.g3d", g3dm::SquareModel("wall.bmp"));
        // Half size 0.5 gives a box one unit across.
        WriteProgramFile("models/objects/box.g3d", BoxModel("wall.bmp", 0.5));
        WriteProgramFile("models/objects/gamename.g3d", g3dm::SquareModel("wall.bmp"));
        WriteProgramFile("models/objects/borda1.g3d", g3dm::SquareModel("wall.bmp"));
        // wall.bmp and dark.bmp are the materials the tube set names. deep8.bmp and
        // names/track01.bmp are written as well.
        WriteProgramFile("materials/wall.bmp", texbmp::CheckerBmp(32, 4, {200, 200, 220}, {40, 40, 60}));
        WriteProgramFile("materials/dark.bmp", texbmp::CheckerBmp(32, 4, {20, 20, 20}, {40, 40, 60}));
        WriteProgramFile("materials/deep8.bmp", texbmp::CheckerBmp(32, 4, {20, 20, 20}, {40, 40, 60}));
        WriteProgramFile("materials/names/track01.bmp", texbmp::CheckerBmp(32, 4, {20, 20, 20}, {40, 40, 60}));
        // The file system is created only after every file above is in place, and the caches are
        // created after it.
        TheFileSystem = new FileSystem;
        CreateModelCache();
        CreateTextureCache();
        track = std::make_unique<Track>();
        // The settings persist across Builds; Build changes only the track number.
        settings.trackSoundName = "sounds\\tracks\\track01.wav";
        settings.radiusSettingA = 52428;
        settings.radiusSettingB = 39321;
    }
    void TearDown() override {
        track.reset();
        testing_support::DestroyEngineGlobals();
    }

    // Writes the race file under a two-digit number (1 becomes race/race01.txt, 123 becomes
    // race/race123.txt) and returns LoadTrack's result. When it returns false, callers print
    // track->error.
    bool Build(const std::string& raceFile, int number = 1) {
        char name[32];
        std::snprintf(name, sizeof name, "race/race%02d.txt", number);
        file_test::WriteProgramFile(name, raceFile);
        settings.track = number;
        return track->LoadTrack(settings);
    }

    // Indexes the node table of the most recently loaded track.
    TrackNode* Node(int32_t i) const { return track->trackNodes[i]; }

    TrackSettings settings;
    // Owned by the fixture and released in TearDown before the engine globals go.
    std::unique_ptr<Track> track;
};

}  // namespace track_test
