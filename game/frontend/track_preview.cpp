// The track page's preview: the focused track built small by the race's own builder, turning in
// the menu's 3D view, darker with distance from the camera and red at the start.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render3d/camera.h"
#include "engine/render3d/texture_cache.h"
#include "game/frontend/menu_screen.h"
#include "game/game_app.h"
#include "game/game_scene.h"
#include "game/game_scene_object.h"
#include "game/track.h"
#include "game/vector_ops.h"

namespace {

// Builds the current track's preview, shows or hides it and shades its pieces. LoadTrackPreview
// builds a Track in preview mode at a given scale and puts the 3D camera at its preview position;
// FreePreview frees it and sets previewTrack to -1, so the next load builds again. ShowPreview,
// HidePreview and ShadePreview walk the node graph through WalkPreview. Ten textures are loaded on
// first use: eight shade levels, deep0 and red.
constexpr int32_t kNearShade = 25000;
// Distances are clamped to this range and split into steps of 2500: 33000 gives level 3, while
// 45000 would give 8 and is held to kDarkest.
constexpr int32_t kFarShade = 45000;
constexpr int32_t kShadeStep = 2500;
constexpr int32_t kDarkest = 7;
constexpr int32_t kStartTexture = 9;  // after the eight levels and deep0

// Every node of the walk from `first`: its next nodes up to the one that closes the loop, and
// its branches. A node where a branch joins again is visited once.
template <typename Visit>
void WalkPreview(TrackNode* first, Visit visit) {
    if (!first) return;
    // An explicit stack and the seen set keep the walk from looping; next is pushed last, so it is
    // visited before the branch.
    std::vector<TrackNode*> stack{first};
    std::unordered_set<const TrackNode*> seen;
    while (!stack.empty()) {
        TrackNode* node = stack.back();
        stack.pop_back();
        if (!seen.insert(node).second) continue;
        visit(node);
        if (node->next == first) continue;
        if (node->branch) stack.push_back(node->branch);
        if (node->next) stack.push_back(node->next);
    }
}

}  // namespace

void MenuScreen::LoadPreviewTextures() {
    if (!TheTextureCache) return;
    for (int32_t i = 0; i < 10; ++i) {
        // Only empty slots are loaded, so a repeat call loads nothing.
        if (trackPreview.previewTextures[i]) continue;
        char name[32];
        // Slots 0 to 7 hold deep1 to deep8, slot 8 deep0 and slot 9 red.
        if (i < 8)
            std::snprintf(name, sizeof name, "materials/deep%d.bmp", static_cast<int>(i + 1));
        else
            std::snprintf(name, sizeof name, i == 8 ? "materials/deep0.bmp" : "materials/red.bmp");
        std::u16string wide;
        // The names are plain ASCII, so each char widens to one UTF-16 unit.
        for (const char* c = name; *c; ++c) wide += static_cast<char16_t>(*c);
        trackPreview.previewTextures[i] = TheTextureCache->GetOrLoad(wide.c_str(), 0, true);
    }
}

void MenuScreen::FreePreviewTextures() {
    for (Texture*& texture : trackPreview.previewTextures) {
        if (texture && TheTextureCache) TheTextureCache->Release(texture);
        texture = nullptr;
    }
}

TrackNode* MenuScreen::PreviewFirstNode() const { return trackPreview.preview ? trackPreview.preview->firstNode : nullptr; }

void MenuScreen::LoadTrackPreview(int32_t scale) {
    GameApp& game = *TheGame;
    // The same track keeps its built preview, whatever scale is asked for.
    if (trackPreview.previewTrack == game.currentTrack) return;
    FreePreview();
    trackPreview.previewTrack = game.currentTrack;
    LoadPreviewTextures();
    trackPreview.preview = new Track();
    TrackSettings settings;
    settings.track = CheckedTrack(game.currentTrack);
    settings.preview = true;
    settings.previewScale = scale;
    // Pieces start with shade slot 3 until ShadePreview gives each its own.
    settings.previewTexture = trackPreview.previewTextures[3];
    // A track the builder refuses (past its limits, or broken) shows no preview.
    trackPreview.preview->LoadTrack(settings);
    trackPreview.previewCameraPosition = trackPreview.preview->previewCameraPosition;
    if (view3D.camera3D) view3D.camera3D->position = Vec3Wide{trackPreview.previewCameraPosition.x, trackPreview.previewCameraPosition.y, trackPreview.previewCameraPosition.z};
}

void MenuScreen::ShowPreview(TrackNode* node) {
    if (!view3D.scene3D) return;
    TrackViewContext context;
    context.scene = view3D.scene3D;
    context.textureDither = TheGame->textureDither;
    std::copy(std::begin(TheGame->pieceModelParams), std::end(TheGame->pieceModelParams), context.pieceModelParams);
    WalkPreview(node, [&](TrackNode* n) { Track::ShowNode(n, context); });
}

void MenuScreen::HidePreview(TrackNode* node) {
    if (!view3D.scene3D) return;
    TrackViewContext context;
    context.scene = view3D.scene3D;
    WalkPreview(node, [&](TrackNode* n) { Track::HideNode(n, context); });
}

void MenuScreen::ShadePreview(TrackNode* node) {
    GameApp& game = *TheGame;
    // A track the player can't enter gets the darkest texture throughout; in the career that means
    // money at or below the fee.
    const bool career = game.raceMode == kRaceCareer;
    const int32_t track = CheckedTrack(game.currentTrack);
    const Profile& profile = game.profiles[game.currentProfile];
    const bool dark = career ? profile.money <= game.trackCareer[track - 1].entryFee
                             : profile.tracksUnlocked[track - 1] == 0;
    TrackNode* first = PreviewFirstNode();
    WalkPreview(node, [&](TrackNode* n) {
        GameSceneObject* piece = n->pieceModel;
        if (!piece) return;
        Vec3 d;
        SubtractVector(d, trackPreview.previewCameraPoint.x, trackPreview.previewCameraPoint.y, trackPreview.previewCameraPoint.z, piece->position.x,
                       piece->position.y, piece->position.z);
        int32_t distance = VectorLength(d);
        if (distance < kNearShade) distance = kNearShade;
        if (distance > kFarShade) distance = kFarShade;
        int32_t level = (distance - kNearShade) / kShadeStep;
        if (level > kDarkest || dark) level = kDarkest;
        // The first node always gets the red start texture, even on a dark track.
        piece->textureOverride = trackPreview.previewTextures[n == first ? kStartTexture : level];
    });
}

void MenuScreen::FreePreview() {
    if (trackPreview.preview) {
        trackPreview.preview->FreeTrack(view3D.scene3D);
        delete trackPreview.preview;
        trackPreview.preview = nullptr;
    }
    // Set even when there was no preview, so the next LoadTrackPreview always builds.
    trackPreview.previewTrack = -1;
}
