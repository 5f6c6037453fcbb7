// What the .cut script fuzzer links in place of the rest of the program (beside
// plain_memory.cpp): file systems over a few files held in memory (a sprite of two frames, a
// slider strip, an animated sprite and a font), where every name ending in ".cut" is the script
// under test; a close request that is only counted; a display and a sound manager that are never
// there.
//
// Each cache reads through a file system of its own that holds only its kind of file: a script
// may name any file as a sprite, and a file that is no sprite description (a font, an image,
// the script itself) would end the program with the fatal file error, as it should; here such a
// name is simply missing.
#include "fuzz/cut_script_fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/file_system.h"
#include "engine/core/sound_manager.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_data.h"
#include "tools/writers/bmp_writer.h"

namespace {

enum Kind { kScriptFiles, kSpriteFiles, kImageFiles };

struct MemoryFile {
    Kind kind;
    std::string name;  // lower case, '/' separated
    std::string bytes;
};

FileSystem* SpriteFiles = nullptr;
FileSystem* ImageFiles = nullptr;

std::vector<MemoryFile>& Files() {
    static std::vector<MemoryFile> files;
    return files;
}

std::string Script;

std::string Image(int32_t width, int32_t height, uint32_t rgb) {
    return bmpwriter::Rgb24(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, rgb));
}

// A glyph strip: every glyph 2 columns of ink and a key-colour separator.
std::string GlyphStrip(int32_t glyphs) {
    const int32_t width = glyphs * 3, height = 5;
    std::vector<uint32_t> px(static_cast<size_t>(width) * height, 0xFF00FF);
    for (int32_t g = 0; g < glyphs; ++g)
        for (int32_t y = 1; y < height; ++y) px[static_cast<size_t>(y) * width + 3 * g] = px[static_cast<size_t>(y) * width + 3 * g + 1] = 0xFFFFFF;
    return bmpwriter::Rgb24(width, height, px);
}

std::string Normalise(const char16_t* name) {
    std::string out;
    for (const char16_t* p = name; p && *p; ++p) {
        char16_t c = *p == u'\\' ? u'/' : *p;
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        out += c < 128 ? static_cast<char>(c) : '?';
    }
    return out;
}

// The index of a file of the kind a file system holds: the script is one past the table; -1
// for a name held nowhere.
int32_t Find(const FileSystem* fs, const char16_t* name) {
    const Kind kind = fs == SpriteFiles ? kSpriteFiles : fs == ImageFiles ? kImageFiles : kScriptFiles;
    const std::string n = Normalise(name);
    if (kind == kScriptFiles && n.size() >= 4 && n.compare(n.size() - 4, 4, ".cut") == 0)
        return static_cast<int32_t>(Files().size());
    for (size_t i = 0; i < Files().size(); ++i)
        if (Files()[i].kind == kind && Files()[i].name == n) return static_cast<int32_t>(i);
    return -1;
}

const std::string& Bytes(int32_t index) {
    return index == static_cast<int32_t>(Files().size()) ? Script : Files()[static_cast<size_t>(index)].bytes;
}

}  // namespace

namespace cut_fuzz {

int32_t CloseRequests = 0;

void SetScript(const uint8_t* data, size_t size) { Script.assign(reinterpret_cast<const char*>(data), size); }

void StartEngine() {
    if (TheFileSystem) return;
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .e";
    Files() = {
        {kSpriteFiles, "box.spr", "bmp = \"box.bmp\"\nStripes = 8\nDefFlags = GRAB_CENTER\n"},
        {kImageFiles, "box.bmp", Image(16, 16, 0x00FF00)},
        {kSpriteFiles, "slider.spr", "bmp = \"slider.bmp\"\nStripes = 4\n"},
        {kImageFiles, "slider.bmp", Image(44, 44, 0x0000FF)},
        {kSpriteFiles, "anim.spr", "bmp = \"box.bmp\"\nStripes = 4\nAnimation = \"blink\", 1, \"AB\", \"CD\", \"A\"\n"},
        {kScriptFiles, "fonts/f.fnt", "Chars = \"fonts/f.txt\"\nSprite = \"fonts/f.spr\"\nMode = MAGENTA\n"},
        {kScriptFiles, "fonts/f.txt", chars},
        {kSpriteFiles, "fonts/f.spr", "bmp = \"fonts/f.bmp\"\nDefFlags = TRANS_COLOR\n"},
        {kImageFiles, "fonts/f.bmp", GlyphStrip(static_cast<int32_t>(chars.size()))},
    };
    TheFileSystem = new FileSystem();
    SpriteFiles = new FileSystem();
    ImageFiles = new FileSystem();
    TheBitmapCache = new BitmapCache(ImageFiles);
    TheSpriteDataCache = new SpriteDataCache(SpriteFiles, TheBitmapCache);
}

}  // namespace cut_fuzz

void RequestQuit() { ++cut_fuzz::CloseRequests; }

// No application switches the screen here.
void (*RunningScreenChanged)(AppScreen* screen) = nullptr;

[[noreturn]] void FatalFileError(const char16_t*) { std::abort(); }

// The caches' purge registration has no memory manager to talk to here.
void MemoryManager::SetPurgeHook(PurgeSlot, PurgeHook*) {}

FileSystem* TheFileSystem = nullptr;

FileSystem::FileSystem() {}
FileSystem::~FileSystem() {}

int32_t FileSystem::LoadFile(const char16_t* name, uint8_t** data, uint32_t* size) {
    const int32_t index = Find(this, name);
    if (index < 0) return 1;
    const std::string* f = &Bytes(index);
    uint8_t* out = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<int32_t>(f->size() + 2)));
    std::memcpy(out, f->data(), f->size());
    out[f->size()] = out[f->size() + 1] = 0;
    *data = out;
    *size = static_cast<uint32_t>(f->size());
    return 0;
}

FileHandle* FileSystem::Open(const char16_t* name) {
    const int32_t index = Find(this, name);
    if (index < 0) return nullptr;
    FileHandle* h = new FileHandle();
    h->size = static_cast<uint32_t>(Bytes(index).size());
    h->sourceIndex = index;
    for (int32_t i = 0; i < kFileHandleNameLength && name[i]; ++i) h->name[i] = name[i];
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

// No sound manager is handed to the screen: its lines are skipped before these are reached.
int32_t SoundManager::Play(const char16_t*, int32_t) { std::abort(); }
void SoundManager::PlayMusic(const char16_t*, int32_t) { std::abort(); }
void SoundManager::StopMusic() { std::abort(); }
