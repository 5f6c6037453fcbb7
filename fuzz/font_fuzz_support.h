// Shared by the font fuzzer and its stand-ins for the file system.
#pragma once

#include "fuzz/font_input.h"

namespace font_fuzz {

// Thrown by the fatal file error.
struct FatalFile {};

// Serves the parts as the files of the next load, through new sprite and bitmap caches.
void Begin(const Parts& parts);
// Deletes the caches.
void End();

}  // namespace font_fuzz
