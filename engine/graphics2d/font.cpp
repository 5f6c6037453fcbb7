/*
 * Loads a font description, its characters file and its glyph strip, then scans the strip's
 * columns to give each listed character a column range in the glyph table; it also converts
 * 0x00BBGGRR colours to RGB565. Load reads the description's entries and hands the strip name and
 * character bytes to BuildGlyphTable. Both start with Unload, so a font can be reloaded and the
 * destructor frees whatever strip is left.
 */
#include "engine/graphics2d/font.h"

#include <string>

#include "engine/core/file_system.h"
#include "engine/core/ini_file.h"
#include "engine/core/paths.h"
#include "engine/graphics2d/sprite_data.h"

namespace {
constexpr unsigned char kSpace = ' ';
}  // namespace

Font::~Font() { Unload(); }

void Font::Unload() {
    delete glyphSprite;
    glyphSprite = nullptr;
}

int32_t Font::GlyphHeight() const {
    const Bitmap* image = glyphSprite ? glyphSprite->GetBitmap() : nullptr;
    if (!image || !image->pixels || image->width <= 0) return 0;
    // A frame height beyond the image only has the image's rows.
    const int32_t rowsLeft = image->height - glyphSprite->frameOffset / image->width;
    const int32_t h = glyphSprite->height;
    // The result is clamped to 0..rowsLeft, so a negative frame height or an offset past the image
    // gives 0.
    return h < rowsLeft ? (h > 0 ? h : 0) : (rowsLeft > 0 ? rowsLeft : 0);
}

int32_t Font::Load(const char16_t* name, uint32_t spriteFlags) {
    Unload();
    IniFile document;
    document.AddKeyword("NORMAL", kNormal);
    document.AddKeyword("LIGHTS", kLights);
    document.AddKeyword("MAGENTA", kMagenta);
    document.AddKeyword("ALPHA", kAlpha);
    const std::u16string path = u"fonts/" + std::u16string(name ? name : u"") + u".fnt";
    if (!document.Load(path.c_str())) FatalFileError(path.c_str());

    const std::u16string charsName = document.GetWString(u"", "Chars");
    if (charsName.empty()) FatalFileError(path.c_str());
    uint8_t* characters = nullptr;
    uint32_t size = 0;
    if (!TheFileSystem || TheFileSystem->LoadFile(charsName.c_str(), &characters, &size) != 0)
        FatalFileError(charsName.c_str());

    mode = document.GetInt(0, "Mode");
    doColour = document.GetInt(0, "DoColor");
    colour = static_cast<uint32_t>(document.GetInt(0, "Color"));
    charDistance = document.GetInt(0, "CharDist");
    const std::u16string spriteName = document.GetWString(u"", "Sprite");

    // The characters buffer is released right after the table is built, so BuildGlyphTable must
    // not keep the pointer.
    const int32_t result = BuildGlyphTable(spriteName.c_str(), reinterpret_cast<const char*>(characters), spriteFlags);
    MemoryManager::Free(characters);
    return result;
}

int32_t Font::BuildGlyphTable(const char16_t* spriteName, const char* characters, uint32_t spriteFlags) {
    Unload();
    glyphSprite = new Sprite();
    glyphSprite->LoadW(spriteName, true, (spriteFlags & SpriteDataCache::kSeparateCopy) != 0);
    for (uint32_t& g : glyphs) g = 0;

    const Bitmap* image = glyphSprite->GetBitmap();
    // A run-length strip has no pixels to look at: no glyphs.
    if (!image || !image->pixels) return 0;
    // The top-left pixel defines the key colour, and column 0 is never scanned because the loop
    // starts at 1.
    keyColour = image->pixels[0];
    const int32_t width = image->width;
    if (width < 2) return 0;
    const int32_t rows = GlyphHeight();
    const uint16_t* frame = image->pixels + glyphSprite->frameOffset;

    const unsigned char* next = reinterpret_cast<const unsigned char*>(characters ? characters : "");
    bool inkSeen = false;
    bool previousWasSeparator = false;
    int32_t previousSeparator = -1;
    for (int32_t x = 1; x < width; ++x) {
        bool separator = true;
        // A column is a separator only when every glyph row in it holds the key colour.
        for (int32_t r = 0; r < rows && separator; ++r) separator = frame[static_cast<size_t>(r) * width + x] == keyColour;
        if (!separator) {
            inkSeen = true;
            previousWasSeparator = false;
            continue;
        }
        // A glyph closes at the first separator after ink. With separators at 4 and 9 and ink in
        // 5..8, the entry is 5 << 16 | 9, a width of 4. Runs of separators and the columns before
        // the first ink assign nothing.
        if (inkSeen && !previousWasSeparator && *next) {
            const unsigned char c = *next++;
            const uint32_t entry = static_cast<uint32_t>(previousSeparator + 1) << 16 | static_cast<uint32_t>(x);
            // The space is as wide as the last 'e' or '1', else the first 'A', unless listed itself.
            if (c == 'e' || c == '1' || (c == 'A' && glyphs[kSpace] == 0)) glyphs[kSpace] = entry;
            glyphs[c] = entry;
        }
        // The result is 1 as soon as every listed character has a glyph, even if strip columns
        // remain.
        if (!*next) return 1;
        previousSeparator = x;
        previousWasSeparator = true;
    }
    return 0;
}

uint16_t ColourRefToRgb565(uint32_t c) {
    const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    // The top bits of each channel are kept; for example, pure red 0x0000FF gives 31 << 11 =
    // 0xF800.
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

uint16_t ContrastColour(uint32_t c) {
    const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    const uint32_t lightness = (5 * r + 10 * g + 4 * b) / 19;
    // After masking, this test holds from a lightness of 52 up (5200 masks to 5120, while 5100
    // masks to 4864). A bright colour keeps only its top bits and becomes dark: white gives 3 <<
    // 11 | 7 << 5 | 3.
    if (((lightness * 100) & ~0xFFu) >= 5120) return static_cast<uint16_t>((r >> 6) << 11 | (g >> 5) << 5 | (b >> 6));
    // A dark colour gets large bases added to its top bits, so the outline is light.
    return static_cast<uint16_t>((28 + (r >> 6)) << 11 | (56 + (g >> 5)) << 5 | (28 + (b >> 6)));
}
