/*
 * Decodes every BMP of a data set and writes one PNG contact sheet per folder. Sprite descriptions
 * (.spr) name their bitmap with a bmp key and may split it into frames of Stripes rows; each frame
 * becomes a labelled cell, and each bitmap that no sprite names gets one cell for the whole image.
 * Cells are packed left to right into rows, drawn over a grey checker, and each sheet is saved
 * through Cairo's PNG writer.
 */
#include "tools/data/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "tools/data/canvas.h"
#include "tools/data/data_set.h"

namespace data {

namespace {

// Reads `bytes` bytes at `at` as a little-endian number without bounds checks, so callers check
// the size first. Example: bytes 0x36 0x00 give 0x36.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<size_t>(i)];
    return v;
}

// The value of `key = ...` in a description's text: the quoted string or the first word.
std::string DescriptionValue(const std::string& text, const std::string& key) {
    // A line counts only when it begins with key and contains '='; the first such line wins, and
    // no match gives an empty string.
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind(key, 0) != 0) continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1);
        value.erase(0, value.find_first_not_of(' '));
        // A quoted value ends at the next quote, an unquoted one at the first space or comma.
        if (!value.empty() && value[0] == '"') return value.substr(1, value.find('"', 1) - 1);
        return value.substr(0, value.find_first_of(" ,"));
    }
    return {};
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One frame on a sheet: `rows` rows of `image` starting at row `top`, with its label.
struct Cell {
    std::string label;
    const DecodedImage* image;
    int top, rows;
};

}  // namespace

bool DecodeBmp(const std::vector<uint8_t>& b, DecodedImage* out) {
    // 54 bytes cover the 14-byte file header and a 40-byte info header.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    const uint32_t offBits = Le(b, 10, 4), infoSize = Le(b, 14, 4);
    const int width = static_cast<int>(Le(b, 18, 4)), height = static_cast<int>(Le(b, 22, 4));
    const int bits = static_cast<int>(Le(b, 28, 2));
    // Offset 30 holds the compression, and only uncompressed files pass; a top-down file's
    // negative height fails the same test.
    if (Le(b, 30, 4) != 0 || width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
    uint32_t colours = Le(b, 46, 4);
    // A colour count of zero means a full palette for the depth, such as 256 at 8 bits.
    if (bits <= 8 && colours == 0) colours = 1u << bits;
    // Rows are padded to whole 4-byte words. Example: width 3 at 24 bits is 72 bits, rounded up to
    // 96, so 12 bytes.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    if (offBits + stride * height > b.size()) return false;
    out->width = width;
    out->height = height;
    out->argb.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        // BMP rows are stored bottom up, so output row y comes from stored row height-1-y.
        const size_t row = offBits + stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            uint32_t p = 0;
            switch (bits) {
                case 8: {
                    const uint32_t i = b[row + x];
                    // The palette follows the info header at four bytes an entry, and its low
                    // three bytes read little-endian give 0xRRGGBB; an index past the colour count
                    // or the file gives opaque black.
                    const size_t pal = 14 + infoSize + 4 * i;
                    p = i < colours && pal + 3 <= b.size() ? 0xFF000000u | Le(b, pal, 3) : 0xFF000000u;
                    break;
                }
                case 16: {
                    const uint32_t v = Le(b, row + 2 * x, 2);
                    // Reads three 5-bit fields and moves each to the top of its byte, ignoring the
                    // high bit. Example: 0x7FFF gives 0xFFF8F8F8.
                    p = 0xFF000000u | ((v >> 10) & 31) << 19 | ((v >> 5) & 31) << 11 | (v & 31) << 3;
                    break;
                }
                case 24:
                    p = 0xFF000000u | Le(b, row + 3 * x, 3);
                    break;
                case 32:
                    // 32-bit pixels keep their stored alpha.
                    p = Le(b, row + 4 * x, 4);
                    break;
                default:
                    return false;
            }
            out->argb[static_cast<size_t>(y) * width + x] = p;
        }
    }
    return true;
}

bool WriteContactSheets(const DataFiles& files, const std::string& folder, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A failure here is not reported; it surfaces as a failed PNG write.
    fs::create_directories(folder, ec);

    std::map<std::string, DecodedImage> images;  // by lower-case archive name
    for (const auto& [name, bytes] : files) {
        // Images and sprite references are both keyed by lower-case archive name, so they match
        // regardless of case.
        const std::string n = Lower(ArchiveName(name));
        if (n.size() > 4 && n.substr(n.size() - 4) == ".bmp") {
            DecodedImage im;
            if (DecodeBmp(bytes, &im)) images[n] = std::move(im);
        }
    }
    std::map<std::string, std::vector<Cell>> sheets;  // by folder
    std::set<std::string> shown;
    auto folderOf = [](const std::string& n) {
        const size_t slash = n.rfind('/');
        return slash == std::string::npos ? std::string(".") : n.substr(0, slash);
    };
    for (const auto& [name, bytes] : files) {
        const std::string n = Lower(ArchiveName(name));
        if (n.size() < 4 || n.substr(n.size() - 4) != ".spr") continue;
        const std::string text(bytes.begin(), bytes.end());
        std::string bmp = Lower(DescriptionValue(text, "bmp"));
        for (char& c : bmp)
            if (c == '\\') c = '/';
        auto found = images.find(bmp);
        // The bmp value is tried as a full archive name first, then relative to the sprite's
        // folder.
        if (found == images.end()) found = images.find(folderOf(n) + "/" + bmp);
        if (found == images.end()) continue;
        shown.insert(found->first);
        const int stripes = std::atoi(DescriptionValue(text, "Stripes").c_str());
        const DecodedImage& im = found->second;
        // Without a positive Stripes value the whole image is one frame.
        const int rows = stripes > 0 ? stripes : im.height;
        const std::string base = n.substr(n.rfind('/') + 1);
        // One cell per band of rows, labelled with the sprite's file name and frame number; an
        // image named by several sprites gets cells for each.
        for (int f = 0; f * rows < im.height; ++f)
            sheets[folderOf(n)].push_back({stripes > 0 ? base + " #" + std::to_string(f) : base, &im, f * rows, rows});
    }
    // Images no sprite names still get one cell, so every decoded image appears on some sheet.
    for (const auto& [n, im] : images)
        if (!shown.count(n)) sheets[folderOf(n)].push_back({n.substr(n.rfind('/') + 1), &im, 0, im.height});

    for (const auto& [dir, cells] : sheets) {
        // Lay the cells out in rows no wider than the widest image or 720 pixels.
        int sheetWidth = 720;
        // The sheet widens to fit the widest image plus 16 pixels of margin.
        for (const Cell& c : cells) sheetWidth = std::max(sheetWidth, c.image->width + 16);
        struct Placed {
            const Cell* cell;
            int x, y;
        };
        std::vector<Placed> placed;
        int x = 8, y = 28, rowHeight = 0;
        for (const Cell& c : cells) {
            // Cells are at least 60 pixels wide for their labels and 14 pixels taller than the
            // image for the label below it.
            const int w = std::max(c.image->width, 60), h = c.rows + 14;
            // A cell that would pass the right margin starts a new row 10 pixels below the tallest
            // cell of the current one.
            if (x + w + 8 > sheetWidth) {
                x = 8;
                y += rowHeight + 10;
                rowHeight = 0;
            }
            placed.push_back({&c, x, y});
            x += w + 10;
            rowHeight = std::max(rowHeight, h);
        }
        // The height reaches the last row's top plus its tallest cell and a margin.
        Canvas canvas(sheetWidth, y + rowHeight + 10);
        canvas.Fill(style::Hex(0x2A2F3A));
        cairo_t* cr = canvas.cr();
        canvas.SetColour(style::kText);
        canvas.Text(dir, 8, 18, 13, style::Face::Bold);
        for (const Placed& p : placed) {
            const DecodedImage& im = *p.cell->image;
            // A checker shows where an image is transparent.
            for (int cy = 0; cy < p.cell->rows; cy += 8)
                for (int cx = 0; cx < im.width; cx += 8) {
                    cairo_rectangle(cr, p.x + cx, p.y + cy, std::min(8, im.width - cx), std::min(8, p.cell->rows - cy));
                    canvas.SetColour(((cx + cy) / 8) % 2 ? style::Hex(0x50545E) : style::Hex(0x3C404A));
                    cairo_fill(cr);
                }
            // Cairo's ARGB32 surface needs premultiplied colour, so each channel is scaled by
            // alpha first.
            std::vector<uint32_t> premultiplied(static_cast<size_t>(im.width) * p.cell->rows);
            for (int r = 0; r < p.cell->rows; ++r)
                for (int c = 0; c < im.width; ++c) {
                    const uint32_t v = im.argb[static_cast<size_t>(p.cell->top + r) * im.width + c];
                    const uint32_t a = v >> 24;
                    auto ch = [&](int shift) { return ((v >> shift) & 0xFF) * a / 255; };
                    premultiplied[static_cast<size_t>(r) * im.width + c] = a << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
                }
            // The surface borrows the vector's memory, so it is destroyed while the vector still
            // exists.
            cairo_surface_t* s = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(premultiplied.data()), CAIRO_FORMAT_ARGB32, im.width, p.cell->rows,
                im.width * 4);
            cairo_set_source_surface(cr, s, p.x, p.y);
            cairo_paint(cr);
            cairo_surface_destroy(s);
            canvas.SetColour(style::kText, 0.8);
            canvas.Text(p.cell->label, p.x, p.y + p.cell->rows + 11, 9, style::Face::Book);
        }
        // Root files go to top.png, and a folder such as menu/icons becomes menu_icons.png.
        std::string file = dir == "." ? "top" : dir;
        for (char& c : file)
            if (c == '/') c = '_';
        const std::string path = (fs::path(folder) / (file + ".png")).string();
        cairo_surface_t* target = cairo_get_target(cr);
        // The first failed write stops the run; sheets already written stay on disk.
        if (cairo_surface_write_to_png(target, path.c_str()) != CAIRO_STATUS_SUCCESS) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace data
