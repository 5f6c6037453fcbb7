/*
 * Keeps a growable table of model instances, each pairing a model from the model cache with a
 * texture from the texture cache under a reference count. CreateModelCache must run first, because
 * LoadModelInstance and AllocModelInstanceSlot use the table and the cache without checking.
 * LoadModelInstance puts a new instance with count 1 in the first free slot. ReleaseModelInstance
 * counts down and, at zero, releases the cache references and frees the slot. DestroyModelCache
 * ends every instance whatever its count, then deletes the table and the cache.
 */
#include "engine/render3d/model_instance.h"

#include <cstring>

#include "engine/core/strings.h"
#include "engine/render3d/model_cache.h"
#include "engine/render3d/texture_cache.h"

ModelInstanceTable* TheModelInstanceTable = nullptr;

namespace {

// The table's starting size, and the number of slots added each time it is full.
constexpr int32_t kInitialSlots = 48;
constexpr int32_t kSlotGrowth = 16;

// prefix + name as a wide string on the memory manager.
char16_t* WidePath(const char* prefix, const char* name) {
    size_t prefixLength = std::strlen(prefix);
    size_t nameLength = std::strlen(name);
    // The +1 is for the terminator, which comes with the name's copy.
    auto* narrow = static_cast<char*>(MemoryManager::Alloc(static_cast<int32_t>(prefixLength + nameLength + 1)));
    std::memcpy(narrow, prefix, prefixLength);
    std::memcpy(narrow + prefixLength, name, nameLength + 1);
    // The narrow copy is freed here; the caller frees the wide result.
    char16_t* wide = NarrowToWideAlloc(narrow);
    MemoryManager::Free(narrow);
    return wide;
}

}  // namespace

ModelInstanceTable::ModelInstanceTable(int32_t capacity) : capacity_(capacity) {
    slots_ = static_cast<ModelInstance**>(MemoryManager::Alloc(capacity * static_cast<int32_t>(sizeof(ModelInstance*))));
    // A null entry marks a free slot.
    for (int32_t i = 0; i < capacity_; ++i) slots_[i] = nullptr;
}

ModelInstanceTable::~ModelInstanceTable() { MemoryManager::Free(slots_); }

int32_t ModelInstanceTable::AllocSlot() {
    // The first free slot is reused. With slots 0 to 47 full, capacity grows to 64 and slot 48 is
    // returned.
    for (int32_t i = 0; i < capacity_; ++i)
        if (!slots_[i]) return i;
    int32_t first = capacity_;
    capacity_ += kSlotGrowth;
    slots_ = static_cast<ModelInstance**>(
        MemoryManager::Realloc(slots_, capacity_ * static_cast<int32_t>(sizeof(ModelInstance*))));
    for (int32_t i = first; i < capacity_; ++i) slots_[i] = nullptr;
    return first;
}

void CreateModelCache() {
    if (!TheModelCache) {
        TheModelCache = new ModelCache;
        TheModelCache->fileSystem = TheFileSystem;
        TheModelCache->keepReleased = false;
    }
    if (!TheModelInstanceTable) TheModelInstanceTable = new ModelInstanceTable(kInitialSlots);
}

void DestroyModelCache() {
    if (TheModelInstanceTable) {
        for (int32_t i = 0; i < TheModelInstanceTable->Capacity(); ++i) {
            ModelInstance* instance = TheModelInstanceTable->At(i);
            if (!instance) continue;
            DestroyModelInstance(instance);
            delete instance;
            // Every instance is ended whatever its refCount.
            TheModelInstanceTable->Set(i, nullptr);
        }
        delete TheModelInstanceTable;
        TheModelInstanceTable = nullptr;
    }
    // The cache is deleted only after the instances have released their models.
    delete TheModelCache;
    TheModelCache = nullptr;
}

int32_t AllocModelInstanceSlot() { return TheModelInstanceTable->AllocSlot(); }

ModelInstance* GetModelInstance(int32_t index) {
    return TheModelInstanceTable ? TheModelInstanceTable->At(index) : nullptr;
}

int32_t LoadModelInstance(const char* modelName, const char* materialName) {
    int32_t index = AllocModelInstanceSlot();
    auto* instance = new ModelInstance;
    TheModelInstanceTable->Set(index, instance);

    if (modelName) {
        char16_t* path = WidePath("models/", modelName);
        // Loads from "models/" plus the name through the shared cache; a model refused by the
        // parser leaves model null.
        instance->model = TheModelCache->GetOrLoad(path, 0, true);
        MemoryManager::Free(path);
    }
    // Without a name of its own a refused model, or one without a material, has no texture.
    const char* material = materialName ? materialName : (instance->model ? instance->model->material : nullptr);
    if (material && TheTextureCache) {
        char16_t* path = WidePath("materials/", material);
        instance->texture = TheTextureCache->GetOrLoad(path, 0, true);
        MemoryManager::Free(path);
    }
    // The count is set only after both loads.
    instance->refCount = 1;
    return index;
}

void MakeModelInstancePrivate(int32_t index) {
    ModelInstance* instance = GetModelInstance(index);
    // Instances without a model are left as they are.
    if (!instance || !instance->model) return;
    Model* shared = instance->model;
    Model* copy = Model::Clone(shared);
    // The copy goes into the cache, and the shared model loses this instance's reference only
    // after the instance points at the copy.
    TheModelCache->AddAnonymous(copy);
    instance->model = copy;
    TheModelCache->Release(shared);
}

void DestroyModelInstance(ModelInstance* instance) {
    if (instance->model && TheModelCache) TheModelCache->Release(instance->model);
    if (instance->texture && TheTextureCache) TheTextureCache->Release(instance->texture);
    // Cleared so that a second call releases nothing.
    instance->model = nullptr;
    instance->texture = nullptr;
}

void ReleaseModelInstance(int32_t index) {
    ModelInstance* instance = GetModelInstance(index);
    if (!instance) return;
    // An instance still referenced elsewhere keeps its slot.
    if (--instance->refCount > 0) return;
    DestroyModelInstance(instance);
    delete instance;
    TheModelInstanceTable->Set(index, nullptr);
}

void ReleaseAllModelInstances() {
    if (!TheModelInstanceTable) return;
    // Each slot is released once, so an instance with a count above 1 only loses one reference.
    for (int32_t i = 0; i < TheModelInstanceTable->Capacity(); ++i) ReleaseModelInstance(i);
}
