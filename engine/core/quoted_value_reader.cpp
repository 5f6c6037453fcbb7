/*
 * Loads a table file and reads its double-quoted values one after another. ScanToken does all the
 * scanning. It skips to the next '"', hands each character up to the closing quote to a sink, and
 * leaves the caller's position just past that quote. NextToken, NextInt and NextFixed differ only
 * in their sink. Load joins the names, widens the path, fetches the bytes through TheFileSystem
 * and returns a buffer that FreeText releases.
 */
#include "engine/core/quoted_value_reader.h"

#include <cstring>

#include "engine/core/file_system.h"
#include "engine/core/memory_manager.h"
#include "engine/core/strings.h"

namespace QuotedValueReader {

namespace {

// Feeds the characters of the next token to sink; tokens have no length limit here.
template <typename Sink>
bool ScanToken(const char* text, int32_t size, int32_t& position, Sink&& sink) {
    // Null text or a position outside 0..size-1 fails without moving the position.
    if (!text || position < 0 || position >= size) return false;
    bool inside = false;
    while (position < size) {
        char c = text[position++];
        if (!inside) {
            // Every character before the opening quote is skipped, backslashes included.
            inside = c == '"';
            continue;
        }
        if (c == '"') return true;
        // Only backslash-n is an escape. Any other backslash passes through, so in \" the
        // backslash is kept and the quote still closes the token.
        if (c == '\\' && position < size && text[position] == 'n') {
            ++position;
            sink('\n');
            continue;
        }
        sink(c);
    }
    // The text ended before a closing quote, and the position is left at size.
    return false;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

bool Load(const char* folder, const char* name, char*& text, int32_t& size) {
    text = nullptr;
    size = 0;
    if (!TheFileSystem) return false;
    size_t folderLength = folder ? std::strlen(folder) : 0;
    size_t nameLength = name ? std::strlen(name) : 0;
    size_t length = folderLength + nameLength;
    auto* joined = static_cast<char*>(MemoryManager::Alloc(static_cast<int32_t>(length + 1)));
    if (folderLength) std::memcpy(joined, folder, folderLength);
    if (nameLength) std::memcpy(joined + folderLength, name, nameLength);
    while (length > 1 && joined[length - 1] == ' ') --length;
    joined[length] = '\0';

    char16_t* wide = NarrowToWideAlloc(joined);
    MemoryManager::Free(joined);
    uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    int32_t answer = TheFileSystem->LoadFile(wide, &data, &dataSize);
    MemoryManager::Free(wide);
    if (answer != 0) return false;
    // A buffer too large for an int32_t size is released and the load fails.
    if (dataSize > static_cast<uint32_t>(INT32_MAX)) {
        MemoryManager::Free(data);
        return false;
    }
    text = reinterpret_cast<char*>(data);
    size = static_cast<int32_t>(dataSize);
    return true;
}

void FreeText(char* text) {
    if (text) MemoryManager::Free(text);
}

bool NextToken(const char* text, int32_t size, int32_t& position, char* buffer, size_t capacity) {
    size_t used = 0;
    bool ok = ScanToken(text, size, position, [&](char c) {
        // used + 1 < capacity keeps room for the terminating zero. Extra characters are dropped
        // while the scan goes on to the closing quote, and a capacity of 0 writes nothing.
        if (used + 1 < capacity) buffer[used++] = c;
    });
    if (capacity > 0) buffer[used] = '\0';
    return ok;
}

bool NextInt(const char* text, int32_t size, int32_t& position, int32_t& value) {
    enum { kLeading, kDigits, kDone } state = kLeading;
    bool negative = false;
    uint32_t v = 0;
    bool ok = ScanToken(text, size, position, [&](char c) {
        // After the first non-digit the rest is ignored, so "12ab3" gives 12.
        if (state == kDone) return;
        if (state == kLeading) {
            // Blanks count only before the sign and digits: "- 5" ends at the space and gives 0.
            if (IsSpace(c)) return;
            state = kDigits;
            if (c == '-' || c == '+') {
                negative = c == '-';
                return;
            }
        }
        if (c >= '0' && c <= '9')
            v = v * 10u + static_cast<uint32_t>(c - '0');
        else
            state = kDone;
    });
    // Values past the 32-bit range wrap modulo 2^32.
    value = ok ? static_cast<int32_t>(negative ? 0u - v : v) : 0;
    return ok;
}

bool NextFixed(const char* text, int32_t size, int32_t& position, int32_t& value) {
    bool negative = false;
    uint32_t accumulator = 0;
    int64_t counter = 0;
    bool ok = ScanToken(text, size, position, [&](char c) {
        // Each '.' sets counter to 1, so only digits after the last one count as decimals, and any
        // other character is ignored. For "1.5": accumulator 15, counter 2, v = 15 << 16 = 983040,
        // divided by 10 once gives 98304, which is 1.5 in 16.16.
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            counter = 1;
        } else if (c >= '0' && c <= '9') {
            accumulator = accumulator * 10u + static_cast<uint32_t>(c - '0');
            if (counter) ++counter;
        }
    });
    if (!ok) {
        value = 0;
        return false;
    }
    // 32-bit arithmetic throughout: digits that together reach 32768 wrap.
    int32_t v = static_cast<int32_t>(accumulator << 16);
    // Division truncates toward zero, and the loop stops early once v reaches 0.
    for (int64_t d = counter - 1; d > 0 && v != 0; --d) v /= 10;
    value = negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
    return true;
}

}  // namespace QuotedValueReader
