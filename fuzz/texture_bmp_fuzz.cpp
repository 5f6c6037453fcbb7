// Reads bytes as an 8-bit palettised BMP texture; a texture that comes out is square with a side
// from 2 to 65536, every texel is read, and textures of the drawn sides (32 to 256) are mapped
// onto a few polygons in every render mode inside a frame whose margin must stay untouched.
#include <cstddef>
#include <cstdint>

#include "engine/core/memory_manager.h"
#include "fuzz/render3d_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes place the texture on the polygons; the rest is the file.
    if (size < 2) return 0;
    const int32_t shift = data[0];
    const int32_t zPick = data[1];
    Texture* texture = DecodeBmpTextureData(data + 2, size - 2);
    if (!texture) return 0;
    if (texture->log2Side < 1 || texture->log2Side > 16) std::abort();
    uint64_t count = uint64_t{texture->Side()} * texture->Side();
    uint32_t sum = 0;
    for (uint64_t i = 0; i < count; ++i) sum += texture->Texels()[i];
    if (sum == 0xFFFFFFFFu) std::abort();  // keeps the reads

    render3d_fuzz::Canvas canvas;
    Camera& camera = canvas.camera();
    const int32_t z = 65536 / 4 + zPick * 65536 / 8;
    const int32_t corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (uint32_t mode = 0; mode < 10; ++mode) {
        camera.poolCount = 4;
        ScreenPolygon polygon;
        polygon.count = 4;
        polygon.texture = texture;
        polygon.flatColour = 0x1234;
        for (int c = 0; c < 4; ++c) {
            ViewVertex& v = camera.pool[c];
            v.x = corners[c][0] * 65536 * (1 + static_cast<int32_t>(mode) % 3);
            v.y = corners[c][1] * 65536;
            v.z = z + c * 4096;
            v.flags = 0;
            polygon.corners[c].vertex = &v;
            polygon.corners[c].u = (corners[c][0] + 1) << (shift % 24);
            polygon.corners[c].v = (corners[c][1] + 1) << ((shift / 3) % 24);
        }
        canvas.Draw(&polygon, mode, true);
    }
    canvas.CheckMargin();
    MemoryManager::Free(texture);
    return 0;
}
