// What the track fuzzer links in place of the disk and the rest of the program: a file system
// that answers the race file and every tube set with the input's texts, every model with a small
// square and any other name with a checkerboard texture; sprites find no data (no sprite cache).
#include "fuzz/track_fuzz_support.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/file_system.h"
#include "engine/core/memory_manager.h"
#include "engine/core/paths.h"
#include "host/host.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/g3dm_writer.h"

FileSystem* TheFileSystem = nullptr;

namespace {

TrackInput* current = nullptr;

std::string Narrow(const char16_t* name) {
    std::string out;
    for (; *name; ++name) out += static_cast<char>(*name < 128 ? *name : '?');
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EndsWith(const std::string& s, const char* end) {
    const size_t n = std::strlen(end);
    return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// The bytes of a name, or false when there is no such file.
bool FileBytes(const char16_t* wide, std::string& out) {
    static const std::string model = g3dm::SquareModel("wall.bmp");
    static const std::string texture = texbmp::CheckerBmp(32, 8, {200, 200, 220}, {40, 40, 60});
    const std::string name = Narrow(wide);
    if (!current) return false;
    if (name.find("tubeset") != std::string::npos) {
        out = current->tubeSet;
    } else if (name.find("race") != std::string::npos && EndsWith(name, ".txt")) {
        out = current->raceFile;
    } else if (EndsWith(name, ".g3d")) {
        out = model;
    } else {
        // Materials are named by the tube set whatever their ending.
        out = texture;
    }
    return true;
}

struct MemoryHandle : FileHandle {
    std::string bytes;
};

}  // namespace

void SetTrackInput(TrackInput* input) { current = input; }

FileSystem::FileSystem() {}
FileSystem::~FileSystem() {}

int32_t FileSystem::LoadFile(const char16_t* name, uint8_t** data, uint32_t* size) {
    std::string bytes;
    if (!FileBytes(name, bytes)) return 1;
    auto* buffer = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<int32_t>(bytes.size() + 2)));
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = buffer[bytes.size() + 1] = 0;
    *data = buffer;
    *size = static_cast<uint32_t>(bytes.size());
    return 0;
}

FileHandle* FileSystem::Open(const char16_t* name) {
    std::string bytes;
    if (!FileBytes(name, bytes)) return nullptr;
    auto* handle = new MemoryHandle;
    handle->bytes = std::move(bytes);
    handle->size = static_cast<uint32_t>(handle->bytes.size());
    return handle;
}

uint32_t FileSystem::Read(FileHandle* handle, void* buffer, uint32_t count) {
    auto* h = static_cast<MemoryHandle*>(handle);
    const uint32_t left = h->size - h->position;
    if (count > left) count = left;
    std::memcpy(buffer, h->bytes.data() + h->position, count);
    h->position += count;
    return count;
}

void FileSystem::Close(FileHandle* handle) { delete static_cast<MemoryHandle*>(handle); }

namespace host {
void DebugOutput(const char*) {}
}  // namespace host

void MemoryManager::SetPurgeHook(PurgeSlot, PurgeHook*) {}

// Every name finds a file here; in the game a required file that is missing ends the program.
[[noreturn]] void FatalFileError(const char16_t*) { std::abort(); }
