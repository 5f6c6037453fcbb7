#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/common/host_internal.h"
#include "host/headless/headless.h"

namespace {

using host::detail::FolderInstanceKey;
using host::detail::kFolderLockedElsewhere;
using host::detail::kFolderNotLockable;
using host::detail::LockProgramFolder;

// Runs fn on a thread that file permissions bind even where the tests run as root: the
// capabilities that override them are dropped for that thread alone. False when they cannot be.
bool AsPlainUser(const std::function<void()>& fn) {
    bool bound = false;
    std::thread t([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2]{};
        if (syscall(SYS_capget, &header, caps) != 0) return;
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) caps[cap / 32].effective &= ~(1u << (cap % 32));
        if (syscall(SYS_capset, &header, caps) != 0) return;
        bound = true;
        fn();
    });
    t.join();
    return bound;
}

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

// Where the lock file cannot be opened for writing the lock is taken all the same, and a second
// program on the folder is refused; only a folder with nothing to open runs alone, and says so.
struct UnwritableCase {
    const char* name;
    std::function<void(const std::string& folder, const std::string& lock)> prepare;
    bool lockable;
};

class HeldWhereTheLockFileCannotBeWritten : public testing::TestWithParam<UnwritableCase> {};

TEST_P(HeldWhereTheLockFileCannotBeWritten, AsAPlainUser) {
    const UnwritableCase& c = GetParam();
    host::headless::Reset();
    const std::string folder = host::headless::ProgramFolderPath() + "case/";
    const std::string lock = folder + ".Vorn Vivaviraz.lock";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    c.prepare(folder, lock);
    const size_t logged = host::headless::DebugLog().size();
    int first = -10, second = -10;
    const bool bound = AsPlainUser([&] {
        first = LockProgramFolder(folder, "Vorn Vivaviraz");
        second = LockProgramFolder(folder, "Vorn Vivaviraz");
    });
    chmod(folder.c_str(), 0755);
    if (first >= 0) close(first);
    if (second >= 0) close(second);
    // Only root can get here, where the permissions prepared above bind nothing.
    if (!bound) GTEST_SKIP() << "file permissions cannot be made to bind this thread";
    const std::string said = host::headless::DebugLog().substr(logged);
    if (c.lockable) {
        EXPECT_GE(first, 0);
        EXPECT_EQ(second, kFolderLockedElsewhere);
        EXPECT_EQ(said, "");
    } else {
        EXPECT_EQ(first, kFolderNotLockable);
        EXPECT_EQ(second, kFolderNotLockable);
        EXPECT_NE(said.find("running alone"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    InstanceLockTest, HeldWhereTheLockFileCannotBeWritten,
    testing::Values(
        UnwritableCase{"FolderInTheLockFilesPlace",
                       [](const std::string&, const std::string& lock) { mkdir(lock.c_str(), 0755); }, true},
        UnwritableCase{"AnotherUsersLockFile",
                       [](const std::string&, const std::string& lock) {
                           close(open(lock.c_str(), O_CREAT | O_WRONLY, 0444));
                       },
                       true},
        UnwritableCase{"ReadOnlyFolder", [](const std::string& folder, const std::string&) { chmod(folder.c_str(), 0555); },
                       true},
        UnwritableCase{"FolderThatCannotBeRead",
                       [](const std::string& folder, const std::string&) { chmod(folder.c_str(), 0); }, false}),
    [](const testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.name); });

// The lock call fails as the file system in use answers: the errors in turn, then the lock.
std::vector<int> lockAnswers;
int AnsweredLock(int fd, int operation) {
    if (lockAnswers.empty()) return flock(fd, operation);
    errno = lockAnswers.front();
    lockAnswers.erase(lockAnswers.begin());
    return -1;
}

// Only a lock another program holds keeps this one from starting. A file system that refuses
// the lock for a reason of its own (NFS on a read-only descriptor, none that has locks) leaves
// the program running alone, as a folder with nothing to lock does, and saying why.
TEST(InstanceLockTest, OnlyALockHeldElsewhereRefusesTheStart) {
    const struct {
        const char* what;
        std::vector<int> errors;
        int expected;  // >= 0: the lock is held
    } cases[] = {
        {"held by another program", {EWOULDBLOCK}, kFolderLockedElsewhere},
        {"NFS: exclusive lock on a read-only descriptor", {EBADF}, kFolderNotLockable},
        {"no locks on this file system", {ENOLCK}, kFolderNotLockable},
        {"locks not supported", {EOPNOTSUPP}, kFolderNotLockable},
        {"interrupted, then taken", {EINTR}, 0},
    };
    struct Restore {
        ~Restore() {
            host::detail::TakeFileLock = flock;
            lockAnswers.clear();
        }
    } restore;
    host::detail::TakeFileLock = AnsweredLock;
    for (const auto& c : cases) {
        host::headless::Reset();
        const std::string folder = host::headless::ProgramFolderPath();
        lockAnswers = c.errors;
        const size_t logged = host::headless::DebugLog().size();
        const int got = LockProgramFolder(folder, "Vorn Vivaviraz");
        const std::string said = host::headless::DebugLog().substr(logged);
        if (c.expected >= 0) {
            EXPECT_GE(got, 0) << c.what;
        } else {
            EXPECT_EQ(got, c.expected) << c.what;
        }
        if (got == kFolderNotLockable) {
            EXPECT_NE(said.find("No lock to be had in " + folder + " ("), std::string::npos) << c.what << ": " << said;
            EXPECT_NE(said.find("): running alone\n"), std::string::npos) << c.what << ": " << said;
        } else {
            EXPECT_EQ(said, "") << c.what;
        }
        // Nothing stays held by a refused attempt: the next program on the folder takes the lock.
        if (got >= 0) close(got);
        const int next = LockProgramFolder(folder, "Vorn Vivaviraz");
        EXPECT_GE(next, 0) << c.what;
        if (next >= 0) close(next);
    }
}

}  // namespace
