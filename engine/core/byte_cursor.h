// Little-endian reads from a span of bytes, every one checked against the span's end: a read
// that does not fit gives 0 and marks the cursor failed, which it stays. The binary readers
// (images, models, archives) read through it, so no read runs past what was loaded.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteCursor {
public:
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

    // At an offset from the span's start; the position stays.
    uint8_t U8At(uint64_t offset) { return Fits(offset, 1) ? data_[offset] : 0; }
    uint16_t U16At(uint64_t offset) {
        if (!Fits(offset, 2)) return 0;
        const uint8_t* p = data_ + offset;
        return static_cast<uint16_t>(p[0] | p[1] << 8);
    }
    uint32_t U32At(uint64_t offset) {
        if (!Fits(offset, 4)) return 0;
        const uint8_t* p = data_ + offset;
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
    }

    // At the position, which moves past what was read (or tried).
    uint8_t U8() { return U8At(Advance(1)); }
    uint16_t U16() { return U16At(Advance(2)); }
    uint32_t U32() { return U32At(Advance(4)); }
    void Seek(uint64_t offset) { position_ = offset; }

    uint64_t Position() const { return position_; }
    uint64_t Size() const { return size_; }
    // Bytes from the position to the end; 0 past it.
    uint64_t Remaining() const { return position_ < size_ ? size_ - position_ : 0; }
    // True when offset and count bytes after it lie inside the span (nothing is marked).
    bool Holds(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }
    bool Failed() const { return failed_; }

private:
    bool Fits(uint64_t offset, uint64_t count) {
        if (Holds(offset, count)) return true;
        failed_ = true;
        return false;
    }
    uint64_t Advance(uint64_t count) {
        const uint64_t at = position_;
        position_ += count;
        return at;
    }

    const uint8_t* data_;
    uint64_t size_;
    uint64_t position_ = 0;
    bool failed_ = false;
};
