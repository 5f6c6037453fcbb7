/*
 * Builds sprite descriptions from .spr text parsed with IniFile: defaults, frame height, named
 * animations and the image, which comes through the BitmapCache. SpriteDataCache hands
 * ResourceCache the LoadItem and DestroyItem callbacks. On a miss, LoadItem reads the rest of the
 * open file through LoadSpriteDescription into ReadSpriteDescription. A SpriteData holds one
 * reference to its image and gives it back to the cache recorded in bitmapCache. Each
 * SpriteAnimation owns its name and frame strings.
 */
#include "engine/graphics2d/sprite_data.h"

#include <cstring>

#include "engine/core/ascii_case.h"
#include "engine/core/ini_file.h"
#include "engine/core/scoped_block.h"
#include "engine/core/strings.h"

SpriteDataCache* TheSpriteDataCache = nullptr;

namespace {

// An empty part becomes null, which Animate treats as a missing part.
char* CopyUnlessEmpty(const char* s) { return (s && s[0]) ? MemoryManager::StrDup(s) : nullptr; }

size_t WideLength(const char16_t* s) {
    size_t n = 0;
    while (s && s[n]) ++n;
    return n;
}

// The folder of ownName (up to and including its last separator) followed by name.
char16_t* NameInFolderOf(const char16_t* ownName, const char16_t* name) {
    // folder is the index after the last separator, or 0 when there is none. For example,
    // "sprites/ship.spr" with "ship.bmp" gives "sprites/ship.bmp". Sizes are in bytes, 2 per
    // char16_t.
    size_t folder = 0;
    for (size_t i = 0; ownName && ownName[i]; ++i)
        if (ownName[i] == u'\\' || ownName[i] == u'/') folder = i + 1;
    size_t length = WideLength(name);
    auto* out = static_cast<char16_t*>(MemoryManager::Alloc(static_cast<int32_t>((folder + length + 1) * 2)));
    if (folder) std::memcpy(out, ownName, folder * 2);
    if (length) std::memcpy(out + folder, name, length * 2);
    out[folder + length] = 0;
    return out;
}

void* LoadItem(ResourceCache& cache, FileHandle* handle, uint32_t) {
    if (!cache.fileSystem) return nullptr;
    // The cast holds because only SpriteDataCache registers this callback. The key flags are not
    // used when reading.
    return LoadSpriteDescription(*cache.fileSystem, handle, static_cast<SpriteDataCache&>(cache).bitmaps);
}

void DestroyItem(void* item) { delete static_cast<SpriteData*>(item); }

}  // namespace

SpriteAnimation::~SpriteAnimation() {
    MemoryManager::Free(name);
    MemoryManager::Free(intro);
    MemoryManager::Free(loop);
    MemoryManager::Free(outro);
}

SpriteData::~SpriteData() {
    if (bitmap) {
        if (bitmapCache)
            bitmapCache->Release(bitmap);
        else
            delete bitmap;
    }
}

int32_t SpriteData::FrameCount() const {
    if (!bitmap) return 0;
    // Integer division drops a partial last stripe. Height 70 with Stripes 16 gives 4 frames.
    return Stripes > 0 ? bitmap->height / Stripes : 1;
}

int32_t SpriteData::FindAnimation(const char* name) const {
    if (!name) return -1;
    for (int32_t i = 0; i < animations.Count(); ++i)
        if (animations[i]->name && EqualIgnoringCase(animations[i]->name, name)) return i;
    return -1;
}

SpriteData* ReadSpriteDescription(const char* text, size_t length, const char16_t* ownName, BitmapCache* bitmaps) {
    IniFile doc;
    // The keyword table lets the flag values be written as keyword names.
    doc.SetKeywordTable(SpriteFlagKeywords());
    doc.Parse(text, length);

    int32_t defAlpha = doc.GetInt(32, "DefAlpha");
    const uint32_t defFlags = static_cast<uint32_t>(doc.GetInt(0, "DefFlags"));
    const int32_t defPhase = doc.GetInt(0, "DefPhase");
    const int32_t defRotate = doc.GetInt(0, "DefRotate");
    const int32_t defZoom = doc.GetInt(1024, "DefZoom");
    const int32_t stripes = doc.GetInt(0, "Stripes");
    const uint32_t bmpFlags = static_cast<uint32_t>(doc.GetInt(0, "bmpflags"));
    const char* bmp = doc.GetString(nullptr, "bmp");

    uint32_t loadFlags = bmpFlags;
    // Colour correction is asked for unless the sprite blends by lightening or darkening.
    if ((defFlags & (SpriteFlags::BLT_LIGHTEN | SpriteFlags::BLT_DARKEN)) == 0)
        loadFlags |= BitmapLoadFlags::kColourCorrect;

    Bitmap* image = nullptr;
    if (bitmaps) {
        char16_t* wideName = NarrowToWideAlloc(bmp);
        ScopedBlock freeWide(wideName);
        // The first lookup is not required, so the fatal error comes only after the lookup in the
        // description's folder also fails.
        image = bitmaps->Get(wideName, loadFlags, false);
        if (!image) {
            char16_t* second = NameInFolderOf(ownName, wideName);
            ScopedBlock freeSecond(second);
            image = bitmaps->Get(second, loadFlags, true);
        }
    }

    auto* data = new SpriteData;
    data->bitmap = image;
    // The cache is recorded only with an image, so the destructor has nothing to give back
    // otherwise.
    data->bitmapCache = image ? bitmaps : nullptr;
    // Alpha runs from 0 to 32; a negative frame height means no frames of its own.
    data->DefAlpha = static_cast<uint8_t>(defAlpha < 0 ? 0 : defAlpha > 32 ? 32 : defAlpha);
    data->DefFlags = defFlags;
    data->DefPhase = defPhase;
    data->DefRotate = defRotate;
    data->DefZoom = defZoom;
    data->Stripes = stripes < 0 ? 0 : stripes;
    // The per-pixel alpha flag is dropped for a plain image that has no alpha channel of its own.
    if (image && !image->IsRle() && !image->alpha) data->DefFlags &= ~SpriteFlags::ALPHA_PIXEL;

    // Reads one Animation line per block until a block has no name. The columns are the name, the
    // delay (default 1), then intro, loop and outro.
    for (uint32_t block = 0; doc.HasValue("Animation", nullptr, block, 0); ++block) {
        auto* a = new SpriteAnimation;
        a->name = MemoryManager::StrDup(doc.GetString("", "Animation", nullptr, block, 0));
        a->delay = doc.GetInt(1, "Animation", nullptr, block, 1);
        a->intro = CopyUnlessEmpty(doc.GetString(nullptr, "Animation", nullptr, block, 2));
        a->loop = CopyUnlessEmpty(doc.GetString(nullptr, "Animation", nullptr, block, 3));
        a->outro = CopyUnlessEmpty(doc.GetString(nullptr, "Animation", nullptr, block, 4));
        data->animations.Add(a);
    }
    return data;
}

SpriteData* LoadSpriteDescription(FileSystem& fileSystem, FileHandle* handle, BitmapCache* bitmaps) {
    if (!handle) return nullptr;
    // This is the byte count from the current position to the end, 0 when the position lies past
    // the size.
    uint32_t rest = handle->size > handle->position ? handle->size - handle->position : 0;
    // The limit keeps rest + 1 inside the int32 allocation size.
    if (rest > 0x7FFFFFFE) return nullptr;
    auto* text = static_cast<char*>(MemoryManager::Alloc(static_cast<int32_t>(rest + 1)));
    ScopedBlock freeText(text);
    uint32_t got = fileSystem.Read(handle, text, rest);
    // Terminates after what was actually read, which may be less than rest.
    text[got] = 0;
    return ReadSpriteDescription(text, got, handle->name, bitmaps);
}

SpriteDataCache::SpriteDataCache(FileSystem* fs, BitmapCache* bitmapCache)
    : ResourceCache(LoadItem, DestroyItem), bitmaps(bitmapCache) {
    // fileSystem belongs to the ResourceCache base, so it is set in the body.
    fileSystem = fs;
}

SpriteData* SpriteDataCache::Get(const char16_t* name, uint32_t flags, bool required) {
    return static_cast<SpriteData*>(GetOrLoad(name, flags, required));
}
