// A Cairo drawing surface for one image of the set, and its conversion into the files the game
// reads. Text is set in DejaVu through FreeType with fixed options, so every machine with the
// same packages draws the same pixels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/data/style.h"

namespace data {

// The inked box of a text set into an image, in the image's pixels.
struct TextBox {
    int x0, y0, x1, y1;  // x1, y1 past the last pixel
    std::string text;
};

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
    // Notes a text set with the current font with its baseline's left end at (x, y).
    void NoteText(const std::string& text, double x, double y);
    // The texts set into the image so far, with their boxes.
    const std::vector<TextBox>& Texts() const { return texts_; }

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
    std::vector<TextBox> texts_;
};

// The texts each sprite of the set has in its image, by the sprite's file name (lower case, '/'
// separated): what the checks of the pages' layout read, as nothing in the files says it.
void NoteSpriteTexts(const std::string& spr, const Canvas& image);
std::map<std::string, std::vector<TextBox>> SpriteTexts();
std::string SpriteKey(const std::string& spr);

// The font face for Cairo (owned by a process-wide table).
cairo_font_face_t* DejaVuFace(style::Face face);
// The TrueType file of a face.
std::string DejaVuPath(style::Face face);

// 0xAARRGGBB pixels dithered to what RGB565 can show, written as a 24-bit BMP.
std::string DitheredBmp24(int width, int height, const std::vector<uint32_t>& argb);

}  // namespace data
