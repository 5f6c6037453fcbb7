/*
 * Defines the global model cache and the loader it is built with: a file is read whole into a
 * MemoryManager buffer and parsed, and a cached model is removed with delete.
 */
#include "engine/render3d/model_cache.h"

ModelCache* TheModelCache = nullptr;

namespace {

void DestroyModel(void* item) { delete static_cast<Model*>(item); }

}  // namespace

ModelCache::ModelCache() : ResourceCache(ReadModelFile, DestroyModel) {}

void* ReadModelFile(ResourceCache& cache, FileHandle* handle, uint32_t /*parameter*/) {
    if (!cache.fileSystem || handle->size > static_cast<uint32_t>(INT32_MAX)) return nullptr;
    auto* buffer = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<int32_t>(handle->size)));
    uint32_t read = cache.fileSystem->Read(handle, buffer, handle->size);
    // Only the bytes actually read are parsed, and ParseModel frees the buffer.
    return ParseModel(buffer, read);
}
