#include "game/track_progress.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/game_scene_object.h"
#include "game/ship_math.h"
#include "game/track.h"
#include "game/track_node.h"

using shipmath::Behind;
using shipmath::Beyond;

namespace {

// A point relative to another in 1/4096 units, each coordinate held within 32,768 units: sums of
// three products stay within 64 bits.
struct Offset {
    int64_t x, y, z;
};

constexpr int64_t kReach = int64_t{1} << 27;

Offset Between(const Vec3& from, const Vec3& to) {
    auto along = [](int32_t a, int32_t b) { return std::clamp((int64_t{b} - a) >> 4, -kReach, kReach); };
    return Offset{along(from.x, to.x), along(from.y, to.y), along(from.z, to.z)};
}

int64_t Dot(const Offset& a, const Offset& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The integer square root of v (0 for v <= 0).
int64_t Root(int64_t v) {
    if (v <= 0) return 0;
    uint64_t rest = static_cast<uint64_t>(v), root = 0, bit = uint64_t{1} << 62;
    while (bit > rest) bit >>= 2;
    while (bit != 0) {
        if (rest >= root + bit) {
            rest -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<int64_t>(root);
}

// The angle of (x, y) in quarter turns (16.16), -2.0 to 2.0; within 1/50,000 of a quarter turn.
int64_t QuarterTurns(int64_t y, int64_t x) {
    if (x == 0 && y == 0) return 0;
    const int64_t ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    const bool steep = ay > ax;
    const int64_t r = ((steep ? ax : ay) << 30) / (steep ? ay : ax);  // tangent, 0 to 1.0 (q30)
    // atan r as an odd polynomial (Abramowitz and Stegun 4.4.47), in radians (q30).
    const int64_t r2 = (r * r) >> 30;
    int64_t a = 22371518;
    for (int64_t c : {-91410863, 193424926, -354656388, 1073597943}) a = c + ((a * r2) >> 30);
    a = (a * r) >> 30;
    int64_t q = (a * 2734261102) >> 46;  // x 2 / pi: quarter turns (16.16)
    if (steep) q = 65536 - q;
    if (x < 0) q = 131072 - q;
    return y < 0 ? -q : q;
}

// How a ship sits on one way through a piece: its squared distance from the way's axis (1/4096
// units squared) and the share of the way behind it (16.16).
struct WayFit {
    int64_t miss = 0;
    int64_t share = 0;
};

WayFit Straight(const Vec3& p, const Vec3& entry, const Vec3& exit) {
    const Offset a = Between(entry, p), axis = Between(entry, exit);
    const int64_t length = Root(Dot(axis, axis));
    if (length == 0) return WayFit{Dot(a, a), 0};
    const int64_t along = Dot(a, axis) / length;
    return WayFit{std::max<int64_t>(Dot(a, a) - along * along, 0), (along << 16) / length};
}

// False when the piece has no pivot to turn round.
bool Bend(const Vec3& p, const Vec3& entry, const Vec3& pivot, const Vec3& exit, WayFit& fit) {
    const Offset a = Between(pivot, p), toEntry = Between(pivot, entry), toExit = Between(pivot, exit);
    const int64_t radius = Root(Dot(toEntry, toEntry)), exitRadius = Root(Dot(toExit, toExit));
    if (radius == 0 || exitRadius == 0) return false;
    const int64_t whole = QuarterTurns(exitRadius, Dot(toExit, toEntry) / radius);
    if (whole <= 0) return false;
    // The ship's coordinates toward the entry and toward the exit, in the plane of the bend.
    const int64_t u = Dot(a, toEntry) / radius, v = Dot(a, toExit) / exitRadius;
    const int64_t inPlane = u * u + v * v;
    const int64_t off = Root(inPlane) - radius;
    fit.miss = off * off + std::max<int64_t>(Dot(a, a) - inPlane, 0);
    fit.share = (QuarterTurns(v, u) << 16) / whole;
    return true;
}

WayFit Way(const TrackNode& n, const Vec3& p, const Vec3& exit, int32_t exitSide) {
    const Vec3& entry = n.pieceModel->position;
    WayFit fit;
    if (exitSide != n.entryOrientation && Bend(p, entry, n.nodePoints[0], exit, fit)) return fit;
    return Straight(p, entry, exit);
}

constexpr int64_t kDistanceLimit = int64_t{1} << 24;

int64_t Bounded(int32_t distance) { return std::clamp<int64_t>(distance, -kDistanceLimit, kDistanceLimit); }

}  // namespace

bool OnBranch(const TrackNode& n, const Vec3& p) {
    if (!n.branch || !n.pieceModel) return false;
    // The contact step's choice of axis: the nearer, the bend's on a tie.
    const WayFit main = Way(n, p, n.nodePoints[3], n.exitSide), branch = Way(n, p, n.nodePoints[4], n.branchSide);
    const bool mainBends = n.exitSide != n.entryOrientation;
    return branch.miss < main.miss || (branch.miss == main.miss && !mainBends);
}

TrackNode* NodePast(const TrackNode& n, const Vec3& p) {
    // Near the end of a fork the ship on the outer side of the bend is already past the plane of
    // the straight way's exit: only the exit of its own way counts.
    if (OnBranch(n, p)) return Beyond(p, n.nodePoints[4], n.branchSide) ? n.branch : nullptr;
    if (n.next && Beyond(p, n.nodePoints[3], n.exitSide)) return n.next;
    return nullptr;
}

TrackNode* NodeBefore(const TrackNode& n, const Vec3& p) {
    TrackNode* back = n.previous;
    if (!back) return nullptr;
    // Back out of a join: along the way whose last piece runs nearer the ship.
    auto fit = [&](const TrackNode& b) {
        const bool branch = b.branch == &n;
        return b.pieceModel ? Way(b, p, b.nodePoints[branch ? 4 : 3], branch ? b.branchSide : b.exitSide).miss : INT64_MAX;
    };
    TrackNode* other = n.joinFrom;
    if (other && other != back && (other->next == &n || other->branch == &n) && fit(*other) < fit(*back)) back = other;
    const bool across = back->branch == &n ? Behind(p, back->nodePoints[4], back->branchSide)
                                           : Behind(p, back->nodePoints[3], back->exitSide);
    return across ? back : nullptr;
}

int32_t PieceShare(const TrackNode& n, const Vec3& p) {
    if (!n.pieceModel) return 0;
    const WayFit fit = OnBranch(n, p) ? Way(n, p, n.nodePoints[4], n.branchSide) : Way(n, p, n.nodePoints[3], n.exitSide);
    return static_cast<int32_t>(std::clamp<int64_t>(fit.share, 0, 65536));
}

void MeasureLapStretches(Track& track) {
    const int32_t count = track.trackNodeCount;
    const TrackNode* first = track.firstNode;
    track.lapProgressLength = 0;
    if (!first || !first->previous) return;
    // The track file's distances count each piece at its exit and start at the end of the first
    // piece; here the lap starts at the lap line, the first piece's entry.
    const int64_t origin = Bounded(first->trackDistance) - Bounded(first->halfLength);
    for (int32_t i = 0; i < count; ++i) {
        TrackNode& n = *track.trackNodes[i];
        n.lapStart = (Bounded(n.trackDistance) - Bounded(n.halfLength) - origin) * 65536;
        n.lapSpan = std::max<int64_t>(Bounded(n.halfLength), 0) * 65536;
    }

    // Every node is linked from nodes built before it (its previous, the end that joins into it)
    // but the start, which the closing piece leads back to.
    std::unordered_map<const TrackNode*, int32_t> index;
    for (int32_t i = 0; i < count; ++i) index.emplace(track.trackNodes[i], i);
    auto built = [&](const TrackNode* n) {
        const auto found = n ? index.find(n) : index.end();
        return found == index.end() ? -1 : found->second;
    };
    // marks[i] = 1 for the nodes a ship passes on its way from the start to `to` (`to` too).
    auto markWayTo = [&](const TrackNode* to, std::vector<char>& marks) {
        std::fill(marks.begin(), marks.end(), 0);
        std::vector<const TrackNode*> open{to};
        while (!open.empty()) {
            const TrackNode* n = open.back();
            open.pop_back();
            const int32_t i = built(n);
            if (i < 0 || marks[i]) continue;
            marks[i] = 1;
            if (n == first) continue;
            for (const TrackNode* link : {n->previous, n->joinFrom})
                if (built(link) >= 0 && built(link) < i) open.push_back(link);
        }
    };
    std::vector<char> wayA(count), wayB(count);
    // Joins in building order: a fork within one way joins before that way does.
    for (int32_t j = 0; j < count; ++j) {
        const TrackNode& join = *track.trackNodes[j];
        if (&join == first || !join.previous || !join.joinFrom) continue;
        for (const TrackNode* end : {join.previous, join.joinFrom}) {
            const TrackNode* other = end == join.previous ? join.joinFrom : join.previous;
            if (end->lapStart + end->lapSpan == join.lapStart) continue;
            markWayTo(end, wayA);
            markWayTo(other, wayB);
            // The pieces of this way alone, from the fork on; the first of them starts at the fork.
            int32_t start = -1;
            for (int32_t i = 0; i < count && start < 0; ++i)
                if (wayA[i] && !wayB[i]) start = i;
            if (start < 0) continue;
            const int64_t from = track.trackNodes[start]->lapStart;
            const int64_t have = end->lapStart + end->lapSpan - from, want = join.lapStart - from;
            if (have <= 0 || want <= 0) continue;
            for (int32_t i = start; i < count; ++i) {
                if (!wayA[i] || wayB[i]) continue;
                TrackNode& n = *track.trackNodes[i];
                // Both ends scaled, so that each piece still starts where the one before it ends.
                auto scaled = [&](int64_t at) {
                    const int64_t along = std::clamp<int64_t>(at - from, 0, have);
                    return from + static_cast<int64_t>(static_cast<__int128>(along) * want / have);
                };
                const int64_t last = scaled(n.lapStart + n.lapSpan);
                n.lapStart = scaled(n.lapStart);
                n.lapSpan = last - n.lapStart;
            }
        }
    }
    track.lapProgressLength = first->previous->lapStart + first->previous->lapSpan;
}

int64_t LapDistance(const Track& track, const TrackNode* node, const Vec3& p) {
    if (!node) return 0;
    const TrackNode* n = NodePast(*node, p);
    if (!n) n = NodeBefore(*node, p);
    if (!n) n = node;
    int64_t covered = n->lapStart + ((n->lapSpan * PieceShare(*n, p)) >> 16);
    // The end of the closing piece is the lap line.
    if (track.lapProgressLength > 0 && covered >= track.lapProgressLength) covered -= track.lapProgressLength;
    return covered;
}
