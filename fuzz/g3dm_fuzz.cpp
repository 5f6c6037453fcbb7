// Reads bytes as a G3DM model; a model that comes out must name only vertices it has and faces
// of 3 or 4 corners, and is then drawn face by face in front of a camera (every render mode,
// clipped at the frustum) into a frame whose margin must stay untouched.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render3d/mat3_ops.h"
#include "engine/render3d/model.h"
#include "fuzz/render3d_fuzz_support.h"

namespace {

struct TextureBlock {
    uint32_t words[1 + 32 * 32 / 2];
    TextureBlock() {
        Texture* t = get();
        t->log2Side = 5;
        for (int i = 0; i < 32 * 32; ++i) t->Texels()[i] = static_cast<uint16_t>(i * 40503u);
    }
    Texture* get() { return reinterpret_cast<Texture*>(words); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Model* model = ParseModelData(data, size);
    if (!model) return 0;
    for (int32_t f = 0; f < model->faceCount; ++f) {
        const ModelFace& face = model->faces[f];
        if (face.CornerCount() != 3 && face.CornerCount() != 4) std::abort();
        if (face.colour != 0xFFFF) std::abort();
        for (int32_t c = 0; c < face.CornerCount(); ++c)
            if (face.corners[c].index < 0 || face.corners[c].index >= model->vertexCount) std::abort();
    }
    if (model->material && std::strlen(model->material) > 20) std::abort();
    for (int32_t v = 0; v < model->vertexCount; ++v)
        if (model->vertices[v].x == INT32_MIN) std::abort();  // file value / 10 never reaches it

    static TextureBlock texture;
    render3d_fuzz::Canvas canvas;
    Camera& camera = canvas.camera();
    if (model->vertexCount <= kVertexPoolSize) {
        // The model turned a little and set two units in front of the eye.
        Mat3 m;
        Mat3::RotationY(m, static_cast<int32_t>(size * 37));
        for (int32_t i = 0; i < model->vertexCount; ++i) {
            Vec3 p = model->vertices[i];
            TransformVector(p, m);
            p.z += 2 * 65536;
            camera.pool[i].x = p.x;
            camera.pool[i].y = p.y;
            camera.pool[i].z = p.z;
            camera.pool[i].flags = 0;
        }
        for (int32_t f = 0; f < model->faceCount && f < 400; ++f) {
            camera.poolCount = model->vertexCount;
            const ModelFace& face = model->faces[f];
            ScreenPolygon polygon;
            polygon.count = face.CornerCount();
            polygon.texture = texture.get();
            polygon.flatColour = face.colour;
            polygon.tintAnd = 0xFFE0;
            polygon.tintOr = 0x001F;
            for (int32_t c = 0; c < polygon.count; ++c) {
                polygon.corners[c].vertex = &camera.pool[face.corners[c].index];
                polygon.corners[c].u = face.corners[c].u << 13;
                polygon.corners[c].v = face.corners[c].v << 13;
            }
            canvas.Draw(&polygon, static_cast<uint32_t>(f) + face.header, true);
        }
    }
    canvas.CheckMargin();
    delete model;
    return 0;
}
