/*
 * Reads a game table value by value through QuotedValueReader, either from a race file that the
 * destructor frees or from the caller's text. failed_ makes only the first failing read zero its
 * integer target.
 */
#include "game/table_text.h"

#include <cstdio>

#include "engine/core/quoted_value_reader.h"

TableText::TableText(const char* name) {
    if (QuotedValueReader::Load("race\\", name, owned_, size_)) {
        text_ = owned_;
    } else {
        // A missing file ends the table without setting failed_, so the first read still zeroes
        // its target.
        ended_ = true;
    }
}

TableText::~TableText() { QuotedValueReader::FreeText(owned_); }

bool TableText::Failed(int32_t* target) {
    // Only the failing read itself zeroes its target; later reads leave theirs alone.
    if (!failed_ && target) *target = 0;
    ended_ = failed_ = true;
    return false;
}

bool TableText::Int(int32_t& target) {
    if (ended_ || !QuotedValueReader::NextInt(text_, size_, position_, target)) return Failed(&target);
    return true;
}

bool TableText::Fixed(int32_t& target) {
    if (ended_ || !QuotedValueReader::NextFixed(text_, size_, position_, target)) return Failed(&target);
    return true;
}

bool TableText::String(char* target, size_t capacity) {
    char value[256];
    // A string read passes no target to Failed, so a failure leaves the caller's buffer untouched;
    // a success is cut to capacity by snprintf.
    if (ended_ || !QuotedValueReader::NextToken(text_, size_, position_, value, sizeof value)) return Failed(nullptr);
    std::snprintf(target, capacity, "%s", value);
    return true;
}

bool TableText::Path(const char* prefix, char* target, size_t capacity) {
    char value[256];
    if (!String(value)) return false;
    std::snprintf(target, capacity, "%s%s", prefix, value);
    return true;
}
