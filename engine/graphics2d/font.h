// Bitmap fonts. A font description (fonts/<name>.fnt) names a glyph strip, a sprite whose glyphs
// stand side by side separated by empty columns, and a characters file listing which character
// each glyph is. A text is laid out whole (wrapping, line breaks, alignment, outline) and
// rendered once into a new sprite of exactly the needed size.
#pragma once

#include <cstdint>

#include "engine/core/memory_manager.h"
#include "engine/graphics2d/sprite.h"

class Font : public Managed {
public:
    // Fill of a rendered text's bitmap.
    enum : int32_t {
        kNormal = 1,   // the strip's key colour
        kLights = 2,   // black
        kMagenta = 3,  // 0xF81F, the only background an outline shows on
        kAlpha = 4,    // the key colour, with an alpha plane taken from the strip
    };
    enum : int32_t { kOutlineNone = 0, kOutlineBlack = 1, kOutlineWhite = 2, kOutlineContrast = 3 };
    enum : int32_t { kAlignLeft = 0, kAlignCentre = 1, kAlignJustify = 2 };

    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads fonts/<name>.fnt; 1 when every listed character received a glyph. A missing font
    // file, characters file or glyph strip, or an empty Chars entry, ends the program. The
    // sprite flags only choose the strip's cache entry.
    int32_t Load(const char16_t* name, uint32_t spriteFlags);
    void Unload();
    // Loads the strip (required) and gives the characters (bytes up to a zero byte) their glyphs
    // in strip order; 1 when the characters ran out before the strip did.
    int32_t BuildGlyphTable(const char16_t* spriteName, const char* characters, uint32_t spriteFlags);

    // A new sprite holding the text; the caller owns it.
    //   wrapWidth: no glyph ends beyond it; a line breaks at its last space, or inside a word
    //     that is longer than the line;
    //   useColour, colour: draw every glyph pixel in colour, given as 0x00BBGGRR (a font with
    //     its own colour overrides both);
    //   outline: kOutline*, two pixels wide, visible on the magenta background only;
    //   alignment: kAlign*;
    //   lineSpacing: -1 for lines of the glyph height, else added to it;
    //   inPlace: the line breaks the wrapping chooses (spaces turned into character 13) are
    //     written into the caller's text, so the same text lays out alike next time.
    Sprite* RenderText(char16_t* text, int32_t wrapWidth, int32_t useColour, uint32_t colour, int32_t outline,
                       int32_t alignment, int32_t lineSpacing, int32_t inPlace);
    Sprite* RenderText(const char16_t* text, int32_t wrapWidth, int32_t useColour, uint32_t colour, int32_t outline,
                       int32_t alignment, int32_t lineSpacing);
    // Bytes widened with their sign, as the glyph table reads them by their low byte.
    Sprite* RenderTextA(char* text, int32_t wrapWidth, int32_t useColour, uint32_t colour, int32_t outline,
                        int32_t alignment, int32_t lineSpacing, int32_t inPlace);
    Sprite* RenderTextA(const char* text, int32_t wrapWidth, int32_t useColour, uint32_t colour, int32_t outline,
                        int32_t alignment, int32_t lineSpacing);

    // Glyphs are found by the character's low byte.
    int32_t GlyphWidth(char16_t c) const {
        const uint32_t e = glyphs[c & 0xFF];
        return static_cast<int32_t>(e & 0xFFFF) - static_cast<int32_t>(e >> 16);
    }
    // Pixels the pen moves after the character; never negative.
    int32_t Advance(char16_t c) const {
        const int32_t a = GlyphWidth(c) + charDistance;
        return a > 0 ? a : 0;
    }
    // Rows of a glyph (0 without a strip).
    int32_t GlyphHeight() const;

    // First strip column << 16 | the column after the last; 0: no glyph.
    uint32_t glyphs[256] = {};
    int32_t mode = 0;
    uint32_t colour = 0;  // RGB565, used when doColour is set
    uint16_t keyColour = 0;
    int32_t doColour = 0;
    Sprite* glyphSprite = nullptr;
    int32_t charDistance = 0;
};

// 0x00BBGGRR to RGB565.
uint16_t ColourRefToRgb565(uint32_t colour);
// The outline colour that stands out against a text colour (0x00BBGGRR): dark for a bright
// colour, light for a dark one.
uint16_t ContrastColour(uint32_t colour);
