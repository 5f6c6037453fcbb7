// Packs a folder into a zip archive: every regular file below it, named by its path relative
// to the folder with '/' separators, in sorted order with a fixed date, so that the same folder
// always gives the same archive.
//
//   make_zip [--store] <folder> <archive.zip>
//
// Members are deflated unless --store is given or deflating would not make them smaller.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tools/writers/zip_writer.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fprintf(stderr, "usage: make_zip [--store] <folder> <archive.zip>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool store = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--store") == 0)
            store = true;
        else
            args.push_back(argv[i]);
    }
    if (args.size() != 2) return Usage();
    const fs::path folder = args[0];
    const fs::path output = args[1];

    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "make_zip: %s is not a folder\n", folder.c_str());
        return 1;
    }
    const fs::path outputFull = fs::weakly_canonical(output, ec);
    std::vector<std::string> names;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        if (fs::weakly_canonical(it->path(), ec) == outputFull) continue;  // never pack the archive into itself
        names.push_back(fs::relative(it->path(), folder).generic_string());
    }
    if (ec) {
        std::fprintf(stderr, "make_zip: cannot list %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    std::sort(names.begin(), names.end());
    if (names.size() > 0xFFFF) {
        std::fprintf(stderr, "make_zip: more than 65535 files\n");
        return 1;
    }

    std::vector<zipwriter::Member> members;
    uint64_t total = 0;
    for (const std::string& name : names) {
        std::ifstream in(folder / name, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "make_zip: cannot read %s\n", name.c_str());
            return 1;
        }
        if (name.size() > 0xFFFF) {
            std::fprintf(stderr, "make_zip: name too long: %s\n", name.c_str());
            return 1;
        }
        bool deflate = !store && zipwriter::DeflateRaw(data).size() < data.size();
        total += data.size() + name.size() * 2 + 128;
        members.emplace_back(name, std::move(data), deflate);
    }
    if (total > 0xFFFFFFF0ull) {
        std::fprintf(stderr, "make_zip: the files are too big for a zip archive without extensions\n");
        return 1;
    }
    if (!zipwriter::WriteFile(output.string(), zipwriter::BuildZip(members))) {
        std::fprintf(stderr, "make_zip: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("make_zip: %zu files into %s\n", members.size(), output.c_str());
    return 0;
}
