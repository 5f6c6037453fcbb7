#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/common/host_internal.h"

namespace host::detail {

// The lock lies in the program folder, beside the save game it guards: two programs on one
// folder would each write over the other's pilots, whatever else they share or not.
int LockProgramFolder(const std::string& folder, const std::string& name) {
    std::string path = folder + "." + name + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return kFolderNotLockable;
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
