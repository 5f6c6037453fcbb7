// What the key map fuzzer links in place of the rest of the program (beside plain_memory.cpp):
// a file system holding only "QLkeymap.txt", a clock the fuzzer moves, and the display's frame
// turn, which the arrow rotation reads.
#include "fuzz/keymap_fuzz_support.h"

#include <cstring>

#include "engine/core/file_system.h"
#include "host/host.h"
#include "device/globals.h"

namespace {

std::string KeyMapFile;
uint32_t Now = 1000;

bool IsKeyMapName(const char16_t* name) {
    static constexpr char16_t kName[] = u"QLkeymap.txt";
    for (size_t i = 0;; ++i) {
        if (!name || name[i] != kName[i]) return false;
        if (!kName[i]) return true;
    }
}

}  // namespace

namespace keymap_fuzz {

void SetKeyMapFile(std::string bytes) {
    KeyMapFile = std::move(bytes);
    if (!TheFileSystem) TheFileSystem = new FileSystem();
}

void AdvanceTime(uint32_t ms) { Now += ms; }

}  // namespace keymap_fuzz

int32_t FrameRotation = 1;
int32_t DisplayScale = 0;

uint32_t host::TickCount() { return Now; }

FileSystem* TheFileSystem = nullptr;

FileSystem::FileSystem() {}
FileSystem::~FileSystem() {}

int32_t FileSystem::LoadFile(const char16_t* name, uint8_t** data, uint32_t* size) {
    if (!IsKeyMapName(name) || KeyMapFile.empty()) return 1;
    uint8_t* out = static_cast<uint8_t*>(MemoryManager::Alloc(static_cast<int32_t>(KeyMapFile.size() + 2)));
    std::memcpy(out, KeyMapFile.data(), KeyMapFile.size());
    out[KeyMapFile.size()] = out[KeyMapFile.size() + 1] = 0;
    *data = out;
    if (size) *size = static_cast<uint32_t>(KeyMapFile.size());
    return 0;
}
