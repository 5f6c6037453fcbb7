/*
 * Object3D setup and upkeep. The constructor fills the rasterizer table indexed by render mode.
 * SetModels loads up to three level-of-detail instances by slot index, recomputes the radius from
 * LOD0 and sizes the sort records for the largest face count. The scale, texture and radius
 * methods then change those instances in place. Both draws lend textureOverride to every level for
 * one mesh draw and afterwards put back what each level held.
 */
#include "engine/render3d/object3d.h"

#include "engine/core/fixed_math.h"
#include "engine/render3d/camera.h"
#include "engine/render3d/fixed_ops.h"
#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/model_cache.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/rasterizers.h"
#include "engine/render3d/texture_cache.h"

namespace {

// Modes 0 to 8 and 32 are the only table entries the constructor fills; 9 to 31 stay null.
bool IsValidRenderMode(int32_t mode) { return (mode >= 0 && mode <= 8) || mode == kRenderFlat; }

}  // namespace

Object3D::Object3D() {
    rasterizers[0] = RasterAffine;
    rasterizers[1] = RasterAffineDither;
    rasterizers[2] = RasterPerspective;
    rasterizers[3] = RasterPerspectiveDither;
    rasterizers[4] = RasterAffineZ;
    rasterizers[5] = RasterAffineDitherZ;
    rasterizers[6] = RasterPerspectiveZ;
    rasterizers[7] = RasterPerspectiveDitherZ;
    rasterizers[8] = RasterTint;
    rasterizers[32] = RasterFlatZ;
    // Mode word 0, yet the depth-buffered draw starts with the depth-tested rasterizer.
    currentRasterizer = RasterAffineZ;
    Mat3SetIdentity(rotation);
}

// DestroyBody sets each level to -1, so releasing again here finds nothing to release.
Object3D::~Object3D() { DestroyBody(); }

void Object3D::DestroyBody() {
    for (int32_t& index : lod) {
        if (index != -1) ReleaseModelInstance(index);
        index = -1;
    }
    MemoryManager::Free(sortRecords_);
    sortRecords_ = nullptr;
    // A zero capacity makes the next SizeSortRecords allocate afresh.
    sortCapacity_ = 0;
}

// Differences are taken through uint64_t so they wrap instead of overflowing. Each square is
// shifted down 16 to stay 16.16, so distance is the squared length: dx = 2.0 (0x20000) gives
// 0x400000000 >> 16 = 0x40000, that is 4.0.
void Object3D::ComputeDistance(SceneNode* camera) {
    if (!camera) return;
    const int64_t d[3] = {static_cast<int64_t>(static_cast<uint64_t>(camera->position.x) - static_cast<uint64_t>(position.x)),
                          static_cast<int64_t>(static_cast<uint64_t>(camera->position.y) - static_cast<uint64_t>(position.y)),
                          static_cast<int64_t>(static_cast<uint64_t>(camera->position.z) - static_cast<uint64_t>(position.z))};
    uint64_t sum = 0;
    for (int64_t c : d) {
        int64_t square = static_cast<int64_t>(static_cast<uint64_t>(c) * static_cast<uint64_t>(c));
        sum += static_cast<uint64_t>(square >> 16);
    }
    distance = static_cast<int64_t>(sum);
}

void Object3D::SetRenderMode(int32_t mode) {
    // An invalid mode keeps the previous mode and rasterizer.
    if (!IsValidRenderMode(mode)) return;
    renderMode = mode;
    currentRasterizer = rasterizers[mode];
}

// renderMode is unchanged, so only the depth-buffered draw, which uses currentRasterizer, takes
// the tint pass.
void Object3D::SetTint(int32_t andMask, int32_t orMask) {
    tintAnd = static_cast<uint16_t>(andMask);
    tintOr = static_cast<uint16_t>(orMask);
    currentRasterizer = rasterizers[kRenderTint];
}

// Angles are kept in 16.16 and BuildRotation uses their integer part: x = 1024 (a quarter turn) is
// stored as 1024 << 16. extra is only stored.
void Object3D::SetRotation(int32_t x, int32_t y, int32_t z, int32_t extra) {
    angleX = WrapShl(x, 16);
    angleY = WrapShl(y, 16);
    angleZ = WrapShl(z, 16);
    extraRotation = extra;
    BuildRotation();
}

// rotation becomes the product of the X, Y and Z rotations in that order.
void Object3D::BuildRotation() {
    Mat3 identity, axis, t;
    Mat3SetIdentity(identity);
    Mat3::RotationX(axis, angleX >> 16);
    Mat3Multiply(rotation, identity, axis);
    Mat3::RotationY(axis, angleY >> 16);
    Mat3Multiply(t, rotation, axis);
    Mat3::RotationZ(axis, angleZ >> 16);
    Mat3Multiply(rotation, t, axis);
}

void Object3D::SetModels(const char* model0, const char* material0, int32_t depth1, const char* model1,
                         const char* material1, int32_t depth2, const char* model2, const char* material2,
                         int32_t depthMax, int32_t userWord) {
    // Old levels are released before new ones load. Resetting scaled lets ScaleModels run once for
    // the new set.
    position = Vec3Wide{};
    for (int32_t& index : lod) {
        if (index != -1) ReleaseModelInstance(index);
        index = -1;
    }
    const char* models[kLevelCount] = {model0, model1, model2};
    const char* materials[kLevelCount] = {material0, material1, material2};
    for (int32_t k = 0; k < kLevelCount; ++k)
        if (models[k]) lod[k] = LoadModelInstance(models[k], materials[k]);
    scaled = 0;
    lod1Depth = depth1;
    lod2Depth = depth2;
    maxDepth = depthMax;
    user = userWord;
    ComputeRadius();
    textureOverride = nullptr;
    SizeSortRecords();
}

// The buffer only grows and holds twice the largest face count, records then merge scratch: levels
// of 120 and 80 faces give 240 records.
void Object3D::SizeSortRecords() {
    int32_t most = 0;
    for (int32_t index : lod) {
        ModelInstance* instance = GetModelInstance(index);
        if (instance && instance->model && instance->model->faceCount > most) most = instance->model->faceCount;
    }
    if (most <= sortCapacity_) return;
    MemoryManager::Free(sortRecords_);
    sortRecords_ = static_cast<FaceSortRecord*>(MemoryManager::Alloc(2 * most * static_cast<int32_t>(sizeof(FaceSortRecord))));
    sortCapacity_ = most;
}

void Object3D::ScaleLevel(int32_t factor, int32_t level) {
    if (level < 0 || level >= kLevelCount) return;
    ModelInstance* instance = GetModelInstance(lod[level]);
    if (!instance || !instance->model || !TheModelCache) return;
    // The sole user renames the cached entry; any other count gets a private copy. Either way
    // instance->model below is a model no other instance shares.
    if (TheModelCache->GetRefCount(instance->model) == 1) {
        // Hidden from later loads, which must find the file's own size.
        TheModelCache->RenameEntry(instance->model, u"");
    } else {
        MakeModelInstancePrivate(lod[level]);
    }
    Model& model = *instance->model;
    for (int32_t i = 0; i < model.vertexCount; ++i) {
        Vec3& v = model.vertices[i];
        // factor is 16.16: 0x8000 halves each coordinate.
        v.x = MulShift16(v.x, factor);
        v.y = MulShift16(v.y, factor);
        v.z = MulShift16(v.z, factor);
    }
}

void Object3D::ScaleModels(int32_t factor) {
    if (scaled == 1) return;
    scaled = 1;
    ScaleLevel(factor, 0);
    // A LOD1 in the same slot as LOD0 would otherwise be scaled twice.
    if (lod[1] != lod[0]) ScaleLevel(factor, 1);
    ComputeRadius();
}

void Object3D::ScaleModelLod(int32_t factor, int32_t level) { ScaleLevel(factor, level); }

void Object3D::SetTexture(Texture* texture) {
    for (int32_t index : lod) {
        ModelInstance* instance = GetModelInstance(index);
        if (!instance) continue;
        if (TheTextureCache) {
            // AddRef comes before Release, so passing the texture a level already holds never
            // drops its last reference in between. Each level takes its own reference.
            TheTextureCache->AddRef(texture);
            TheTextureCache->Release(instance->texture);
        }
        instance->texture = texture;
    }
}

// No references change: the texture is only borrowed for one draw.
void Object3D::SwapTexture(Texture* texture, Texture** saved) {
    for (int32_t k = 0; k < kLevelCount; ++k) {
        ModelInstance* instance = GetModelInstance(lod[k]);
        saved[k] = instance ? instance->texture : nullptr;
        if (instance) instance->texture = texture;
    }
}

void Object3D::ComputeRadius() {
    radius = 0;
    ModelInstance* instance = GetModelInstance(lod[0]);
    if (!instance || !instance->model) return;
    const Model& model = *instance->model;
    for (int32_t i = 0; i < model.vertexCount; ++i) {
        const Vec3& v = model.vertices[i];
        int64_t sum = static_cast<int64_t>(v.x) * v.x + static_cast<int64_t>(v.y) * v.y + static_cast<int64_t>(v.z) * v.z;
        // The 32.32 sum shifted by 16 is the squared length in 16.16, cut to 31 bits for
        // FixedSqrt.
        int32_t length = FixedSqrt(static_cast<int32_t>(static_cast<uint32_t>(sum >> 16) & 0x7FFFFFFFu));
        if (length > radius) radius = length;
    }
}

ModelInstance* Object3D::PickLevel(int32_t z) const {
    int32_t level;
    // The depth tests are strict. With lod1Depth 1000 and lod2Depth 4000, z = 1000 picks level 0,
    // 1001 picks level 1 and 5000 picks level 2. A forcedLod outside 0 to 2 draws nothing.
    if (forcedLod != -1) {
        level = forcedLod;
    } else if (z > lod2Depth) {
        level = 2;
    } else if (z > lod1Depth) {
        level = 1;
    } else {
        level = 0;
    }
    if (level < 0 || level >= kLevelCount) return nullptr;
    return GetModelInstance(lod[level]);
}

void Object3D::Draw(ControllerList* /*list*/, Camera* camera) {
    if (!camera) return;
    if (!textureOverride) {
        DrawMesh(*camera);
        return;
    }
    Texture* saved[kLevelCount];
    // The override is swapped in only while the mesh is drawn.
    SwapTexture(textureOverride, saved);
    DrawMesh(*camera);
    // Backwards, so that levels sharing one instance end with its own texture.
    for (int32_t k = kLevelCount - 1; k >= 0; --k)
        if (ModelInstance* instance = GetModelInstance(lod[k])) instance->texture = saved[k];
}

void Object3D::DrawBackToFront(ControllerList* /*list*/, Camera* camera) {
    if (!camera) return;
    if (!textureOverride) {
        DrawMeshBackToFront(*camera);
        return;
    }
    Texture* saved[kLevelCount];
    SwapTexture(textureOverride, saved);
    DrawMeshBackToFront(*camera);
    // Backwards, so that levels sharing one instance end with its own texture.
    for (int32_t k = kLevelCount - 1; k >= 0; --k)
        if (ModelInstance* instance = GetModelInstance(lod[k])) instance->texture = saved[k];
}
