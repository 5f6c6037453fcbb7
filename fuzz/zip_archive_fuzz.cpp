// The zip reader over arbitrary archive images: opening, every lookup, whole-member loads,
// streams read in odd-sized requests, two members open at once, and members that outlive
// their archive. Sizes are never trusted, so nothing here may crash, leak or ask the memory
// manager for more than the image can hold.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/memory_manager.h"
#include "engine/core/zip_archive.h"

namespace {

// At most this many bytes are read from one stream, so a claimed size never costs time.
constexpr uint32_t kStreamLimit = 1u << 22;

void WideName(const char* narrow, char16_t (&out)[kZipStoredNameLength + 1]) {
    size_t n = 0;
    for (; narrow[n] && n < static_cast<size_t>(kZipStoredNameLength); ++n)
        out[n] = static_cast<unsigned char>(narrow[n]);
    out[n] = 0;
}

void Drain(ZipFileSource& source, FileHandle* handle, uint32_t step) {
    static uint8_t buffer[8192];
    uint32_t total = 0;
    while (total < kStreamLimit) {
        uint32_t got = source.Read(handle, buffer, step);
        if (got == 0) break;
        total += got;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen wants a buffer
    std::vector<uint8_t> image(data, data + size);
    std::FILE* file = fmemopen(image.data(), image.size(), "rb");
    if (!file) return 0;
    ZipArchive* archive = ZipOpenFile(file);
    if (!archive) return 0;

    ZipFileSource source;
    source.archive = archive;
    const int32_t count = archive->recordCount < 32 ? archive->recordCount : 32;
    FileHandle* held = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        char16_t name[kZipStoredNameLength + 1];
        WideName(archive->entries[i].name, name);

        uint8_t* bytes = nullptr;
        uint32_t length = 0;
        if (source.LoadFile(name, &bytes, &length) == kFileOk) {
            if (bytes[length] != 0 || bytes[length + 1] != 0) __builtin_trap();
            MemoryManager::Free(bytes);
        }

        FileHandle* handle = nullptr;
        if (source.Open(name, &handle) != kFileOk) continue;
        Drain(source, handle, 1 + static_cast<uint32_t>(i * 977) % 8192);
        if (!held) {
            held = handle;  // stays open while the next members are read
        } else {
            source.Close(handle);
        }
    }
    if (held) {
        Drain(source, held, 5);
        source.Close(held);
    }

    // A member still open when its archive goes away.
    ZipEntryReader* reader = nullptr;
    if (count > 0 && ZipLocateEntry(archive, archive->entries[0].name) == kZipOk &&
        ZipOpenEntry(archive, &reader) == kZipOk) {
        source.Unmount();
        uint8_t byte;
        if (ZipReadEntry(reader, &byte, 1) != kZipBadArgument) __builtin_trap();
        ZipCloseEntry(reader);
    }
    return 0;
}
