// The resource cache of models: each model file is read once and shared by reference count.
#pragma once

#include <cstdint>

#include "engine/core/resource_cache.h"
#include "engine/render3d/model.h"

class ModelCache : public ResourceCache {
public:
    ModelCache();

    // Typed forms of the ResourceCache operations.
    Model* GetOrLoad(const char16_t* name, uint32_t parameter, bool required) {
        return static_cast<Model*>(ResourceCache::GetOrLoad(name, parameter, required));
    }
    void Release(Model* model) { ResourceCache::Release(model); }
};

// The cache's loader: reads the whole open file and parses it; the parameter is not used.
void* ReadModelFile(ResourceCache& cache, FileHandle* handle, uint32_t parameter);

// The one model cache of the game (with the model-instance table, model_instance.h).
extern ModelCache* TheModelCache;
