#include "game/game_scene.h"

#include "engine/render3d/camera.h"
#include "engine/render3d/face_batch.h"
#include "game/game_scene_object.h"
#include "game/vector_ops.h"

int32_t GameScene::Render(const DrawTarget& target, Camera* keyCamera) {
    currentTarget = target;
    if (camera) camera->target.colour = target.pixels;
    // The pieces draw without depth test, nearer faces over farther ones: rows that nearer
    // faces hide whole are left out.
    if (camera) face_batch::Begin(camera->target);
    for (SceneNode* node = firstTrackPiece; node; node = node->next) {
        auto* piece = static_cast<GameSceneObject*>(node);
        SyncScenePosition(*piece);
        piece->DrawBackToFront(this, camera);
    }
    face_batch::End();
    linkCounter = 0;
    if (camera) camera->target.colour = target.pixels;
    Camera* key = keyCamera ? keyCamera : camera;

    // More objects than the buffer holds are left undrawn; a race has a few dozen.
    SceneNode* drawn[kMaxDrawnObjects];
    int32_t n = 0;
    for (SceneNode* node = first; node && n < kMaxDrawnObjects; node = node->next) {
        SyncScenePosition(*static_cast<GameSceneObject*>(node));
        node->ComputeDistance(key);
        drawn[n++] = node;
    }
    // The plain exchange sort: not stable, and its order is what the frame shows.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            if (drawn[i]->distance > drawn[j]->distance) {
                SceneNode* t = drawn[i];
                drawn[i] = drawn[j];
                drawn[j] = t;
            }
    for (int32_t i = 0; i < n; ++i) drawn[i]->Draw(this, camera);
    linkCounter = 0;
    return 0;
}

void GameScene::AddObject(GameSceneObject* object) {
    Attach(object);
    if (object->chainedChild) AddObject(object->chainedChild);
}

void GameScene::RemoveObject(GameSceneObject* object) {
    Detach(object);
    if (object->chainedChild) RemoveObject(object->chainedChild);
}

void GameScene::LinkTrackPiece(GameSceneObject* piece) {
    piece->next = firstTrackPiece;
    if (firstTrackPiece) firstTrackPiece->previous = piece;
    piece->previous = nullptr;
    firstTrackPiece = piece;
    piece->Prepare();
    ++linkCounter;
    piece->order = linkCounter;
}

void GameScene::UnlinkTrackPiece(GameSceneObject* piece) {
    if (piece->previous) {
        piece->previous->next = piece->next;
    } else if (firstTrackPiece == piece) {
        firstTrackPiece = piece->next;
    }
    if (piece->next) piece->next->previous = piece->previous;
}
