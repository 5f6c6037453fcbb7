// The headless host's temporary folders: all of a process's lie in one folder of its own in the
// temporary directory, which goes when the process ends.
#pragma once

#include <string>

namespace host::headless {

// A fresh folder "<tag>-XXXXXX" in this process's folder, with a trailing '/'.
std::string MakeTemporaryFolder(const char* tag);

// Removes every temporary folder Reset has made so far (the current ones too), as a test
// harness does when a test ends.
void RemoveTemporaryFolders();

}  // namespace host::headless
