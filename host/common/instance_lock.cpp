#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/common/host_internal.h"
#include "host/host.h"

namespace host::detail {

// The lock lies in the program folder, beside the save game it guards: two programs on one
// folder would each write over the other's pilots, whatever else they share or not. A lock
// needs no writing: where the lock file cannot be opened for it (a folder in its place, a
// read-only folder, another user's file) the lock is taken on it read-only, and where there is
// none to open, on the program folder itself.
int LockProgramFolder(const std::string& folder, const std::string& name) {
    const std::string path = folder + "." + name + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Not held up by a pipe left in the file's place.
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        DebugOutput(("No lock to be had in " + folder + ": running alone\n").c_str());
        return kFolderNotLockable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return kFolderLockedElsewhere;
    }
    return fd;
}

std::string FolderInstanceKey(const std::string& folder, const std::string& name) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) return folder + "-" + name;
    return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + "-" + name;
}

}  // namespace host::detail
