// Where a ship is on the track: the piece that holds it and how far round the lap it has come.
// The race places are ranked by the distance covered; the node step uses the same piece ends.
// Distances are the track's own (pieces measured in tube sizes, as the track file adds them up),
// in 16.16, from the lap line.
#pragma once

#include <cstdint>

#include "engine/render3d/vec3.h"

class Track;
struct TrackNode;

// True when a ship at p in fork piece n flies through its branch: the way whose axis runs nearer
// the ship, as the contact step chooses. False for a piece without a branch.
bool OnBranch(const TrackNode& n, const Vec3& p);
// The node a ship at p in n has moved into across the exit of the way it flies through; null
// while it has not crossed it. A ship changes way in a fork only by flying there.
TrackNode* NodePast(const TrackNode& n, const Vec3& p);
// The node before n (its previous, or in a join the end of the way the ship flies back along)
// when a ship at p is back across the end that leads from it into n; else null.
TrackNode* NodeBefore(const TrackNode& n, const Vec3& p);

// Gives every node of a built, closed track the stretch of the lap its piece covers (`lapStart`,
// `lapSpan`) and the track its `lapProgressLength`. The two ways from a fork to the piece where
// they meet again cover the same stretch: where one way is shorter than the other, its pieces are
// stretched onto it, so that ships on either way compare by the share of their way behind them.
void MeasureLapStretches(Track& track);

// The share of n's piece behind a ship at p, 0 at its entry up to 1.0 (65536) at its exit: along
// the axis of a straight piece, by the angle turned round the pivot of a bend; in a fork piece on
// the way whose axis runs nearer the ship.
int32_t PieceShare(const TrackNode& n, const Vec3& p);

// The distance in the lap covered by a ship at p whose node is `node`, from 0 at the lap line up
// to the lap's length. It is measured in the piece that holds the ship, also in the update between
// the ship's crossing of a piece's end and its node's step: a ship on the lap line or past it has
// covered nothing of its new lap, as its lap count has just gone up.
int64_t LapDistance(const Track& track, const TrackNode* node, const Vec3& p);
