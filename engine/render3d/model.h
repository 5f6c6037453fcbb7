// A 3D shape read from a G3DM file: vertices and faces of 3 or 4 corners with texture
// coordinates, and the name of its material.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/memory_manager.h"
#include "engine/render3d/vec3.h"

struct ModelCorner {
    int32_t u = 0;  // 1/256 of the texture side
    int32_t v = 0;
    int32_t index = 0;  // vertex index
};

struct ModelFace {
    uint32_t header = 0;  // bits 0-7 the corner count, bits 8-15 the file's flags byte
    ModelCorner corners[4];
    uint16_t colour = 0xFFFF;

    int32_t CornerCount() const { return static_cast<int32_t>(header & 255); }
};

class Model : public Managed {
public:
    Model() = default;
    ~Model() { Destroy(this); }
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // A new Model with its own copies of the name and the arrays.
    static Model* Clone(const Model* model);
    // Frees the name and the arrays; the Model itself stays.
    static void Destroy(Model* model);

    char* material = nullptr;  // the last TMAP name, null without one
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    Vec3* vertices = nullptr;  // 16.16, the file's values / 10
    ModelFace* faces = nullptr;
};

// A new Model from a whole G3DM file, or null for a file that is refused (no magic, a header
// version other than 7). Reading stops at the first chunk that does not fit in the data; the
// complete chunks before it count. Faces that name a vertex beyond the vertex count are dropped.
// The data stays the caller's.
Model* ParseModelData(const uint8_t* data, size_t size);
// As above, taking ownership of a MemoryManager buffer and freeing it.
Model* ParseModel(uint8_t* buffer, size_t size);
