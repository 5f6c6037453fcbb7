// Writing a seed corpus: one file per seed in the folder the fuzz build gives.
#pragma once

#include <cstdio>
#include <string>

// bytes: any contiguous container of chars or bytes.
template <typename Bytes>
bool WriteSeedFile(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// seeds: pairs of file name and bytes. 0 when every file was written, else 1 (and says which).
template <typename Seeds>
int WriteSeedFiles(const std::string& folder, const Seeds& seeds) {
    for (const auto& [name, bytes] : seeds) {
        std::string path = folder + "/" + name;
        if (!WriteSeedFile(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
