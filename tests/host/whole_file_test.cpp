#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/headless/headless.h"
#include "host/host.h"
#include "tests/engine/core/file_test_support.h"

namespace {

std::string Real(const std::string& name) { return host::headless::ProgramFolderPath() + name; }

void Put(const std::string& name, const std::string& bytes) { std::ofstream(Real(name), std::ios::binary) << bytes; }

std::string Get(const std::string& name) {
    std::ifstream in(Real(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& name) {
    struct stat st{};
    return lstat(Real(name).c_str(), &st) == 0;
}

// The whole new file or none of it, with either check, of any length.
TEST(WholeFileTest, TheNewFileReplacesTheOldWhole) {
    for (const host::WriteCheck check : {host::WriteCheck::kOnDisk, host::WriteCheck::kReadBack}) {
        for (const size_t size : {size_t{0}, size_t{1}, size_t{4096}, size_t{10001}}) {
            const std::string what = "size " + std::to_string(size) + (check == host::WriteCheck::kReadBack ? ", read back" : "");
            host::headless::Reset();
            Put("file.dat", "old");
            const std::string bytes = file_test::NoiseBytes(size, 7);
            EXPECT_TRUE(host::WriteWholeFile(u"file.dat", bytes.data(), bytes.size(), check)) << what;
            EXPECT_EQ(Get("file.dat"), bytes) << what;
            EXPECT_FALSE(Exists("file.dat.tmp")) << what;
        }
    }
}

// A write that fails anywhere leaves the old file as it was and no temporary file of its own;
// a folder with a file in it at the temporary name is not the writer's to take away.
TEST(WholeFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
    const struct {
        const char* what;
        bool folderAtTemporary;  // holding a file, so the temporary file cannot be made
        bool folderAtTarget;     // so the new file cannot replace it
        rlim_t sizeLimit;        // a disk that fills up midway
    } cases[] = {
        {"cannot create", true, false, RLIM_INFINITY},
        {"write fails midway", false, false, 1000},
        {"cannot replace", false, true, RLIM_INFINITY},
    };
    const std::string bytes = file_test::NoiseBytes(5000, 7);
    for (const auto& c : cases) {
        host::headless::Reset();
        if (c.folderAtTarget) {
            mkdir(Real("file.dat").c_str(), 0755);
            Put("file.dat/kept", "kept");
        } else {
            Put("file.dat", "old");
        }
        if (c.folderAtTemporary) {
            mkdir(Real("file.dat.tmp").c_str(), 0755);
            Put("file.dat.tmp/kept", "kept");
        }
        bool written;
        {
            file_test::FileSizeLimit limit(c.sizeLimit);
            written = host::WriteWholeFile(u"file.dat", bytes.data(), bytes.size());
        }
        EXPECT_FALSE(written) << c.what;
        if (c.folderAtTarget) {
            EXPECT_EQ(Get("file.dat/kept"), "kept") << c.what;
        } else {
            EXPECT_EQ(Get("file.dat"), "old") << c.what;
        }
        if (c.folderAtTemporary) {
            EXPECT_EQ(Get("file.dat.tmp/kept"), "kept") << c.what;
        } else {
            EXPECT_FALSE(Exists("file.dat.tmp")) << c.what;
        }
    }
}

}  // namespace
