// The input of font_fuzz: a font description, its characters file and the glyph strip's sprite
// description, each after a 16-bit little-endian length, then the strip's image to the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace font_fuzz {

struct Parts {
    std::string description;  // fonts/<name>.fnt
    std::string characters;   // the file its Chars entry names
    std::string strip;        // the sprite description its Sprite entry names
    std::string image;        // the image the strip's description names
};

// A length that runs past the input takes what is left.
inline Parts Split(const uint8_t* data, size_t size) {
    Parts parts;
    size_t at = 0;
    for (std::string* part : {&parts.description, &parts.characters, &parts.strip}) {
        size_t length = 0;
        if (at + 2 <= size) length = data[at] | static_cast<size_t>(data[at + 1]) << 8;
        at = at + 2 < size ? at + 2 : size;
        if (length > size - at) length = size - at;
        part->assign(reinterpret_cast<const char*>(data) + at, length);
        at += length;
    }
    parts.image.assign(reinterpret_cast<const char*>(data) + at, size - at);
    return parts;
}

inline std::string Join(const Parts& parts) {
    std::string out;
    for (const std::string* part : {&parts.description, &parts.characters, &parts.strip}) {
        out += static_cast<char>(part->size() & 0xFF);
        out += static_cast<char>((part->size() >> 8) & 0xFF);
        out += *part;
    }
    return out + parts.image;
}

}  // namespace font_fuzz
