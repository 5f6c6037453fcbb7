// Reads a font through Font::Load: its description, the characters file that description names
// and the glyph strip (a sprite description and its image), then lays out and renders texts of
// every byte with the glyph table built from them, wrapped, outlined and aligned as the input's
// own bytes pick. A description without a Chars entry ends the program in the game; here the
// load is simply over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/graphics2d/font.h"
#include "fuzz/font_fuzz_support.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Every glyph lies inside the strip and ends on a separator column before its last.
void CheckGlyphs(const Font& font) {
    const Bitmap* strip = font.glyphSprite ? font.glyphSprite->GetBitmap() : nullptr;
    for (uint32_t entry : font.glyphs) {
        if (entry == 0) continue;
        const uint32_t start = entry >> 16, end = entry & 0xFFFF;
        Check(strip != nullptr && start < end && static_cast<int64_t>(end) < strip->width);
    }
    Check(font.GlyphHeight() >= 0);
}

void RenderTexts(Font& font, const uint8_t* data, size_t size) {
    std::string every;
    for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
    const std::string texts[] = {every, "Ae1 e1A  A\r\nline\rtwo  words  apart", std::string(300, 'e') + " x"};
    static constexpr int32_t kWraps[] = {0, 1, 37, 210, 1000};
    for (int i = 0; i < 6; ++i) {
        const uint8_t pick = size > 0 ? data[(static_cast<size_t>(i) * 7) % size] : static_cast<uint8_t>(i);
        const std::string& text = texts[pick % 3];
        const int32_t wrap = kWraps[(pick >> 2) % 5];
        const int32_t outline = (pick >> 4) & 3;
        const int32_t alignment = (pick >> 6) % 3;
        const int32_t lineSpacing = (pick & 1) ? -1 : static_cast<int32_t>(pick % 9) - 4;
        Sprite* sprite = font.RenderTextA(text.c_str(), wrap, pick & 2, 0x00FFFFFF * (pick & 1), outline, alignment,
                                          lineSpacing);
        if (!sprite) continue;
        const Bitmap* image = sprite->GetBitmap();
        if (image) Check(image->width >= 0 && image->height >= 0);
        delete sprite;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    font_fuzz::Begin(font_fuzz::Split(data, size));
    {
        Font font;
        bool loaded = true;
        try {
            font.Load(u"fuzz", 0);
        } catch (const font_fuzz::FatalFile&) {
            loaded = false;
        }
        if (loaded) {
            CheckGlyphs(font);
            RenderTexts(font, data, size);
        }
    }
    font_fuzz::End();
    return 0;
}
