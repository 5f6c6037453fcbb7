// What the ghost reader's fuzzer links in place of the host: no files, so the file steps of the
// ghost code (which the fuzzer never calls) open nothing.
#include "host/host.h"

namespace host {

std::FILE* OpenFile(const std::u16string&, const char*) { return nullptr; }
std::FILE* OpenFile(const std::string&, const char*) { return nullptr; }
bool WriteWholeFile(const std::u16string&, const void*, size_t, WriteCheck) { return false; }

}  // namespace host
