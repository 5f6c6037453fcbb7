// Files in the headless program folder for the file-system, archive and cache tests.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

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

// While it lives, a file written may grow to `bytes` at most: a write past that fails instead of
// ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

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
