// The scene node that draws a model: three levels of detail, a position and rotation, a render
// mode that picks one of the ten rasterizers, an optional tint and texture override.
#pragma once

#include <cstdint>

#include "engine/core/mat3.h"
#include "engine/render3d/polygon.h"
#include "engine/render3d/scene_node.h"
#include "engine/render3d/vec3.h"

struct ModelInstance;
struct Texture;

// Bit 0 dithered texel offsets, bit 1 perspective-correct mapping, bit 2 depth test; 8 is the
// tint pass and 32 the flat pass.
enum RenderMode : int32_t {
    kRenderDither = 1,
    kRenderPerspective = 2,
    kRenderDepthTest = 4,
    kRenderTint = 8,
    kRenderFlat = 32,
};

constexpr int32_t kRasterizerTableSize = 33;
constexpr int32_t kLevelCount = 3;

// A half-space of world space, 16.16: p is inside when normal . (p - point) >= 0; the normal is
// a unit vector.
struct ClipPlane {
    Vec3 normal;
    Vec3 point;
};
constexpr int32_t kMaxClipPlanes = 32;

// A record of the face-sorted draw.
struct FaceSortRecord {
    int32_t face;
    uint32_t key;
};

class Object3D : public SceneNode {
public:
    Object3D();
    ~Object3D() override;

    // Releases the three levels' instances (LOD0 first) and the sort records.
    void DestroyBody();

    void ComputeDistance(SceneNode* camera) override;
    // The depth-buffered draw.
    void Draw(ControllerList* list, Camera* camera) override;
    // The face-sorted draw used for track pieces.
    void DrawBackToFront(ControllerList* list, Camera* camera) override;
    void Prepare() override {}

    // Modes outside 0 to 8 and 32 are ignored.
    void SetRenderMode(int32_t mode);
    // Draws with the tint pass until the next SetRenderMode; masks are taken as 16 bits.
    void SetTint(int32_t andMask, int32_t orMask);
    // Angles in 1/4096 turn.
    void SetRotation(int32_t angleX, int32_t angleY, int32_t angleZ, int32_t extra);
    void BuildRotation();
    // Loads the three levels ("models/<name>" with "materials/<material>", or the model's own
    // material when null); a null model name leaves that level empty.
    void SetModels(const char* model0, const char* material0, int32_t lod1Depth, const char* model1,
                   const char* material1, int32_t lod2Depth, const char* model2, const char* material2,
                   int32_t maxDepth, int32_t userWord);
    // Scales LOD0 and LOD1 once per set of models; LOD2 only through ScaleModelLod.
    void ScaleModels(int32_t factor);
    void ScaleModelLod(int32_t factor, int32_t level);
    // Every set level takes the texture (one more reference) in place of its own.
    void SetTexture(Texture* texture);
    void ComputeRadius();

    void DrawMesh(Camera& camera);
    void DrawMeshBackToFront(Camera& camera);

    Texture* textureOverride = nullptr;
    int32_t user = 0;
    int32_t doubleSided = 0;
    Vec3 centre;  // camera space, written by every draw
    Mat3 rotation{};
    int32_t angleX = 0;  // 16.16, in 1/4096 turn
    int32_t angleY = 0;
    int32_t angleZ = 0;
    int32_t extraRotation = 0;
    int32_t radius = 0;
    int32_t drawn = 0;
    int32_t lod[kLevelCount] = {-1, -1, -1};
    int32_t forcedLod = -1;
    int32_t lod1Depth = 0;
    int32_t lod2Depth = 0;
    int32_t maxDepth = 0;
    int32_t scaled = 0;
    uint16_t tintAnd = 0xFFFF;
    uint16_t tintOr = 0;
    int32_t nearZ = 8192;
    int32_t renderMode = 0;
    Rasterizer rasterizers[kRasterizerTableSize] = {};
    Rasterizer currentRasterizer = nullptr;
    // The depth-buffered draw cuts every face to the region inside all these planes (at most
    // kMaxClipPlanes; the owner keeps them while they are set). None: faces are drawn whole.
    const ClipPlane* clipPlanes = nullptr;
    int32_t clipPlaneCount = 0;

private:
    ModelInstance* PickLevel(int32_t z) const;
    // Puts the texture into every level and keeps what was there in `saved`.
    void SwapTexture(Texture* texture, Texture** saved);
    void ScaleLevel(int32_t factor, int32_t level);
    // Sort records for the largest face count of the levels, made when models are set.
    void SizeSortRecords();
    // Camera-space vertices of the model into the pool; false when they do not fit.
    bool TransformVertices(Camera& camera, const Mat3& m, const ModelInstance& instance);

    FaceSortRecord* sortRecords_ = nullptr;  // twice the capacity: records and merge scratch
    int32_t sortCapacity_ = 0;
};

// Sorts records by key, largest first, keeping the order of equal keys; scratch holds as many.
void SortFacesBackToFront(FaceSortRecord* records, FaceSortRecord* scratch, int32_t count);
