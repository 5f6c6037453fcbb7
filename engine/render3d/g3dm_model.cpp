// G3DM reader: "G3DM", then chunks of {tag, one skipped word, body} up to the end of the file.
#include <cstring>

#include "engine/core/byte_cursor.h"
#include "engine/render3d/model.h"

namespace {

// Compares exactly four bytes, so four bytes must remain at p; Run checks that before each tag
// test.
bool TagIs(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Offset of a chunk's count word, past the tag and the skipped word.
constexpr uint64_t kChunkHeader = 8;
// A triangle record holds a flags byte at 0 and three 16-bit vertex indices at 3, 5 and 7. Flag
// bit 1 adds 4 bytes and flag bit 2 adds 12 bytes of u,v pairs, so flags 3 give 11 + 4 + 12 = 27
// bytes.
constexpr uint64_t kTriangleBase = 11;
// A quad record has its flags at 0, indices at 3 to 10 and u,v at 13 + 4c; corner 3's v ends at 27
// + 2 = 29.
constexpr uint64_t kQuadRecord = 29;
// Array byte sizes stay below this because MemoryManager::Alloc takes an int32_t size.
constexpr uint64_t kMaxArrayBytes = INT32_MAX;

uint64_t TriangleRecordSize(uint8_t flags) { return kTriangleBase + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 12 : 0); }

class Parser {
public:
    Parser(const uint8_t* data, size_t size, Model& model) : data_(data), size_(size), in_(data, size), model_(model) {}

    // False when the file is refused.
    bool Run() {
        // Starts past the magic that ParseModelData has already checked.
        uint64_t pos = 4;
        while (pos < size_) {
            // A tail shorter than a tag ends reading without refusing the file.
            if (Remaining(pos) < 4) return true;
            const uint8_t* chunk = data_ + pos;
            uint64_t used = 0;
            if (TagIs(chunk, "HEAD")) {
                if (Remaining(pos) < 12) return true;
                // This is the only check that refuses the whole file: Run returns false and
                // ParseModelData deletes the model. A HEAD chunk cut short before its version is
                // accepted instead.
                if (in_.U32At(pos + 8) != 7) return false;
                used = 12;
            } else if (TagIs(chunk, "NORM")) {
                // NORM is only measured and passed over: 12 fixed bytes and 12 per record.
                used = CountedChunk(pos, 12, 12);
            } else if (TagIs(chunk, "COOR")) {
                used = ReadCoordinates(pos);
            } else if (TagIs(chunk, "TMAP")) {
                used = ReadMaterials(pos);
            } else if (TagIs(chunk, "G3PF")) {
                used = ReadTriangles(pos);
            } else if (TagIs(chunk, "G4PF")) {
                used = ReadQuads(pos);
            } else {
                // Because of this step, the body words of an unknown chunk are each tested as tags
                // in turn.
                used = 4;  // unknown data is passed over in steps of 4
            }
            if (used == 0) return true;  // the chunk does not fit: keep what came before
            pos += used;
        }
        return true;
    }

    // Faces that name a vertex the model does not have would send the renderer outside its pool.
    void DropFacesOutOfRange() {
        // Compacts in place and keeps the order of the faces that remain.
        int32_t kept = 0;
        for (int32_t i = 0; i < model_.faceCount; ++i) {
            const ModelFace& f = model_.faces[i];
            bool inRange = true;
            for (int32_t c = 0; c < f.CornerCount(); ++c)
                if (f.corners[c].index >= model_.vertexCount) inRange = false;
            if (inRange) model_.faces[kept++] = f;
        }
        model_.faceCount = kept;
    }

private:
    // Run only calls this with pos < size_, so the unsigned difference does not wrap.
    uint64_t Remaining(uint64_t pos) const { return size_ - pos; }

    // Size of a chunk of `fixed` bytes (header and count included) and n records of `record`
    // bytes, or 0 when it does not fit in the data.
    uint64_t CountedChunk(uint64_t pos, uint64_t fixed, uint64_t record) {
        if (Remaining(pos) < fixed) return 0;
        uint64_t n = in_.U32At(pos + kChunkHeader);
        // n is at most 2^32-1 and a record at most 29 bytes, so the 64-bit total cannot overflow.
        // For example, COOR with n = 2 gives 16 + 2 * 12 = 40.
        uint64_t total = fixed + n * record;
        return total <= Remaining(pos) ? total : 0;
    }

    uint64_t ReadCoordinates(uint64_t pos) {
        uint64_t used = CountedChunk(pos, 16, 12);
        if (used == 0) return 0;
        uint32_t n = in_.U32At(pos + kChunkHeader);
        // The 64-bit product keeps the allocation below INT32_MAX bytes before the int32_t cast.
        if (n * uint64_t{sizeof(Vec3)} > kMaxArrayBytes) return 0;
        // A later COOR chunk replaces the vertices of an earlier one.
        MemoryManager::Free(model_.vertices);
        model_.vertices = nullptr;
        model_.vertexCount = 0;
        if (n > 0) model_.vertices = static_cast<Vec3*>(MemoryManager::Alloc(static_cast<int32_t>(n * sizeof(Vec3))));
        in_.Seek(pos + 16);
        for (uint32_t i = 0; i < n; ++i) {
            Vec3& v = model_.vertices[i];
            // Each coordinate is read as signed and divided by 10, truncating toward zero. So
            // 655360 becomes 65536, which is 1.0 in 16.16, and -15 becomes -1.
            v.x = static_cast<int32_t>(in_.U32()) / 10;
            v.y = static_cast<int32_t>(in_.U32()) / 10;
            v.z = static_cast<int32_t>(in_.U32()) / 10;
        }
        model_.vertexCount = static_cast<int32_t>(n);
        return used;
    }

    uint64_t ReadMaterials(uint64_t pos) {
        uint64_t used = CountedChunk(pos, 12, 24);
        if (used == 0) return 0;
        uint32_t n = in_.U32At(pos + kChunkHeader);
        MemoryManager::Free(model_.material);
        model_.material = nullptr;
        if (n == 0) return used;
        // Only the last entry's name is kept.
        const uint8_t* name = data_ + pos + 12 + 24ull * (n - 1) + 4;
        char text[21] = {};
        size_t length = 0;
        // The name stops at a NUL or after 20 bytes; text has 21 bytes, so it stays terminated.
        while (length < 20 && name[length] != 0) {
            text[length] = static_cast<char>(name[length]);
            ++length;
        }
        while (length > 1 && text[length - 1] == ' ') text[--length] = 0;
        model_.material = MemoryManager::StrDup(text);
        return used;
    }

    bool GrowFaces(uint64_t total) {
        // The first test keeps faceCount within int32_t; on false the face array is left as it
        // was.
        if (total > static_cast<uint64_t>(INT32_MAX) || total * sizeof(ModelFace) > kMaxArrayBytes) return false;
        // A count of zero frees the array rather than asking Realloc for zero bytes.
        if (total == 0) {
            MemoryManager::Free(model_.faces);
            model_.faces = nullptr;
        } else {
            model_.faces = static_cast<ModelFace*>(
                MemoryManager::Realloc(model_.faces, static_cast<int32_t>(total * sizeof(ModelFace))));
        }
        return true;
    }

    uint64_t ReadTriangles(uint64_t pos) {
        if (Remaining(pos) < 12) return 0;
        uint32_t n = in_.U32At(pos + kChunkHeader);
        // Every record must be there before the face list is touched.
        if (uint64_t{n} * kTriangleBase > Remaining(pos) - 12) return 0;
        uint64_t end = pos + 12;
        // Record sizes depend on each flags byte. This pass finds the true end first, so a short
        // record returns 0 with the faces untouched.
        for (uint32_t i = 0; i < n; ++i) {
            if (size_ - end < kTriangleBase) return 0;
            uint64_t record = TriangleRecordSize(in_.U8At(end));
            if (size_ - end < record) return 0;
            end += record;
        }
        // The triangles replace every face read so far.
        if (!GrowFaces(n)) return 0;
        // Set to zero because the earlier faces are overwritten from index 0.
        model_.faceCount = 0;
        uint64_t p = pos + 12;
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t flags = in_.U8At(p);
            ModelFace& f = model_.faces[i];
            f = ModelFace{};
            // For example, flags 2 give a header of 0x203.
            f.header = static_cast<uint32_t>(flags) << 8 | 3;
            // The u,v pairs follow the optional 4 bytes, 4 bytes per corner.
            const uint64_t uv = p + kTriangleBase + ((flags & 1) ? 4 : 0);
            for (int c = 0; c < 3; ++c) {
                f.corners[c].index = in_.U16At(p + 3 + 2 * c);
                // Without flag bit 2, u and v stay 0 from ModelFace{}.
                if (flags & 2) {
                    f.corners[c].u = in_.U16At(uv + 4 * c);
                    f.corners[c].v = in_.U16At(uv + 4 * c + 2);
                }
            }
            p += TriangleRecordSize(flags);
        }
        model_.faceCount = static_cast<int32_t>(n);
        return end - pos;
    }

    uint64_t ReadQuads(uint64_t pos) {
        uint64_t used = CountedChunk(pos, 12, kQuadRecord);
        if (used == 0) return 0;
        uint32_t n = in_.U32At(pos + kChunkHeader);
        // Quads are appended after the faces already read, so a later G3PF chunk discards them.
        uint64_t first = static_cast<uint64_t>(model_.faceCount);
        if (!GrowFaces(first + n)) return 0;
        uint64_t p = pos + 12;
        for (uint32_t i = 0; i < n; ++i, p += kQuadRecord) {
            ModelFace& f = model_.faces[first + i];
            f = ModelFace{};
            // Quads always carry u,v, whatever their flags byte says.
            f.header = static_cast<uint32_t>(in_.U8At(p)) << 8 | 4;
            for (int c = 0; c < 4; ++c) {
                f.corners[c].index = in_.U16At(p + 3 + 2 * c);
                f.corners[c].u = in_.U16At(p + 13 + 4 * c);
                f.corners[c].v = in_.U16At(p + 15 + 4 * c);
            }
        }
        model_.faceCount = static_cast<int32_t>(first + n);
        return used;
    }

    const uint8_t* data_;
    uint64_t size_;
    ByteCursor in_;
    Model& model_;
};

}  // namespace

Model* ParseModelData(const uint8_t* data, size_t size) {
    if (!data || size < 4 || !TagIs(data, "G3DM")) return nullptr;
    Model* model = new Model;
    Parser parser(data, size, *model);
    // Deleting runs the destructor, which frees whatever arrays were read before the refusal.
    if (!parser.Run()) {
        delete model;
        return nullptr;
    }
    // Done after all chunks, since the vertices may come after the faces or be replaced by a
    // smaller COOR chunk.
    parser.DropFacesOutOfRange();
    return model;
}

Model* ParseModel(uint8_t* buffer, size_t size) {
    Model* model = ParseModelData(buffer, size);
    // The buffer is freed whether or not parsing succeeds.
    MemoryManager::Free(buffer);
    return model;
}

Model* Model::Clone(const Model* model) {
    if (!model) return nullptr;
    Model* copy = new Model;
    if (model->material) copy->material = MemoryManager::StrDup(model->material);
    copy->vertexCount = model->vertexCount;
    copy->faceCount = model->faceCount;
    // Arrays are copied only for positive counts; otherwise the copy's pointers stay null.
    if (model->vertexCount > 0) {
        size_t bytes = static_cast<size_t>(model->vertexCount) * sizeof(Vec3);
        copy->vertices = static_cast<Vec3*>(MemoryManager::Alloc(static_cast<int32_t>(bytes)));
        std::memcpy(copy->vertices, model->vertices, bytes);
    }
    if (model->faceCount > 0) {
        size_t bytes = static_cast<size_t>(model->faceCount) * sizeof(ModelFace);
        copy->faces = static_cast<ModelFace*>(MemoryManager::Alloc(static_cast<int32_t>(bytes)));
        std::memcpy(copy->faces, model->faces, bytes);
    }
    return copy;
}

void Model::Destroy(Model* model) {
    if (!model) return;
    MemoryManager::Free(model->material);
    MemoryManager::Free(model->vertices);
    MemoryManager::Free(model->faces);
    // Pointers and counts are reset, so the destructor's own call to Destroy finds nothing left.
    model->material = nullptr;
    model->vertices = nullptr;
    model->faces = nullptr;
    model->vertexCount = 0;
    model->faceCount = 0;
}
