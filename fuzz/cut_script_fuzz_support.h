// Shared by the .cut script fuzzer and its stand-ins for the rest of the program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cut_fuzz {

// Close requests made by END FILE lines.
extern int32_t CloseRequests;

// The bytes every ".cut" name reads as.
void SetScript(const uint8_t* data, size_t size);
// The file system over the memory files and the two sprite caches, made once.
void StartEngine();

}  // namespace cut_fuzz
