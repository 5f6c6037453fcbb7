// Model instances bind a Model from the ModelCache to the Texture it is drawn with and count
// their users. Objects hold instances by their index in the one ModelInstanceTable; -1 is none.
#pragma once

#include <cstdint>

#include "engine/core/memory_manager.h"
#include "engine/render3d/model.h"
#include "engine/render3d/texture.h"

struct ModelInstance : Managed {
    Model* model = nullptr;      // one reference in the ModelCache
    Texture* texture = nullptr;  // one reference in the TextureCache, or null
    int32_t refCount = 0;
};

class ModelInstanceTable : public Managed {
public:
    explicit ModelInstanceTable(int32_t capacity);
    ~ModelInstanceTable();
    ModelInstanceTable(const ModelInstanceTable&) = delete;
    ModelInstanceTable& operator=(const ModelInstanceTable&) = delete;

    // First empty slot from 0; a full table grows by 16 empty slots.
    int32_t AllocSlot();
    // Null for an empty slot and for any index outside the table.
    ModelInstance* At(int32_t index) const {
        return index >= 0 && index < capacity_ ? slots_[index] : nullptr;
    }
    void Set(int32_t index, ModelInstance* instance) { slots_[index] = instance; }
    int32_t Capacity() const { return capacity_; }

private:
    ModelInstance** slots_ = nullptr;
    int32_t capacity_ = 0;
};

extern ModelInstanceTable* TheModelInstanceTable;

// The ModelCache (over TheFileSystem, keeping no released entries) and a table of 48 slots.
void CreateModelCache();
// Releases the instances left, then frees the table and the cache with every model left in it.
void DestroyModelCache();

int32_t AllocModelInstanceSlot();
// A new instance of "models/<model>" drawn with "materials/<material>", or with the model's own
// material name when none is given. Both files are required. Returns the slot index.
int32_t LoadModelInstance(const char* modelName, const char* materialName);
// Gives the instance a private copy of its Model, so that its vertices can change.
void MakeModelInstancePrivate(int32_t index);
// One user less; at 0 the instance gives back its model and texture and the slot empties.
void ReleaseModelInstance(int32_t index);
void DestroyModelInstance(ModelInstance* instance);
void ReleaseAllModelInstances();
// The instance in a slot, or null (no table, empty slot, index out of range).
ModelInstance* GetModelInstance(int32_t index);
