// Growable array of pointers that may own its elements. Grows to capacity + capacity / 4 + 2.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/core/memory_manager.h"

// The default destruction deletes each element with delete.
template <typename T>
struct PtrArrayDelete {
    void operator()(T* p) const { delete p; }
};

template <typename T, typename Destroy = PtrArrayDelete<T>>
class PtrArray {
public:
    // The owning flag decides whether RemoveAt and Clear destroy elements, and it can be changed
    // later with SetOwns.
    explicit PtrArray(bool owns = true) : owns_(owns) {}
    ~PtrArray() { Clear(); }
    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;

    int32_t Add(T* element) {
        // Growth from empty runs 0, 2, 4, 7, 10, 14, since capacity / 4 is 0 until the capacity
        // reaches 4.
        if (count_ + 1 > capacity_) {
            int32_t capacity = capacity_ + capacity_ / 4 + 2;
            // A size past what a request can carry is a failed request (negative), never a wrap.
            int64_t bytes = static_cast<int64_t>(capacity) * static_cast<int64_t>(sizeof(T*));
            // Realloc of a null buffer allocates, and it never returns null for a nonzero size: an
            // exhausted or negative request ends the program. So capacity_ is updated only after a
            // success.
            data_ = static_cast<T**>(MemoryManager::Realloc(data_, bytes > INT32_MAX ? -1 : static_cast<int32_t>(bytes)));
            capacity_ = capacity;
        }
        data_[count_] = element;
        return count_++;
    }

    void RemoveAt(int32_t index) {
        if (index < 0 || index >= count_) return;
        T* element = data_[index];
        // The gap is closed and the count lowered before Destroy runs, so the array no longer
        // holds the element while it is being destroyed.
        std::memmove(data_ + index, data_ + index + 1, static_cast<size_t>(count_ - index - 1) * sizeof(T*));
        --count_;
        if (owns_ && element) Destroy()(element);
    }

    // Removes without destroying, whatever the owning flag says.
    T* Detach(int32_t index) {
        if (index < 0 || index >= count_) return nullptr;
        T* element = data_[index];
        std::memmove(data_ + index, data_ + index + 1, static_cast<size_t>(count_ - index - 1) * sizeof(T*));
        --count_;
        return element;
    }

    void Clear() {
        // Null entries are skipped. Clear also frees the buffer, so the capacity falls back to 0
        // and the next Add grows from empty.
        if (owns_) {
            for (int32_t i = 0; i < count_; ++i)
                if (data_[i]) Destroy()(data_[i]);
        }
        MemoryManager::Free(data_);
        data_ = nullptr;
        count_ = 0;
        capacity_ = 0;
    }

    // Compares pointers only and returns the first match.
    int32_t IndexOf(const T* element) const {
        for (int32_t i = 0; i < count_; ++i)
            if (data_[i] == element) return i;
        return -1;
    }

    // Neither operator[] nor At checks the index.
    T* operator[](int32_t i) const { return data_[i]; }
    T*& At(int32_t i) { return data_[i]; }
    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    bool Owns() const { return owns_; }
    void SetOwns(bool owns) { owns_ = owns; }
    T** Data() const { return data_; }

private:
    T** data_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    bool owns_;
};
