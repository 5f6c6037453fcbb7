// What the IniFile and quoted-value fuzzers link in place of the rest of the program (beside
// plain_memory.cpp): a file system that holds no files, since the fuzzers hand the readers their
// bytes directly.
#include "engine/core/file_system.h"

FileSystem* TheFileSystem = nullptr;

int32_t FileSystem::LoadFile(const char16_t*, uint8_t**, uint32_t*) { return 1; }
