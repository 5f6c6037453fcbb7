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

}  // namespace host::detail
