// A process keeps a lock on its own folder while it lives. The folder goes when the process ends;
// one whose process died without ending (a crash, a kill on a time-out) goes when another
// process of ours starts or ends, since nobody holds its lock any more.
#include "host/headless/temporary_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>


namespace host::headless {
namespace {

namespace fs = std::filesystem;

constexpr char kProcessPrefix[] = "vorn-run-";
constexpr char kLockName[] = ".lock";

std::string MakeUnique(const fs::path& pattern) {
    std::string name = pattern.string();
    if (!mkdtemp(name.data())) throw std::runtime_error("headless: cannot make a temporary folder");
    return name;
}

bool SameFile(int fd, const fs::path& path) {
    struct stat held {}, named {};
    return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Removes the folders of processes of ours that died without removing them.
void RemoveAbandoned(const fs::path& temporary, const fs::path& own) {
    std::error_code ec;
    std::vector<fs::path> candidates;
    for (const fs::directory_entry& e : fs::directory_iterator(temporary, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(kProcessPrefix, 0) == 0 && e.path() != own) candidates.push_back(e.path());
    }
    for (const fs::path& folder : candidates) {
        // No lock file: being made right now (or not one of ours); left alone.
        const int fd = open((folder / kLockName).c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(folder, ec);
        close(fd);
    }
}

class ProcessFolder {
public:
    ~ProcessFolder() {
        // A forked child that returns from main must not take its parent's folders.
        if (folder_.empty() || owner_ != getpid()) return;
        std::error_code ec;
        fs::remove_all(folder_, ec);
        RemoveAbandoned(folder_.parent_path(), folder_);
        close(lock_);
    }

    const fs::path& Folder() {
        if (folder_.empty()) Make();
        return folder_;
    }

    void RemoveChildren() {
        if (folder_.empty()) return;
        std::error_code ec;
        for (const fs::path& child : children_) fs::remove_all(child, ec);
        children_.clear();
    }

    void Remember(const fs::path& child) { children_.push_back(child); }

private:
    void Make() {
        const fs::path temporary = fs::temp_directory_path();
        for (;;) {
            const fs::path folder = MakeUnique(temporary / (std::string(kProcessPrefix) + "XXXXXX"));
            const int fd = open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) throw std::runtime_error("headless: cannot lock a temporary folder");
            // Another process may hold the lock for a moment, taking the new folder for an
            // abandoned one; once it has let go, the folder is ours only if it is still there.
            flock(fd, LOCK_EX);
            if (SameFile(fd, folder / kLockName)) {
                folder_ = folder;
                lock_ = fd;
                owner_ = getpid();
                break;
            }
            close(fd);
        }
        RemoveAbandoned(temporary, folder_);
    }

    fs::path folder_;
    int lock_ = -1;
    pid_t owner_ = 0;
    std::vector<fs::path> children_;
};

ProcessFolder& Process() {
    static ProcessFolder folder;
    return folder;
}

}  // namespace

std::string MakeTemporaryFolder(const char* tag) {
    const fs::path folder = MakeUnique(Process().Folder() / (std::string(tag) + "-XXXXXX"));
    Process().Remember(folder);
    return folder.string() + "/";
}

void RemoveTemporaryFolders() { Process().RemoveChildren(); }

}  // namespace host::headless
