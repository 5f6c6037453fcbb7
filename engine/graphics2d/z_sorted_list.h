// Pointer list kept in ascending depth; depths compare unsigned, equal depths keep insertion order.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/core/memory_manager.h"

template <typename T>
class ZSortedList {
public:
    // One slot: the item pointer and the depth it was inserted with.
    struct Entry {
        T* item;
        uint32_t z;
    };

    explicit ZSortedList(bool owns = true) : owns_(owns) {}
    // Frees the entry storage only; items are deleted by DeleteAll, never here, even when owning.
    ~ZSortedList() { MemoryManager::Free(entries_); }
    ZSortedList(const ZSortedList&) = delete;
    ZSortedList& operator=(const ZSortedList&) = delete;

    void Insert(T* item, uint32_t z) {
        // Capacity grows by a quarter plus two: 0, 2, 4, 7, 10, 14 and so on.
        if (count_ + 1 > capacity_) {
            capacity_ = capacity_ + capacity_ / 4 + 2;
            entries_ = static_cast<Entry*>(MemoryManager::Realloc(entries_, capacity_ * static_cast<int32_t>(sizeof(Entry))));
        }
        int32_t place;
        // Appending when the depth is at least the last one's keeps ties in insertion order
        // without a search.
        if (count_ > 0 && z >= entries_[count_ - 1].z) {
            place = count_;
        } else {
            place = Bisect(z);
            // Shifts the entries from place on up by one to open the slot.
            std::memmove(entries_ + place + 1, entries_ + place, static_cast<size_t>(count_ - place) * sizeof(Entry));
        }
        entries_[place] = Entry{item, z};
        ++count_;
    }

    // 1 when removed, 0 when the item was not in the list.
    int32_t Remove(const T* item) {
        // Linear search by pointer; only the first match is taken out, the item is not deleted and
        // the rest keep their order.
        for (int32_t i = 0; i < count_; ++i) {
            if (entries_[i].item == item) {
                std::memmove(entries_ + i, entries_ + i + 1, static_cast<size_t>(count_ - i - 1) * sizeof(Entry));
                --count_;
                return 1;
            }
        }
        return 0;
    }

    // Deletes the elements when owning; the storage stays.
    void DeleteAll() {
        if (owns_) {
            for (int32_t i = 0; i < count_; ++i) delete entries_[i].item;
        }
        count_ = 0;
    }

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    T* operator[](int32_t i) const { return entries_[i].item; }
    uint32_t DepthAt(int32_t i) const { return entries_[i].z; }

private:
    // Gives the first index whose depth is greater than z, so a new entry goes after its equals.
    // Example: depths 1, 3, 3, 5 and z = 3: lo moves to 2, hi to 3, entry 2 is not above 3, so the
    // result is 3.
    int32_t Bisect(uint32_t z) const {
        int32_t lo = 0, hi = count_;
        for (;;) {
            int32_t mid = (lo + hi) / 2;
            if (lo == hi) return mid;
            if (lo + 1 == hi) return entries_[lo].z > z ? lo : hi;
            if (entries_[mid].z > z)
                hi = mid;
            else
                lo = mid;
        }
    }

    Entry* entries_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
    // Decides only whether DeleteAll deletes the items.
    bool owns_;
};
