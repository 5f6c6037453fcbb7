// Reads arbitrary bytes as a quoted-value table, taking tokens as strings, integers and decimals
// in a mix chosen by the first byte, the way the game's table readers walk their files. Beyond
// the sanitizers it checks that every read moves the position forward within the text, that a
// failed read ends at the end of the text, and that all three readers agree on where a token ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/quoted_value_reader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    const char* text = reinterpret_cast<const char*>(data);
    const int32_t length = static_cast<int32_t>(size);
    const uint8_t mix = size ? data[0] : 0;

    int32_t position = 0;
    char buffer[64];
    char tiny[1];
    for (int32_t read = 0;; ++read) {
        int32_t start = position;
        int32_t value = 0;
        bool ok = false;
        switch ((mix >> ((read % 4) * 2)) & 3) {
            case 0:
                ok = QuotedValueReader::NextToken(text, length, position, buffer);
                Check(std::strlen(buffer) < sizeof buffer);
                break;
            case 1: ok = QuotedValueReader::NextInt(text, length, position, value); break;
            case 2: ok = QuotedValueReader::NextFixed(text, length, position, value); break;
            default:
                ok = QuotedValueReader::NextToken(text, length, position, tiny);
                Check(tiny[0] == '\0');
                break;
        }
        if (!ok) {
            Check(position == length);
            if (read == 0 || start < length) Check(value == 0);
            break;
        }
        Check(position > start && position <= length);

        int32_t again = start;
        int32_t other = 0;
        Check(QuotedValueReader::NextFixed(text, length, again, other) && again == position);
        again = start;
        Check(QuotedValueReader::NextInt(text, length, again, other) && again == position);
    }
    return 0;
}
