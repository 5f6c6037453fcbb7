// The visible stretch: which pieces around the player's ship are in the scene this view step.
#include <algorithm>
#include <iterator>

#include "engine/render3d/camera.h"
#include "engine/render3d/fixed_ops.h"
#include "game/game_scene.h"
#include "game/game_scene_object.h"
#include "game/track.h"
#include "game/vector_ops.h"

namespace {

// Two units in 16.16. A brake or booster object may drift this far above or below its piece's
// height before its vertical motion turns back.
constexpr int32_t kBobLimit = 2 * 65536;

// Takes null, so callers can pass next, branch or previous links that may be missing.
void SetMode(TrackNode* node, int32_t mode) {
    if (node) node->pieceModel->SetRenderMode(mode);
}

}  // namespace

// The LOD, render mode, piece parameters and arrow texture are refreshed on every call. The pulse,
// bob and spin run only on the call that finds the node inactive, and only that call returns 1, so
// ShowNode adds the node to the scene once per activation.
int32_t TrackNode::Activate(const TrackViewContext& context) {
    pieceModel->forcedLod = 1;
    pieceModel->SetRenderMode(context.textureDither);
    std::copy(std::begin(context.pieceModelParams), std::end(context.pieceModelParams), pieceModel->pieceParams);
    // The arrow is on for 8 clock ticks and off for the next 8. For example, clock 21 gives 21 %
    // 16 = 5, which shows the on texture.
    if (blinkMode != 0 && nodeObject)
        nodeObject->textureOverride = context.raceClock % 16 < 8 ? context.arrowOnTexture : context.arrowOffTexture;
    if (active) return 0;
    if (nodeObject) {
        nodeObject->PulseTint();
        if (nodeObjectType == kNodeObjectBrake || nodeObjectType == kNodeObjectBooster) {
            Vec3::Add(nodeObject->position, nodeObject->velocity);
            const int32_t y = nodeObject->position.y;
            const int32_t base = pieceModel->position.y;
            // The velocity is only negated, not clamped. The object can end one step outside the
            // band, and the reversed velocity then brings it back.
            if (y > WrapAdd(base, kBobLimit) || y < WrapSub(base, kBobLimit))
                nodeObject->velocity = Vec3{WrapNeg(nodeObject->velocity.x), WrapNeg(nodeObject->velocity.y),
                                            WrapNeg(nodeObject->velocity.z)};
            RotateObjectZ(*nodeObject, nodeObject->spinStep);
        }
    }
    active = 1;
    return 1;
}

// Returns 1 only when the node goes from active to inactive, so HideNode unlinks the piece and its
// object once, however many times it is called.
int32_t TrackNode::Deactivate() {
    pieceModel->forcedLod = 1;
    if (!active) return 0;
    active = 0;
    if (nodeObject) nodeObject->hideCounter = 0;
    return 1;
}

void Track::ShowNode(TrackNode* node, const TrackViewContext& context) {
    if (!node || !node->Activate(context)) return;
    context.scene->LinkTrackPiece(node->pieceModel);
    if (node->nodeObject) context.scene->AddObject(node->nodeObject);
}

void Track::HideNode(TrackNode* node, const TrackViewContext& context) {
    if (!node || !node->Deactivate()) return;
    context.scene->UnlinkTrackPiece(node->pieceModel);
    if (node->nodeObject) context.scene->RemoveObject(node->nodeObject);
}

// Every node in turn: the same end state as the walk from the first node, without visiting the
// nodes after each join once per path.
void Track::DeactivateAll(const TrackViewContext& context) {
    // A materialSet of -1 clears the texture override, and 1 up to kMaxMaterials-1 selects a
    // material texture. Zero and any other value leave the override as it is.
    for (int32_t n = 0; n < trackNodeCount; ++n) {
        TrackNode* node = trackNodes[n];
        if (node->materialSet == -1) {
            node->pieceModel->textureOverride = nullptr;
        } else if (node->materialSet >= 1 && node->materialSet < kMaxMaterials) {
            node->pieceModel->textureOverride = materialTextures[node->materialSet];
        }
        HideNode(node, context);
    }
}

// The budget is shared by reference through every recursion, so the whole walk visits at most the
// starting budget of nodes, even on the closed lap. The branch of each visited node is followed
// with the branch's own side after the next chain returns.
void Track::WalkForward(TrackNode* node, int32_t side, const TrackViewContext& context, int32_t& budget) {
    while (node && budget > 0) {
        --budget;
        node->pieceModel->SetRenderMode(context.textureDither);
        ShowNode(node, context);
        // Next is followed only while the piece leaves through the walked side. A piece that turns
        // is still shown, but it ends that line.
        if (node->exitSide == side) WalkForward(node->next, side, context, budget);
        if (!node->branch) return;
        side = node->branchSide;
        node = node->branch;
    }
}

// Mirrors WalkForward towards the back of the track. A previous node counts only if it reaches
// this node through its next link. If it neither exits nor branches through the walked side, it is
// shown but not walked past. The join link is handled the same way, in the loop.
void Track::WalkBackward(TrackNode* node, int32_t side, const TrackViewContext& context, int32_t& budget) {
    while (node && budget > 0) {
        --budget;
        node->pieceModel->SetRenderMode(context.textureDither);
        ShowNode(node, context);
        if (node->exitSide == side) {
            TrackNode* previous = node->previous;
            if (previous && previous->next == node) {
                if (previous->exitSide == side || previous->branchSide == side) {
                    WalkBackward(previous, side, context, budget);
                } else {
                    ShowNode(previous, context);
                }
            }
        }
        TrackNode* join = node->joinFrom;
        if (!join || join->next != node) return;
        if (join->exitSide != side && join->branchSide != side) {
            ShowNode(join, context);
            return;
        }
        node = join;
    }
}

void Track::ActivateForward(TrackNode* node, int32_t side, const TrackViewContext& context) {
    // The node count bounds the total visits of one walk on the closed lap.
    int32_t budget = trackNodeCount;
    WalkForward(node, side, context, budget);
}

void Track::ActivateBackward(TrackNode* node, int32_t side, const TrackViewContext& context) {
    int32_t budget = trackNodeCount;
    WalkBackward(node, side, context, budget);
}

void Track::UpdateVisibleTrack(TrackViewShip& ship, Camera* sceneCamera, const TrackViewContext& context) {
    TrackNode* n = ship.currentNode;
    if (!n) return;
    // The nodes nearest the ship get the current dither mode with bit 1 set.
    const int32_t near = context.textureDither | 2;
    Vec3 d = ship.position;
    if (sceneCamera) {
        d.x = WrapSub(d.x, static_cast<int32_t>(sceneCamera->position.x));
        d.y = WrapSub(d.y, static_cast<int32_t>(sceneCamera->position.y));
        d.z = WrapSub(d.z, static_cast<int32_t>(sceneCamera->position.z));
    }
    const int32_t length = VectorLength(d);
    // When the camera sits on the ship, d stays zero and the dot product is 0. The reversed case
    // is then taken unless the view is from the hood.
    if (length != 0) DivideVector(d, length);
    // On pieces with climbKind 0, the height difference is left out of the direction.
    if (n->climbKind == 0) d.y = 0;

    // The ship's axis direction against the camera-to-ship direction means the view looks back
    // along the track. The ship's surroundings are then walked backward.
    if (DotProduct(ship.axisDirection, d) <= 0 && !context.hoodView) {
        ship.viewReversed = 1;
        ship.throttle = -1;
        ShowNode(n, context);
        SetMode(n, near);
        ShowNode(n->next, context);
        SetMode(n->next, near);
        if (n->branch) {
            ShowNode(n->branch, context);
            SetMode(n->branch, near);
        }
        TrackNode* p = n->previous;
        if (p) {
            // The walked side is the one through which p leads into n: exitSide when n is p's
            // next, otherwise branchSide.
            ActivateBackward(p, p->next == n ? p->exitSide : p->branchSide, context);
            SetMode(p, near);
        }
        if (TrackNode* j = n->joinFrom) {
            ActivateBackward(j, j->next == n ? j->exitSide : j->branchSide, context);
            SetMode(j, near);
        }
        if (p) SetMode(p->previous, near);
    } else {
        ship.viewReversed = 0;
        ShowNode(n, context);
        SetMode(n, near);
        const int32_t h = trackTubeSize;
        const Vec3& piece = n->pieceModel->position;
        bool behind = false;
        // behind holds while the ship is short of a point one tube size past the piece position
        // towards its exit side. For example, with exitSide 3, piece z 10.0 and h 4.0, a ship at z
        // 13.0 is behind, so the previous piece is shown too.
        switch (n->exitSide) {
            case 3: behind = ship.position.z < WrapAdd(piece.z, h); break;
            case 1: behind = ship.position.z > WrapSub(piece.z, h); break;
            case 0: behind = ship.position.x < WrapAdd(piece.x, h); break;
            case 2: behind = ship.position.x > WrapSub(piece.x, h); break;
            case 5: behind = ship.position.y < WrapAdd(piece.y, h); break;
            case 4: behind = ship.position.y > WrapSub(piece.y, h); break;
            default: break;
        }
        if (behind && n->previous) {
            ShowNode(n->previous, context);
            SetMode(n->previous, near);
        }
        // The next chain is walked only when axisPart is not 2. The next piece's mode is still set
        // further down.
        if (ship.axisPart != 2 && n->next) {
            ActivateForward(n->next, n->exitSide, context);
            SetMode(n->next, near);
        }
        if (n->branch) {
            ActivateForward(n->branch, n->branchSide, context);
            SetMode(n->branch, near);
        }
        // Two pieces ahead, including the next piece's branch, get the near mode whether or not
        // they were walked.
        if (n->next) {
            SetMode(n->next->next, near);
            SetMode(n->next->branch, near);
        }
    }
    // The first node gets the near mode in every case.
    SetMode(firstNode, near);
}
