// Owns one block of the memory manager and frees it at the end of its scope, also when a fatal
// report unwinds through it.
#pragma once

#include "engine/core/memory_manager.h"

template <class T>
class ScopedBlock {
public:
    explicit ScopedBlock(T* p) : p_(p) {}
    ~ScopedBlock() { MemoryManager::Free(p_); }
    ScopedBlock(const ScopedBlock&) = delete;
    ScopedBlock& operator=(const ScopedBlock&) = delete;

    T* Get() const { return p_; }
    // Frees the block now rather than at the end of the scope.
    void Reset() {
        MemoryManager::Free(p_);
        p_ = nullptr;
    }

private:
    T* p_;
};
