// The path builder and the fatal reports that never return.
#pragma once

#include <cstdint>
#include <string>

// Full path of a file in the program's folder: an absolute name (beginning with '/' or '\')
// stays as it is; otherwise program folder + [subfolder + "\"] + name. Separators are kept.
std::u16string MakePath(const char16_t* name, const char16_t* subfolder = nullptr);

// A required file cannot be opened: error file, box, exit code 0.
[[noreturn]] void FatalFileError(const char16_t* name);
// A required file opened but the program cannot go on with it: the same report, saying what is
// wrong ("what:\nname\nexiting application.").
[[noreturn]] void FatalDataError(const char16_t* what, const char16_t* name);
// A data file the program can go on without is damaged: the box says which and why; the
// program goes on.
void ReportDamagedFile(const std::string& name, const std::string& why);
// An internal check failed: error file, box, exit code 1. Null extras show as "<NULL>".
[[noreturn]] void FatalAssert(const char16_t* file, int32_t line, const char16_t* message, const char* extra1,
                              const char* extra2);
