// Conversions between narrow (8-bit) and wide (UTF-16) text, one byte for one character: no code
// page is involved, so bytes 128 to 255 become the characters U+0080 to U+00FF and back.
#pragma once

#include <string>

// Copies the low 8 bits of every character, terminator included. out holds as many bytes as
// wide has characters.
void WideToNarrow(const char16_t* wide, char* out);

// Widens every byte to one character, terminator included.
void NarrowToWide(char16_t* out, const char* narrow);

// A new wide copy from the memory manager; the caller frees it with MemoryManager::Free.
// Null for a null text.
char16_t* NarrowToWideAlloc(const char* narrow);

// A wide copy, byte for character.
std::u16string Widen(const char* narrow);
inline std::u16string Widen(const std::string& narrow) { return Widen(narrow.c_str()); }
