#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/common/host_internal.h"
#include "host/headless/headless.h"

namespace {

using host::detail::FolderInstanceKey;
using host::detail::kFolderLockedElsewhere;
using host::detail::LockProgramFolder;

// Each call opens the lock file afresh, as another process would: a lock taken on one open
// file shuts out every other, in this process too.
TEST(InstanceLockTest, OneProgramAFolderWhateverTheRuntimeFolder) {
    host::headless::Reset();
    const std::string data = host::headless::ProgramFolderPath();
    const std::string other = host::headless::DeviceRootPath();
    const std::string link = other + "data-link";
    ASSERT_EQ(symlink(data.c_str(), link.c_str()), 0);

    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtime ? runtime : "";
    setenv("XDG_RUNTIME_DIR", other.c_str(), 1);
    int first = LockProgramFolder(data, "Vorn Vivaviraz");
    ASSERT_GE(first, 0);
    setenv("XDG_RUNTIME_DIR", data.c_str(), 1);
    EXPECT_EQ(LockProgramFolder(data, "Vorn Vivaviraz"), kFolderLockedElsewhere);
    EXPECT_EQ(LockProgramFolder(link + "/", "Vorn Vivaviraz"), kFolderLockedElsewhere);
    EXPECT_EQ(FolderInstanceKey(link + "/", "Vorn Vivaviraz"), FolderInstanceKey(data, "Vorn Vivaviraz"));

    int elsewhere = LockProgramFolder(other, "Vorn Vivaviraz");  // another data folder runs
    EXPECT_GE(elsewhere, 0);
    EXPECT_NE(FolderInstanceKey(other, "Vorn Vivaviraz"), FolderInstanceKey(data, "Vorn Vivaviraz"));

    close(first);  // the first program ended
    int next = LockProgramFolder(data, "Vorn Vivaviraz");
    EXPECT_GE(next, 0);
    close(next);
    close(elsewhere);
    if (runtime) {
        setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }
    unlink(link.c_str());
}

}  // namespace
