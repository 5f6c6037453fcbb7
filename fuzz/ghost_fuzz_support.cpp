// What the ghost reader's fuzzer links in place of the host: no files, so the file steps of the
// ghost code (which the fuzzer never calls) open nothing.
#include "host/host.h"

namespace host {

std::FILE* OpenFile(const std::u16string&, const char*) { return nullptr; }
std::FILE* OpenFile(const std::string&, const char*) { return nullptr; }
std::FILE* CreateNewFile(const std::u16string&) { return nullptr; }
bool CloseNewFile(std::FILE*) { return false; }
std::string NativePath(const std::u16string&) { return {}; }
bool ReplaceFile(const std::u16string&, const std::u16string&) { return false; }

}  // namespace host
