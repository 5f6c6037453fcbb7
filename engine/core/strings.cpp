/*
 * Converts text one byte for one character in both directions. The loops copy the terminator too,
 * so each output is a complete string. The allocating form sizes its result from strlen.
 */
#include "engine/core/strings.h"

#include <cstring>

#include "engine/core/memory_manager.h"

void WideToNarrow(const char16_t* wide, char* out) {
    size_t i = 0;
    do {
        out[i] = static_cast<char>(static_cast<unsigned char>(wide[i] & 0xFF));
    } while (wide[i++] != 0);
}

void NarrowToWide(char16_t* out, const char* narrow) {
    size_t i = 0;
    do {
        // The cast through unsigned char keeps bytes above 127 from sign-extending; 0xE9 becomes
        // U+00E9.
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(narrow[i]));
    } while (narrow[i++] != '\0');
}

char16_t* NarrowToWideAlloc(const char* narrow) {
    if (!narrow) return nullptr;
    size_t count = std::strlen(narrow) + 1;
    auto* wide = static_cast<char16_t*>(MemoryManager::Alloc(static_cast<int32_t>(count * sizeof(char16_t))));
    NarrowToWide(wide, narrow);
    return wide;
}

std::u16string Widen(const char* narrow) {
    std::u16string out;
    for (; *narrow; ++narrow) out.push_back(static_cast<unsigned char>(*narrow));
    return out;
}
