// The tracks' looks: every group of four tracks wears tube materials of its own, while each
// track's tube stays what the ships race through (size, wall contact, ship files, pieces).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/strings.h"
#include "engine/render3d/model_instance.h"
#include "game/game_scene.h"
#include "game/game_scene_object.h"
#include "game/ship.h"
#include "host/headless/headless.h"
#include "tests/tools/data/track_data_support.h"

namespace {

class TrackLooks : public track_data_test::TrackDataFixture {
protected:
    // The material names the track's tube pieces show, as the race draws them, with how many
    // pieces' levels show each.
    std::map<std::string, int> PieceMaterials() {
        GameScene scene;
        TrackViewContext context;
        context.scene = &scene;
        track->DeactivateAll(context);
        std::map<std::string, int> names;
        for (int32_t n = 0; n < track->trackNodeCount; ++n) {
            const GameSceneObject* piece = track->trackNodes[n]->pieceModel;
            for (int32_t level : piece->lod) {
                const ModelInstance* instance = GetModelInstance(level);
                const Texture* shown = piece->textureOverride ? piece->textureOverride : instance ? instance->texture : nullptr;
                std::string name = "(not a material of the set)";
                for (int32_t m = 0; m < Track::kMaxMaterials; ++m)
                    if (shown && track->materialTextures[m] == shown) name = track->materialNames[m];
                ++names[name];
            }
        }
        return names;
    }
    std::vector<uint16_t> Texels(const std::string& name) {
        Texture* t = TheTextureCache->GetOrLoad(Widen("materials/" + name).c_str(), 0, false);
        if (!t) return {};
        const size_t side = t->Side();
        std::vector<uint16_t> texels(t->Texels(), t->Texels() + side * side);
        TheTextureCache->Release(t);
        return texels;
    }
};

// All four tracks of a group show one tube material, one that no other group shows, and the six
// look unlike each other: a player sees where in the season they are.
TEST_F(TrackLooks, EachGroupWearsMaterialsOfItsOwn) {
    std::map<std::string, std::set<int>> groupsOf;
    std::vector<std::string> groupMaterial(6);
    for (int t = 1; t <= 24; ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        ASSERT_TRUE(Load(t)) << track->error;
        const std::map<std::string, int> shown = PieceMaterials();
        const int group = (t - 1) / 4;
        // The panels on most pieces; a few may be marked otherwise (arrows before the line).
        std::string panel;
        for (const auto& [name, count] : shown) {
            groupsOf[name].insert(group);
            if (panel.empty() || count > shown.at(panel)) panel = name;
        }
        if (groupMaterial[group].empty()) groupMaterial[group] = panel;
        EXPECT_EQ(panel, groupMaterial[group]);
        EXPECT_EQ(shown.count("(not a material of the set)"), 0u);
    }
    for (const auto& [name, groups] : groupsOf) EXPECT_EQ(groups.size(), 1u) << name << " is worn by more than one group";
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            const std::vector<uint16_t> ta = Texels(groupMaterial[a]), tb = Texels(groupMaterial[b]);
            EXPECT_FALSE(ta.empty());
            EXPECT_NE(ta, tb) << "groups " << a + 1 << " and " << b + 1;
        }
}

// A tube set's rings carry its look: the ring texture's colours are colours of the panels that
// set builds with, and no two sets' rings are alike.
TEST_F(TrackLooks, RingsInTheColoursOfTheirSet) {
    std::map<int32_t, std::string> panelOfSet;
    for (int t = 1; t <= 24; ++t) {
        ASSERT_TRUE(Load(t)) << t << ": " << track->error;
        panelOfSet.emplace(track->tubeSet, track->materialNames[0]);
    }
    std::set<std::vector<uint16_t>> rings;
    for (const auto& [set, panel] : panelOfSet) {
        SCOPED_TRACE("tube set " + std::to_string(set));
        const std::vector<uint16_t> ring = Texels("ring0" + std::to_string(set) + ".bmp");
        ASSERT_FALSE(ring.empty());
        const std::vector<uint16_t> panelTexels = Texels(panel);
        const std::set<uint16_t> panelColours(panelTexels.begin(), panelTexels.end());
        std::set<uint16_t> ringColours(ring.begin(), ring.end());
        ringColours.erase(0xFFFF & ((232 >> 3) << 11 | (241 >> 2) << 5 | (255 >> 3)));  // the white edge all rings share
        for (uint16_t c : ringColours) EXPECT_EQ(panelColours.count(c), 1u) << std::hex << c;
        EXPECT_TRUE(rings.insert(ring).second);
    }
}

// What the ships race through is each track's as it was: the tube size, the wall contact and the
// ship files loaded (set 0's race\shipN_0.txt keep the noses down on the training tubes).
TEST_F(TrackLooks, TubePhysicsOfEveryTrackAsItWas) {
    struct Row {
        int track;
        bool training;  // race\shipN_0.txt, else race\shipN_1.txt
    };
    const Row rows[24] = {{1, true},   {2, true},   {3, true},   {4, true},   {5, false},  {6, false},
                          {7, false},  {8, false},  {9, true},   {10, true},  {11, true},  {12, true},
                          {13, false}, {14, false}, {15, false}, {16, false}, {17, false}, {18, true},
                          {19, true},  {20, true},  {21, false}, {22, false}, {23, false}, {24, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE("track " + std::to_string(row.track));
        ASSERT_TRUE(Load(row.track)) << track->error;
        EXPECT_EQ(track->trackTubeSize, 4 * 65536);
        EXPECT_EQ(track->collisionsOffSetting, 0);
        EXPECT_EQ(row.training, track->tubeSet == 0);
        for (int ship = 1; ship <= 6; ++ship)
            EXPECT_EQ(ShipFileName(track->shipFileNames[ship - 1], track->tubeSet),
                      "ship" + std::to_string(ship) + (row.training ? "_0.txt" : "_1.txt"));
    }
}

// Material marks move nothing: each track built again without any '^' lays every piece, fork,
// join and distance where it was.
TEST_F(TrackLooks, MaterialMarksMoveNoPiece) {
    auto fingerprint = [this] {
        std::vector<int64_t> f;
        for (int32_t n = 0; n < track->trackNodeCount; ++n) {
            const TrackNode& node = *track->trackNodes[n];
            for (const Vec3& p : node.nodePoints) f.insert(f.end(), {p.x, p.y, p.z});
            f.insert(f.end(), {node.exitSide, node.branchSide, node.entryOrientation, node.heading, node.climbKind,
                               node.nodeSequence, node.trackDistance, node.linkKind, node.entryRadius, node.exitRadius,
                               node.checkpointNumber, node.nodeObjectType, node.next ? node.next->nodeSequence : -1,
                               node.branch ? node.branch->nodeSequence : -1});
        }
        return f;
    };
    for (int t = 1; t <= 24; ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        ASSERT_TRUE(Load(t)) << track->error;
        const std::vector<int64_t> marked = fingerprint();
        char name[32];
        std::snprintf(name, sizeof name, "race/race%02d.txt", t);
        std::ifstream in(host::headless::ProgramFolderPath() + name, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        file_test::WriteProgramFile(name, std::regex_replace(text, std::regex("\\^[0-9]"), ""));
        track = std::make_unique<Track>();
        ASSERT_TRUE(Load(t)) << track->error;
        EXPECT_EQ(fingerprint(), marked);
    }
}

}  // namespace
