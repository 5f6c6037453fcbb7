// Contact sheets: one PNG per folder of a made set, showing every image and every sprite frame
// with its name, so a person can look over the art.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/data/data_files.h"

namespace data {

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // rows from the top
};

// Uncompressed BMP of 8, 16, 24 or 32 bits; false for anything else.
bool DecodeBmp(const std::vector<uint8_t>& bytes, DecodedImage* out);

bool WriteContactSheets(const DataFiles& files, const std::string& folder, std::string* error);

}  // namespace data
