// The sample data set as it is being made: file names as the game asks for them ("race\\setup.txt",
// "ui/layout_menu.ini"), each with its bytes. Every content module adds its own files to it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace data {

using DataFiles = std::map<std::string, std::vector<uint8_t>>;

// The build variant a set is made for: full-screen art, layouts and page scripts follow the frame.
struct Variant {
    bool landscape = false;
    int32_t width = 240;
    int32_t height = 320;
};

inline Variant PortraitVariant() { return Variant{false, 240, 320}; }
inline Variant LandscapeVariant() { return Variant{true, 320, 240}; }

}  // namespace data
