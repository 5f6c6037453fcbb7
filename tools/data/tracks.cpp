// The 24 tracks of the sample data: race\raceNN.txt with the menu's values and the piece
// strings, and the tube sets they are built from. Each group of four tracks wears a look of its
// own (track_models.h), so a player sees where in the season they are.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/track_grammar.h"
#include "tools/data/data_files.h"
#include "tools/data/track_models.h"

namespace data {
namespace {

void Put(DataFiles& files, const std::string& name, const std::string& text) {
    files[name] = std::vector<uint8_t>(text.begin(), text.end());
}

std::string Q(const std::string& value) { return "\"" + value + "\""; }
std::string Q(int value) { return Q(std::to_string(value)); }

struct PieceType {
    const char* letter;
    const char* model;
    const char* second;
    int points[10];  // (z, x) pairs in half tube sizes
};

constexpr int kStraight12[10] = {1, 0, 2, 0, 4, 0, 6, 0, 6, 0};

// Every letter any track uses; the preview reads these from tube set 0 for every track.
const std::vector<PieceType>& PieceTypes() {
    static const std::vector<PieceType> types = [] {
        std::vector<PieceType> t;
        auto straight = [&](const char* letter, const char* model = "tube_g", const char* second = "") {
            PieceType p{letter, model, second, {}};
            for (int k = 0; k < 10; ++k) p.points[k] = kStraight12[k];
            t.push_back(p);
        };
        for (const char* l : {"g", "a", "c", "d", "e", "f", "j", "k", "m", "n", "q", "t", "A", "B", "C", "D", "F"})
            straight(l);
        straight("b", "tube_half", "rail.bmp");
        t.push_back({"r", "tube_r", "", {1, 0, 1, 0, 1, 0, 2, 0, 2, 0}});
        t.push_back({"s", "tube_s", "", {1, 0, 4, 0, 8, 0, 12, 0, 12, 0}});
        t.push_back({"h", "tube_h", "", {0, 4, 2, 1, 3, 2, 4, 4, 4, 4}});
        t.push_back({"u", "tube_u", "", {0, 8, 4, 1, 7, 4, 8, 8, 8, 8}});
        for (const char* l : {"i", "l", "o"}) t.push_back({l, "tube_f", "", {0, 4, 2, 1, 3, 2, 4, 4, 4, 0}});
        t.push_back({"x", "objects\\brake", "brake.bmp", {}});
        t.push_back({"y", "objects\\block", "obstacle.bmp", {}});
        t.push_back({"z", "objects\\booster", "booster.bmp", {}});
        t.push_back({"G", "objects\\pylon", "deco.bmp", {}});
        t.push_back({"H", "objects\\fin", "deco.bmp", {}});
        t.push_back({"I", "objects\\beacon", "deco.bmp", {}});
        t.push_back({"M", "objects\\gate", "gate.bmp", {}});
        t.push_back({"S", "objects\\beacon", "gamescreen\\lamp64.spr", {}});
        return t;
    }();
    return types;
}

struct TrackDef {
    const char* name;
    int tubeSet;  // 0: the training set and its ship files; any other: the higher-grade ones
    int laps;
    std::vector<std::string> strings;
    std::vector<std::string> checkpoints;  // two lines each
};

// Easy loops first; forks, climbs and objects come in group by group; the last four use
// every piece kind. All start at the origin heading +z and close with label 1. Every lap passes
// pick-ups (P0 on the axis for any line, P4 or P5 to the side on a piece heading along z, for a
// player who steers); boosters, brake fields and obstacles stand on level straights from track 4
// on, and the first season's tracks (1, 5, 9, 13, 17, 21) show every kind.
const TrackDef kTracks[24] = {
    {"Halo", 0, 3, {"0913B3g3g3P0h0g0g0h1g1g1P5g1g1h2g2g2h3g3^0"}, {}},
    {"Twin Spire", 0, 3, {"0913B3g3h4g4g4g4g4h3h0h1h5g5g5g5g5h1g1P0g1P4h2h3^0"}, {}},
    {"Helix", 0, 3, {"0913B3g3h0g0P0h4g4h0h1g1g1P4h2g2P0h5g5h2h3^0"}, {}},
    {"Bumpers", 0, 3, {"0913B3s3y1s3y3s3y1s3y3h0P0h1s1y3s1y1s1y3s1y1g1P5h2h3^0"}, {}},
    {"Fork Lane", 1, 3, {"0923B3g3o30", "2933h3g3h2h3", "2953g3P0g3g3", "3543g3o30", "4963h3g3h2h3", "4973g3z0g3g3", "6713h2h1s1s1P4s1x0s1s1r1h0h3^0"}, {}},
    {"Shortcut", 1, 3, {"0923B3g3l30", "2933g0g0P0h3g3g3P4g3h2g2z0g2h3", "2953g3g3P0g3g3g3", "3513h2h1s1s1P5s1x0g1r1r1h0h3^0"}, {}},
    {"Skyward", 1, 3, {"0913B3^2r3^0g3h0g0P0h4j4z4g4j4z5g4g4h0h1g1g1P4r1h2g2x0h5g5g5g5g5g5h2h3^0"}, {}},
    {"High Low", 1, 3, {"0923B3g3i34", "2933h3g3h5h3", "2953g3P0g3g3", "3543g3i35", "4963h3g3h4h3", "4973g3g3g3", "6713h0h1s1s1s1P5s1s1r1h2h3^0"}, {}},
    {"Meander", 0, 3, {"0913B3g3h0F0r0r0h3g3u2g2y3g2h3F3h0g0P0g0g0y1g0h1s1s1P4s1z0g1r1h2g2g2P0g2h3^0"}, {}},
    {"Big Wheel", 0, 3, {"0913B3g3u4g4g4u3g3P0u5g5g5u3g3u0u1s1P5s1s1z0s1g1r1u2u3^0"}, {}},
    {"Focus", 0, 3, {"0913B3A3g3g3P0g3r3r3h0y1g0h4g4P1h0h1g1A1g1P5s1A1r1h2x2g2h5g5h2h3r3r3^0"}, {"Gate One", "Start", "Gate Two", "Climb", "Gate Three", "Last Climb"}},
    {"Summit", 0, 3, {"0913B3g3h4g4g4g4x4g4g4g4g4g4g4h3h0h1h5s5s5s5s5g5h1g1P0g1P4h2h3^0"}, {}},
    {"Razor", 1, 3, {"0913B3g3h0h3h0h3h2h3h2h3g3P0h0g0g0y3h1s1P5s1x0s1s1r1h2g2z0g2h3^0", "117"}, {}},
    {"Hairpin", 1, 3, {"0913B3g3g3P0h0h1g1g1z0g1h0h3g3g3P5g3h0h1g1g1y3g1g1h2g2g2P0r2r2h3g3^0"}, {}},
    {"Gravity", 1, 3, {"0913B3g3h5g5h3g3P0h4g4h3g3h5h3h4h3h0h1s1s1P4s1x0s1g1r1h2h3^0"}, {}},
    {"Long Haul", 1, 3, {"0913B3s3z3s3I2s3$3s3z3s3S3h0g0P0h1s1z1s1S3s1P5s1S3s1g1h2g2h3^0"}, {}},
    {"Mirage", 1, 3, {"0913B3g3h0h4h0h1h2h5h2h3g3y3h2h4h2h1h0h5h0h3g3P0h0g0z0g0h1s1s1P4h2g2x0g2h3^0"}, {}},
    {"Trident", 0, 3, {"0923B3g3i30", "2933h3o30", "3943h3g3g3h2h3", "3953g3g3x0g3g3", "4563h2h3", "2973r3r3g3P0g3g3g3g3g3", "6713h2h1s1s1P5s1z0s1g1r1h0h3^0"}, {}},
    {"Blitz", 0, 3, {"0913B3z3r3h0h3h2h3h0z5h3h2h3h0r0P0r0h1s1P4s1y3s1r1r1h2r2x0r2h3^0"}, {}},
    {"Compass", 0, 3, {"0913B3g3h0h3h2h3h4h3h5h3g3P0h0g0y3r0h1s1s1P5s1z0s1r1h2g2x0r2h3^0"}, {}},
    {"Deceiver", 1, 2, {"0923B3A3g3o30", "2933h3y1g3y3h2h3", "2953g3x4g3z5g3", "3543h4h3c3h5h3h0h3h2h3h4h3h5h3A3", "4913h2g2g2h1s1s1P1h5h1g1h4h1A1s1s1s1g1d1h0g0P0g0h3^1"}, {"Gate One", "Split", "Gate Two", "Corkscrew", "Gate Three", "Home"}},
    {"Twister", 1, 2, {"0913B3g3h4h3h5h3u0u3u2u3h4h3h5h3b3C3g3h2g2P0g2h1s1z0s1h5h1g1h4h1h4h1g1h5h1C1s1P5r1r1x0r1r1h0g0y3g0h3^0"}, {}},
    {"Pro Circuit", 1, 1, {"0923B3g3i34", "2933h3g3h5h3", "2953g3P0g3g3", "3543g3o30", "4963h3g3h2h3", "4973g3g3g3", "6783h0h3h2h3h2h3h0h3D3q3k3n3", "8913h2g2P0g2h1s1z0s1h5h1g1h4h1s1s1P4s1y3s1x0s1g1r1r1r1h0g0g0h3^0"}, {}},
    {"Vorn Cup", 1, 2, {"0923B3A3g3l30", "2933h3y1g3y3h2h3", "2953g3P4g3P5g3", "3543a3S4h4h3c3h5h3h0h3h2h3", "4963A3j3z4m3x4i35", "6973h3g3h4h3", "6983g3G2g3H2g3", "7803h4h3h5h3u0u3u2u3e3f3F3q3", "0923A3k3n3C3D3b3", "2913h2g2g2h1s1s1P3h5h1g1h4h1s1A1s1s1s1s1s1s1s1s1s1s1s1s1s1g1g1h0g0M2g0h3"}, {"Gate One", "Arrows", "Gate Two", "Drop", "Gate Three", "Twister", "Gate Four", "Final Run"}},
};

// Tube sets. A track's set also chooses its ships' files: set 0 loads race\shipN_0.txt, which keep
// every nose down over the training tubes, every other set race\shipN_1.txt. So the tracks that
// race on set 0 stay there, whatever their group, and set 0 carries the looks of those groups;
// every group whose tracks race on the higher-grade files has a set of its own, numbered in
// group order from 1. All sets share the tube size, the wall contact and the piece types.
constexpr int kGroups = 6;
int GroupOf(int number) { return (number - 1) / 4; }

struct SetPlan {
    int higherSet[kGroups] = {};  // the set of a group's higher-grade tracks, 0 when it has none
    int setCount = 1;
    int setLook[10] = {};         // the look whose panels a set builds with (material 0)
    int zeroLooks[kGroups] = {};  // the looks set 0 carries, its own first
    int zeroLookCount = 0;
};

const SetPlan& Plan() {
    static const SetPlan plan = [] {
        SetPlan p;
        bool higher[kGroups] = {}, zero[kGroups] = {};
        for (int t = 1; t <= 24; ++t) (kTracks[t - 1].tubeSet == 0 ? zero : higher)[GroupOf(t)] = true;
        for (int g = 0; g < kGroups; ++g) {
            if (higher[g]) {
                p.setLook[p.setCount] = g;
                p.higherSet[g] = p.setCount++;
            }
            if (zero[g]) p.zeroLooks[p.zeroLookCount++] = g;
        }
        if (p.zeroLookCount > 4 || p.setCount > 10) {
            std::fprintf(stderr, "tracks: %d looks on tube set 0 and %d sets do not fit\n", p.zeroLookCount, p.setCount);
            std::abort();
        }
        p.setLook[0] = p.zeroLooks[0];
        return p;
    }();
    return plan;
}

// Set 0's materials: its own look's panels and strips, the start, its ring, then panels and strips
// of each further look. '^' takes one digit, so set 0 holds four looks at most.
int ZeroPanelMaterial(int look) {
    const SetPlan& plan = Plan();
    for (int k = 0; k < plan.zeroLookCount; ++k)
        if (plan.zeroLooks[k] == look) return k == 0 ? 0 : 2 + 2 * k;
    return 0;
}

int TubeSetOf(int number) { return kTracks[number - 1].tubeSet == 0 ? 0 : Plan().higherSet[GroupOf(number)]; }

std::string TubeSet(int set) {
    std::string s = "collisions off, tube size\n" + Q(0) + " " + Q("4.0") + "\n";
    s += Q(static_cast<int>(PieceTypes().size())) + "\n";
    for (const PieceType& p : PieceTypes()) {
        s += Q(p.letter) + " " + Q(p.model) + " " + Q(p.second) + " " + Q(1) + " " + Q(1);
        for (int v : p.points) s += " " + Q(v);
        s += "\n";
    }
    const int look = Plan().setLook[set];
    std::vector<std::string> materials = {TubePanelMaterial(look), TubeStripMaterial(look), "start.bmp", RingMaterial(set)};
    if (set == 0)
        for (int k = 1; k < Plan().zeroLookCount; ++k) {
            materials.push_back(TubePanelMaterial(Plan().zeroLooks[k]));
            materials.push_back(TubeStripMaterial(Plan().zeroLooks[k]));
        }
    s += "materials\n" + Q(static_cast<int>(materials.size()));
    for (const std::string& m : materials) s += " " + Q(m);
    s += "\nships\n";
    // Set 0 names its own files: race\shipN.txt are the menu's.
    for (int k = 1; k <= 6; ++k) s += Q("ship" + std::to_string(k) + (set == 0 ? "_0.txt" : "_x.txt")) + " ";
    return s + "\n";
}

// A track of a further look on set 0 builds with that look's materials: its '^' panel and strip
// digits move to the look's, and a '^' after its first piece (and that piece's tokens) gives the
// start piece and all after it the look's panels. Materials change nothing but textures.
std::string WithLook(const std::string& piece, int panel, bool first) {
    std::string s = piece;
    for (size_t k = 4; k + 1 < s.size(); ++k)
        if (s[k] == '^' && (s[k + 1] == '0' || s[k + 1] == '1')) s[k + 1] = static_cast<char>('0' + panel + (s[k + 1] - '0'));
    if (!first || s.size() < 6) return s;
    auto digit = [&](size_t p) { return p < s.size() && s[p] >= '0' && s[p] <= '9'; };
    size_t i = 5;  // after the first piece's letter: its one digit, or two
    i += digit(i + 1) ? 2 : 1;
    for (const char* group : kTrackTokenOrder) {
        if (i < s.size() && std::strchr(group, s[i]) && digit(i + 1)) {
            if (s[i] == '^') return s;
            i += 2;
        }
    }
    return s.insert(i, "^" + std::to_string(panel));
}

// The menu's values, then the race's: tube set, music, laps, an unused value, the opponent
// class, the piece strings, the closing label and the checkpoint names. The first groups race
// the second ship's class, which mixes in first ships: a pack the free ship can keep up with.
std::string RaceFile(int number, const TrackDef& t) {
    const int group = GroupOf(number);
    const int opponentClass = group < 1 ? 2 : group + 1;
    std::string s = Q(t.name) + " " + Q(group + 1) + " " + Q(0) + "\nseasons\n";
    for (int season = 0; season < 4; ++season) {
        // Each season offers six tracks; 17 to 20 are offered in every season of alternate years.
        const bool offered = (number >= 17 && number <= 20) || (number - 1) % 4 == season;
        s += Q(offered ? 1 : 0) + " ";
    }
    s += "\ntube set, music, laps, unused, opponent class\n" + Q(TubeSetOf(number)) + " " + Q(1 + (number - 1) % 4) + " " +
         Q(t.laps) + " " + Q(0) + " " + Q(opponentClass) + "\npieces\n" + Q(static_cast<int>(t.strings.size())) + "\n";
    const int panel = TubeSetOf(number) == 0 ? ZeroPanelMaterial(GroupOf(number)) : 0;
    for (size_t k = 0; k < t.strings.size(); ++k)
        s += Q(panel == 0 ? t.strings[k] : WithLook(t.strings[k], panel, k == 0)) + "\n";
    s += "closing label\n" + Q(1) + "\ncheckpoints\n" + Q(static_cast<int>(t.checkpoints.size() / 2)) + "\n";
    for (const std::string& line : t.checkpoints) s += Q(line) + " ";
    return s + "\n";
}

}  // namespace

void AddTrackData(DataFiles& files, const Variant& /*variant*/) {
    AddTrackModels(files);
    for (int set = 0; set < Plan().setCount; ++set) Put(files, "race\\tubeset" + std::to_string(set) + ".txt", TubeSet(set));
    for (int set = 0; set < Plan().setCount; ++set) AddRingMaterial(files, set, Plan().setLook[set]);
    for (int t = 1; t <= 24; ++t) {
        char name[32];
        std::snprintf(name, sizeof name, "race\\race%02d.txt", t);
        Put(files, name, RaceFile(t, kTracks[t - 1]));
    }
}

}  // namespace data
