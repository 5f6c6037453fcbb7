// Reader of the tables written as a sequence of double-quoted values; everything outside the
// quotes is commentary. The caller holds the text, its size and the position, and takes the
// values one after another as strings, integers or 16.16 decimals.
#pragma once

#include <cstddef>
#include <cstdint>

namespace QuotedValueReader {

// Joins folder and name ("race\" and "setup.txt"), drops trailing spaces and loads the whole file
// through the file system: size bytes followed by two zero bytes, released with FreeText. False
// when no source delivers it; text is then null and size 0.
bool Load(const char* folder, const char* name, char*& text, int32_t& size);
void FreeText(char* text);

// The next token, without its quotes; the two characters backslash and n become a line feed.
// The token is cut to fit the buffer (capacity includes the terminating zero) but always read
// to its closing quote, so the position stays right. False when the text ends before a complete
// token.
bool NextToken(const char* text, int32_t size, int32_t& position, char* buffer, size_t capacity);
template <size_t N>
bool NextToken(const char* text, int32_t size, int32_t& position, char (&buffer)[N]) {
    return NextToken(text, size, position, buffer, N);
}

// The next token as a signed decimal integer (leading blanks, a sign, the digits that follow;
// no digits is 0). False with value 0 when the text ends first.
bool NextInt(const char* text, int32_t size, int32_t& position, int32_t& value);

// The next token as 16.16: all its digits form one number, a '-' anywhere makes it negative and
// the digits after the last '.' are the decimals. False with value 0 when the text ends first.
bool NextFixed(const char* text, int32_t size, int32_t& position, int32_t& value);

}  // namespace QuotedValueReader
