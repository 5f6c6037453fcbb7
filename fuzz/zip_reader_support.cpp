// What the zip fuzzer links in place of the rest of the program (beside plain_memory.cpp): a host
// without files, since the fuzzer hands the reader its archive images as open memory files.
#include <string>

#include "engine/core/paths.h"
#include "host/host.h"

std::u16string MakePath(const char16_t* name, const char16_t*) { return name ? std::u16string(name) : std::u16string(); }

namespace host {
std::FILE* OpenFile(const std::u16string&, const char*) { return nullptr; }
void DebugOutput(const char*) {}
}  // namespace host
