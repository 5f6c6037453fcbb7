// Shared between the host implementations; not for the program above the host.
#pragma once

#include <string>

namespace host::detail {

// Real folders on disk, each with a trailing '/'. Provided by the implementation in use.
const std::string& ProgramFolderReal();
const std::string& DeviceRootReal();

// Device path (UTF-16, '\' or '/') to a real path; empty when refused.
std::string ResolveDevicePath(const std::u16string& devicePath);
std::string ToUtf8(const std::u16string& s);
std::u16string FromUtf8(const std::string& s);
// Makes a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);
// The executable's folder with a trailing '/'.
std::string ExecutableFolder();

// The single-instance lock of a program folder (with its trailing '/'): a descriptor that holds
// it until closed, or one of the two answers below.
constexpr int kFolderLockedElsewhere = -1;  // another program runs on this folder
constexpr int kFolderNotLockable = -2;      // nothing to take it on, or the file system has no locks
int LockProgramFolder(const std::string& folder, const std::string& name);
// The call that takes the lock (flock); tests put one in its place that fails as a file system can.
extern int (*TakeFileLock)(int fd, int operation);
// Names the running instance of a folder to the others (the same folder by any path).
std::string FolderInstanceKey(const std::string& folder, const std::string& name);

}  // namespace host::detail
