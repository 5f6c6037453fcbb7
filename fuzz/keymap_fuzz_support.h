// Shared by the key map fuzzer and its stand-ins for the file system and the host's clock.
#pragma once

#include <cstdint>
#include <string>

namespace keymap_fuzz {

// The bytes "QLkeymap.txt" reads as; an empty string is a missing file.
void SetKeyMapFile(std::string bytes);
void AdvanceTime(uint32_t ms);

}  // namespace keymap_fuzz
