// A Cairo drawing surface for one image of the set, and its conversion into the files the game
// reads. Text is set in DejaVu through FreeType with fixed options, so every machine with the
// same packages draws the same pixels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/data/style.h"

namespace data {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Fill(style::Colour c, double alpha = 1.0);
    void SetColour(style::Colour c, double alpha = 1.0);
    void RoundedRect(double x, double y, double w, double h, double r);
    // Text with its left end of the baseline at (x, y); returns its advance.
    double Text(const std::string& text, double x, double y, double size, style::Face face);
    double TextWidth(const std::string& text, double size, style::Face face);
    // Centred on x.
    void CentredText(const std::string& text, double x, double y, double size, style::Face face);

    // Pixels as 0xAARRGGBB, not premultiplied, rows from the top.
    std::vector<uint32_t> Pixels() const;
    // A 24-bit BMP of the picture over black, dithered to the 16-bit colours of the screen.
    std::string Bmp24() const;
    // A 32-bit BMP with its alpha.
    std::string Bmp32() const;

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The font face for Cairo (owned by a process-wide table).
cairo_font_face_t* DejaVuFace(style::Face face);
// The TrueType file of a face.
std::string DejaVuPath(style::Face face);

// 0xAARRGGBB pixels dithered to what RGB565 can show, written as a 24-bit BMP.
std::string DitheredBmp24(int width, int height, const std::vector<uint32_t>& argb);

}  // namespace data
