// Reads bytes as a ship file (race\shipN.txt). Beyond the sanitizers it checks that every name
// kept ends within its field, whether the file was complete or not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/ship_file.h"

namespace {

template <size_t N>
void CheckText(const char (&text)[N]) {
    if (!std::memchr(text, 0, N)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    // A copy of exactly the input's size, so a read past the end is caught.
    std::vector<char> text(data, data + size);
    ShipFile file;
    ParseShipFile(text.data(), static_cast<int32_t>(size), file);
    CheckText(file.name);
    for (const ShipFileLevel& level : file.levels) {
        CheckText(level.model);
        CheckText(level.texture);
    }
    return 0;
}
