// The centre line of a built track as the tube models draw it: a straight piece runs from its
// entry to its exit point, a bend is a quarter circle around its point 0, and a fork adds the
// straight way to its branch exit. Distances in tube units (doubles), for tests that ask where
// a point lies against the tube or how close two pieces come.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/fixed_math.h"
#include "game/game_scene_object.h"
#include "game/track.h"
#include "game/track_node.h"

namespace track_geometry {

struct P {
    double x, y, z;
};

inline P Of(const Vec3& v) { return {v.x / 65536.0, v.y / 65536.0, v.z / 65536.0}; }
inline P Of(const Vec3Wide& v) { return {v.x / 65536.0, v.y / 65536.0, v.z / 65536.0}; }
inline P Minus(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P Along(P a, P d, double t) { return {a.x + d.x * t, a.y + d.y * t, a.z + d.z * t}; }
inline double Dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(P a) { return std::sqrt(Dot(a, a)); }

// One stretch of centre line: a segment from a to b, or a quarter circle around c from a to b.
struct Stretch {
    P a, b, c;
    bool arc;

    P At(double t) const {
        if (!arc) return Along(a, Minus(b, a), t);
        const double angle = t * 1.5707963267948966;
        return Along(Along(c, Minus(a, c), std::cos(angle)), Minus(b, c), std::sin(angle));
    }
    double Length() const { return arc ? track_geometry::Length(Minus(a, c)) * 1.5707963267948966 : track_geometry::Length(Minus(b, a)); }

    double DistanceFrom(P p) const {
        if (!arc) {
            const P ab = Minus(b, a);
            const double t = std::clamp(Dot(Minus(p, a), ab) / std::max(Dot(ab, ab), 1e-12), 0.0, 1.0);
            return track_geometry::Length(Minus(p, Along(a, ab, t)));
        }
        const P u = Minus(a, c), v = Minus(b, c), q = Minus(p, c);
        const double r = track_geometry::Length(u);
        const double s = Dot(q, u) / r, t = Dot(q, v) / r;
        if (s < 0 || t < 0) return std::min(track_geometry::Length(Minus(p, a)), track_geometry::Length(Minus(p, b)));
        const double off = std::max(0.0, Dot(q, q) - s * s - t * t), across = std::hypot(s, t) - r;
        return std::sqrt(off + across * across);
    }
};

// The stretches of one piece: its main way, and a fork's straight second way.
inline std::vector<Stretch> StretchesOf(const TrackNode& n) {
    const P start = Of(n.pieceModel->position);
    std::vector<Stretch> out;
    if (n.straightFlag)
        out.push_back({start, Of(n.nodePoints[3]), {}, false});
    else
        out.push_back({start, Of(n.nodePoints[3]), Of(n.nodePoints[0]), true});
    if (n.branchSide >= 0) out.push_back({start, Of(n.nodePoints[4]), {}, false});
    return out;
}

// How far a point lies from the nearest centre line of the whole track.
inline double DistanceFromTrack(const Track& track, P p) {
    double best = 1e300;
    for (int32_t i = 0; i < track.trackNodeCount; ++i)
        for (const Stretch& s : StretchesOf(*track.trackNodes[i])) best = std::min(best, s.DistanceFrom(p));
    return best;
}

// The closest two pieces' centre lines come, sampled every `step` units along the first.
inline double ClosestApproach(const TrackNode& first, const TrackNode& second, double step = 0.25) {
    double best = 1e300;
    const std::vector<Stretch> others = StretchesOf(second);
    for (const Stretch& s : StretchesOf(first)) {
        const int samples = std::max(1, static_cast<int>(std::ceil(s.Length() / step)));
        for (int k = 0; k <= samples; ++k)
            for (const Stretch& o : others) best = std::min(best, o.DistanceFrom(s.At(static_cast<double>(k) / samples)));
    }
    return best;
}

}  // namespace track_geometry
