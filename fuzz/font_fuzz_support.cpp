// What the font fuzzer links in place of the rest of the program (beside plain_memory.cpp): file
// systems over the parts of the input, one per kind of reader, so every name a description
// gives finds the part of its kind: the font's own file system answers names ending in ".fnt"
// with the description and any other name with the characters file; the sprite cache's answers
// every name with the strip's description, the bitmap cache's with the image. The fatal file
// error throws, for the fuzzer to catch.
#include "fuzz/font_fuzz_support.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_data.h"
#include "tools/writers/bmp_writer.h"

namespace {

font_fuzz::Parts Input;
FileSystem* SpriteFiles = nullptr;
FileSystem* ImageFiles = nullptr;

bool EndsWith(const char16_t* name, const char16_t* tail) {
    const size_t n = std::char_traits<char16_t>::length(name), t = std::char_traits<char16_t>::length(tail);
    if (n < t) return false;
    for (size_t i = 0; i < t; ++i) {
        char16_t c = name[n - t + i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != tail[i]) return false;
    }
    return true;
}

enum Part : int32_t { kDescription, kCharacters, kStrip, kImage };

Part PartFor(const FileSystem* fs, const char16_t* name) {
    if (fs == SpriteFiles) return kStrip;
    if (fs == ImageFiles) return kImage;
    return name && EndsWith(name, u".fnt") ? kDescription : kCharacters;
}

const std::string& Bytes(int32_t part) {
    switch (part) {
        case kDescription: return Input.description;
        case kCharacters: return Input.characters;
        case kStrip: return Input.strip;
        default: return Input.image;
    }
}

}  // namespace

namespace font_fuzz {

void Begin(const Parts& parts) {
    Input = parts;
    // An image that does not decode ends the program from inside the strip's load (the fatal
    // file error), which the unwinding here would turn into leaks: such an image, which
    // bmp_fuzz covers, is replaced by a plain strip of four glyphs.
    if (Bitmap* image = LoadBitmapFile(reinterpret_cast<const uint8_t*>(Input.image.data()),
                                       Input.image.size(), 0)) {
        delete image;
    } else {
        std::vector<uint32_t> px(13 * 5, 0xFF00FF);
        for (int g = 0; g < 4; ++g)
            for (int y = 1; y < 5; ++y) px[static_cast<size_t>(y) * 13 + 1 + 3 * g] = px[static_cast<size_t>(y) * 13 + 2 + 3 * g] = 0xFFFFFF;
        Input.image = bmpwriter::Rgb24(13, 5, px);
    }
    if (!TheFileSystem) {
        TheFileSystem = new FileSystem();
        SpriteFiles = new FileSystem();
        ImageFiles = new FileSystem();
    }
    // Caches afresh for every input: an entry kept from the input before would hide this one.
    TheBitmapCache = new BitmapCache(ImageFiles);
    TheSpriteDataCache = new SpriteDataCache(SpriteFiles, TheBitmapCache);
}

void End() {
    delete TheSpriteDataCache;
    TheSpriteDataCache = nullptr;
    delete TheBitmapCache;
    TheBitmapCache = nullptr;
}

}  // namespace font_fuzz

[[noreturn]] void FatalFileError(const char16_t*) { throw font_fuzz::FatalFile{}; }

// The caches' purge registration has no memory manager to talk to here.
void MemoryManager::SetPurgeHook(PurgeSlot, PurgeHook*) {}

FileSystem* TheFileSystem = nullptr;

FileSystem::FileSystem() {}
FileSystem::~FileSystem() {}

int32_t FileSystem::LoadFile(const char16_t* name, uint8_t** data, uint32_t* size) {
    const std::string& f = Bytes(PartFor(this, name));
    uint8_t* out = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<int32_t>(f.size() + 2)));
    std::memcpy(out, f.data(), f.size());
    out[f.size()] = out[f.size() + 1] = 0;
    *data = out;
    if (size) *size = static_cast<uint32_t>(f.size());
    return 0;
}

FileHandle* FileSystem::Open(const char16_t* name) {
    FileHandle* h = new FileHandle();
    h->sourceIndex = PartFor(this, name);
    h->size = static_cast<uint32_t>(Bytes(h->sourceIndex).size());
    for (int32_t i = 0; i < kFileHandleNameLength && name && name[i]; ++i) h->name[i] = name[i];
    return h;
}

uint32_t FileSystem::Read(FileHandle* handle, void* buffer, uint32_t count) {
    const std::string* f = &Bytes(handle->sourceIndex);
    const uint32_t left = handle->size - handle->position;
    const uint32_t n = count < left ? count : left;
    std::memcpy(buffer, f->data() + handle->position, n);
    handle->position += n;
    return n;
}

void FileSystem::Close(FileHandle* handle) { delete handle; }
