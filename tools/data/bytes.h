// Small helpers for content modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/data/data_files.h"

namespace data {

// Copies each char as one byte, so the result has the string's length.
inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Both overloads overwrite any entry already stored under the same name.
inline void Put(DataFiles& files, const std::string& name, const std::string& bytes) { files[name] = Bytes(bytes); }
inline void Put(DataFiles& files, const std::string& name, std::vector<uint8_t> bytes) { files[name] = std::move(bytes); }

}  // namespace data
