// Writes run-length ("RL") images in memory for tests and sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rlewriter {

struct Image {
    uint16_t width = 0;
    std::vector<uint16_t> palette;       // RGB565
    std::vector<uint8_t> alpha;          // one per palette entry, or empty for none
    std::vector<std::vector<uint8_t>> rows;  // codes of each stored row, from the top
};

// Codes of one row of palette indices (-1 transparent): runs of 3 or more, and entries that
// have no single code (0, 254, 255), become 254 runs; transparent stretches of 2 or more 255 runs.
inline std::vector<uint8_t> EncodeRow(const std::vector<int>& indices) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < indices.size()) {
        size_t j = i;
        while (j < indices.size() && indices[j] == indices[i] && j - i < 255) ++j;
        const size_t n = j - i;
        const int v = indices[i];
        if (v < 0) {
            if (n == 1) {
                out.push_back(0);
            } else {
                out.push_back(255);
                out.push_back(static_cast<uint8_t>(n));
            }
        } else if (n >= 3 || v == 0 || v >= 254) {
            out.push_back(254);
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(n));
        } else {
            for (size_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(v));
        }
        i = j;
    }
    return out;
}

inline std::string Write(const Image& im) {
    std::string s;
    auto put16 = [&s](uint32_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    };
    s += "RL";
    put16(im.alpha.empty() ? 0 : 1);
    put16(im.width);
    put16(static_cast<uint32_t>(im.rows.size()));
    put16(static_cast<uint32_t>(im.palette.size()));
    put16(0);
    for (uint16_t c : im.palette) put16(c);
    for (uint8_t a : im.alpha) s += static_cast<char>(a);
    for (const auto& row : im.rows) {
        // 255 announces a two-byte length, high byte first.
        if (row.size() < 255) {
            s += static_cast<char>(row.size());
        } else {
            s += static_cast<char>(255);
            s += static_cast<char>((row.size() >> 8) & 0xFF);
            s += static_cast<char>(row.size() & 0xFF);
        }
    }
    for (const auto& row : im.rows) s.append(row.begin(), row.end());
    return s;
}

}  // namespace rlewriter
