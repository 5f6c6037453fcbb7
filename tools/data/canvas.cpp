/*
 * Draws one image on a Cairo ARGB32 surface, setting text in DejaVu faces loaded through FreeType,
 * and turns the result into BMP bytes. Each Text call records the text's inked pixel box, and
 * NoteSpriteTexts copies a canvas's boxes into a mutex-guarded process-wide table keyed by
 * SpriteKey, read back through SpriteTexts. Pixels undoes Cairo's premultiplied alpha. Bmp24
 * composites that over black and applies a 4x4 ordered dither to 5-6-5 levels, while Bmp32 keeps
 * the alpha. Each font face is created once and then reused by every canvas.
 */
#include "tools/data/canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "tools/writers/bmp_writer.h"

#ifndef VORN_DEJAVU_DIR
// Fallback font folder when the build defines none; DejaVuPath appends the face's file name to it.
#define VORN_DEJAVU_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace data {

std::string DejaVuPath(style::Face face) {
    // Any face other than the three named ones maps to the regular DejaVuSans file.
    const char* file = face == style::Face::Bold          ? "DejaVuSans-Bold.ttf"
                       : face == style::Face::BoldOblique ? "DejaVuSans-BoldOblique.ttf"
                       : face == style::Face::CondensedBoldOblique ? "DejaVuSansCondensed-BoldOblique.ttf"
                                                          : "DejaVuSans.ttf";
    return std::string(VORN_DEJAVU_DIR) + "/" + file;
}

cairo_font_face_t* DejaVuFace(style::Face face) {
    // The lock guards the library handle and the face cache, so canvases on several threads load
    // each face at most once.
    static std::mutex lock;
    static FT_Library library = nullptr;
    // Indexed by the face's enum value, so that value must be below four.
    static cairo_font_face_t* faces[4] = {};
    std::lock_guard<std::mutex> hold(lock);
    const int i = static_cast<int>(face);
    if (faces[i]) return faces[i];
    // FreeType starts only on the first miss; a throw leaves the slot empty, so a later call tries
    // again.
    if (!library && FT_Init_FreeType(&library)) throw std::runtime_error("FreeType does not start");
    FT_Face ft = nullptr;
    const std::string path = DejaVuPath(face);
    if (FT_New_Face(library, path.c_str(), 0, &ft)) throw std::runtime_error("missing font " + path + " (fonts-dejavu-core)");
    // Neither the FT_Face nor the Cairo face is ever released, so cached pointers stay valid for
    // the whole process.
    faces[i] = cairo_ft_font_face_create_for_ft_face(ft, 0);
    return faces[i];
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // Set once on the context, so TextWidth measures with the same options that Text draws with.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::SetColour(style::Colour c, double alpha) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, alpha); }

void Canvas::Fill(style::Colour c, double alpha) {
    // Save and restore keep the fill colour from staying the source for later drawing; paint
    // covers the whole surface whatever path is current.
    cairo_save(cr_);
    SetColour(c, alpha);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

// Adds a closed sub-path only; the caller fills or strokes it. The corners are quarter arcs
// starting at the top right.
void Canvas::RoundedRect(double x, double y, double w, double h, double r) {
    const double kPi = 3.14159265358979323846;
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr_, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr_, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr_);
}

double Canvas::TextWidth(const std::string& text, double size, style::Face face) {
    // Leaves this face and size set on the context, which a following cairo_show_text or NoteText
    // uses.
    cairo_set_font_face(cr_, DejaVuFace(face));
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, text.c_str(), &e);
    // The advance, not the inked width, so trailing spaces count and texts can be placed end to
    // end.
    return e.x_advance;
}

double Canvas::Text(const std::string& text, double x, double y, double size, style::Face face) {
    // Measuring first also selects the font that NoteText and cairo_show_text rely on.
    const double w = TextWidth(text, size, face);
    NoteText(text, x, y);
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, text.c_str());
    return w;
}

void Canvas::NoteText(const std::string& text, double x, double y) {
    cairo_text_extents_t e;
    cairo_text_extents(cr_, text.c_str(), &e);
    // Text with no ink, such as an empty string or only spaces, is not recorded.
    if (e.width <= 0 || e.height <= 0) return;
    double xs[4] = {x + e.x_bearing, x + e.x_bearing + e.width, x + e.x_bearing, x + e.x_bearing + e.width};
    double ys[4] = {y + e.y_bearing, y + e.y_bearing, y + e.y_bearing + e.height, y + e.y_bearing + e.height};
    // The four corners go through the current transform, so the box stays right under translation,
    // scaling or rotation; the box kept is their device-space bounds.
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr_, &xs[i], &ys[i]);
    const double left = *std::min_element(xs, xs + 4), right = *std::max_element(xs, xs + 4);
    const double top = *std::min_element(ys, ys + 4), bottom = *std::max_element(ys, ys + 4);
    // Anti-aliasing inks the pixels the outline touches.
    texts_.push_back({static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)), static_cast<int>(std::ceil(right)),
                      static_cast<int>(std::ceil(bottom)), text});
}

namespace {

std::mutex& SpriteTextsLock() {
    static std::mutex lock;
    return lock;
}
std::map<std::string, std::vector<TextBox>>& SpriteTextTable() {
    static std::map<std::string, std::vector<TextBox>> table;
    return table;
}

}  // namespace

// Example: Menu\Icons\Ship.SPR becomes menu/icons/ship.spr, so names differing only in case or
// separator share one entry.
std::string SpriteKey(const std::string& spr) {
    std::string key = spr;
    for (char& ch : key) ch = ch == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return key;
}

void NoteSpriteTexts(const std::string& spr, const Canvas& image) {
    const std::lock_guard<std::mutex> hold(SpriteTextsLock());
    // A later note for the same key replaces the earlier boxes.
    SpriteTextTable()[SpriteKey(spr)] = image.Texts();
}

std::map<std::string, std::vector<TextBox>> SpriteTexts() {
    const std::lock_guard<std::mutex> hold(SpriteTextsLock());
    // Returns a copy made under the lock, so the caller can read it while other threads keep
    // noting.
    return SpriteTextTable();
}

void Canvas::CentredText(const std::string& text, double x, double y, double size, style::Face face) {
    // Subtracts half the advance; Text then measures the same string again.
    Text(text, x - TextWidth(text, size, face) / 2, y, size, face);
}

std::vector<uint32_t> Canvas::Pixels() const {
    // Flushing makes all pending drawing visible in the data before it is read.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint32_t> out(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        // Rows are stride bytes apart, which can exceed width times four; each native-order word
        // holds alpha in its top byte.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Cairo stores colour premultiplied by alpha, and dividing by alpha with rounding
            // restores it; transparent and opaque pixels need no change. Example: a=128, stored
            // r=64 gives (64*255+64)/128 = 128.
            if (a != 0 && a != 255) {
                r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
            }
            out[static_cast<size_t>(y) * width_ + x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return out;
}

std::string DitheredBmp24(int width, int height, const std::vector<uint32_t>& argb) {
    // 4x4 ordered dither: the screen keeps 5 bits of red and blue and 6 of green.
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Maps v in 0..255 to one of levels+1 steps and back to 0..255. Example with 5 bits (levels
    // 31), v=100, threshold 8: 49600+2040 = 51640, divided by 4080 is 12, and (12*255+15)/31 = 99.
    auto quantise = [](int v, int bits, int threshold) {
        const int levels = (1 << bits) - 1;
        const int scaled = v * levels * 16 + threshold * 255;  // v / 255 * levels, plus the dither step
        const int q = std::min(levels, scaled / (255 * 16));
        return (q * 255 + levels / 2) / levels;
    };
    bmpwriter::Image im;
    im.width = width;
    im.height = height;
    im.pixels.resize(argb.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * width + x];
            const uint32_t a = p >> 24;
            // Over black.
            const int r = static_cast<int>(((p >> 16) & 0xFF) * a / 255);
            const int g = static_cast<int>(((p >> 8) & 0xFF) * a / 255);
            const int b = static_cast<int>((p & 0xFF) * a / 255);
            // A threshold of 0..15 from the pixel's position, shared by all three channels.
            const int t = kBayer[y & 3][x & 3];
            im.pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint32_t>(quantise(r, 5, t) << 16 | quantise(g, 6, t) << 8 | quantise(b, 5, t));
        }
    return bmpwriter::Write(im);
}

std::string Canvas::Bmp24() const { return DitheredBmp24(width_, height_, Pixels()); }

// Keeps alpha and exact colours, with no dither.
std::string Canvas::Bmp32() const {
    bmpwriter::Image im;
    im.width = width_;
    im.height = height_;
    im.bitCount = 32;
    im.pixels = Pixels();
    return bmpwriter::Write(im);
}

}  // namespace data
