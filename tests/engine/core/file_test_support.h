// Files in the headless program folder for the file-system, archive and cache tests.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "host/headless/headless.h"
#include "tools/writers/zip_writer.h"

namespace file_test {

// Writes bytes to a path below the program folder ('/' separated), making folders on the way.
inline void WriteProgramFile(const std::string& relative, const std::string& bytes) {
    std::string base = host::headless::ProgramFolderPath();
    for (size_t i = relative.find('/'); i != std::string::npos; i = relative.find('/', i + 1))
        mkdir((base + relative.substr(0, i)).c_str(), 0755);
    zipwriter::WriteFile(base + relative, bytes);
}

// Bytes that deflate poorly, so that a member needs many compressed chunks.
inline std::string NoiseBytes(size_t size, uint32_t seed) {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        out[i] = static_cast<char>(seed >> 23);
    }
    return out;
}

inline std::u16string Wide(const std::string& s) {
    std::u16string out;
    for (unsigned char c : s) out += static_cast<char16_t>(c);
    return out;
}

}  // namespace file_test
