// The input of race_start_fuzz: a flag byte (bit 0: the small HUD's layout, bit 1: a career race,
// bit 2: the view from the hood, bits 3 to 7: the track, counted round the 24), then
// race\setup.txt and the tube set, each after a 16-bit little-endian length, then
// ui\layout_game.ini to the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace race_start_fuzz {

struct Parts {
    uint8_t flags = 0;
    std::string setup;    // race\setup.txt
    std::string tubeSet;  // the tube set of the track raced
    std::string layout;   // ui\layout_game.ini
};

// A length that runs past the input takes what is left.
inline Parts Split(const uint8_t* data, size_t size) {
    Parts parts;
    size_t at = 0;
    if (size > 0) parts.flags = data[at++];
    for (std::string* part : {&parts.setup, &parts.tubeSet}) {
        size_t length = 0;
        if (at + 2 <= size) length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
        at = at + 2 < size ? at + 2 : size;
        if (length > size - at) length = size - at;
        part->assign(reinterpret_cast<const char*>(data) + at, length);
        at += length;
    }
    parts.layout.assign(reinterpret_cast<const char*>(data) + at, size - at);
    return parts;
}

inline std::string Join(const Parts& parts) {
    std::string out(1, static_cast<char>(parts.flags));
    for (const std::string* part : {&parts.setup, &parts.tubeSet}) {
        out += static_cast<char>(part->size() & 0xFF);
        out += static_cast<char>((part->size() >> 8) & 0xFF);
        out += *part;
    }
    return out + parts.layout;
}

}  // namespace race_start_fuzz
