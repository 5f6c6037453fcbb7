#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host/common/host_internal.h"
#include "host/host.h"

namespace host::detail {

int (*TakeFileLock)(int fd, int operation) = flock;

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
    int taken;
    do {
        taken = TakeFileLock(fd, LOCK_EX | LOCK_NB);
    } while (taken != 0 && errno == EINTR);
    if (taken == 0) return fd;
    const int why = errno;
    close(fd);
    // Only a lock held by another open file refuses this way. Anything else is the file system's
    // answer, not another program's: NFS takes no exclusive lock on a read-only descriptor
    // (EBADF), and some file systems have no locks at all (ENOLCK, EOPNOTSUPP).
    if (why == EWOULDBLOCK) return kFolderLockedElsewhere;
    DebugOutput(("No lock to be had in " + folder + " (" + std::strerror(why) + "): running alone\n").c_str());
    return kFolderNotLockable;
}

std::string FolderInstanceKey(const std::string& folder, const std::string& name) {
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) return folder + "-" + name;
    return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + "-" + name;
}

}  // namespace host::detail
