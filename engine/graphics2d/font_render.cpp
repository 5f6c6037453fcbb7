// Text layout and rendering of a Font into a new sprite.
#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/graphics2d/bitmap.h"
#include "engine/graphics2d/font.h"

namespace {

struct LineRecord {
    int64_t width;
    int32_t spaces;  // spaces a justified line spreads its remaining width over
};

// Any number of lines: grows like the other lists of the engine.
class LineTable {
public:
    LineTable() = default;
    ~LineTable() { MemoryManager::Free(data_); }
    LineTable(const LineTable&) = delete;
    LineTable& operator=(const LineTable&) = delete;

    void Append(int64_t width, int32_t spaces) {
        if (count_ + 1 > capacity_) {
            capacity_ = capacity_ + capacity_ / 4 + 2;
            data_ = static_cast<LineRecord*>(
                MemoryManager::Realloc(data_, capacity_ * static_cast<int32_t>(sizeof(LineRecord))));
        }
        data_[count_++] = LineRecord{width, spaces};
    }
    void Truncate(int32_t count) { count_ = count; }
    int32_t Count() const { return count_; }
    // A line the render pass reaches beyond the layout's count reads as empty.
    LineRecord At(int32_t i) const { return i >= 0 && i < count_ ? data_[i] : LineRecord{0, 0}; }

private:
    LineRecord* data_ = nullptr;
    int32_t count_ = 0;
    int32_t capacity_ = 0;
};

struct Layout {
    LineTable lines;
    int64_t totalHeight = 0;
    int64_t widest = 0;
};

// The pen's move after c. A character distance wider than the line breaks it after every
// character whatever its size, so it counts as the wrap width: the lines and glyphs come out the
// same, and the text's bitmap covers the glyphs, not the distance the font claims.
int64_t LineDistance(const Font& font, int64_t wrap) { return std::min<int64_t>(font.charDistance, std::max<int64_t>(wrap, 0)); }

int64_t PenAdvance(const Font& font, char16_t c, int64_t wrap) {
    return std::max<int64_t>(0, font.GlyphWidth(c) + LineDistance(font, wrap));
}

// Lines are broken so that the running width stays below the wrap width: at the line's last
// space, which becomes a carriage return in the text, or, in a word longer than the line, before
// the character that reaches the width.
void LayOut(const Font& font, char16_t* text, int64_t wrap, int64_t lineHeight, bool outline, Layout& out) {
    const int64_t lineStart = (outline ? 2 : 0) - LineDistance(font, wrap);
    // Where a line begins. A wrap at a space replays the text from the current line's checkpoint:
    // the text before it is unchanged, so replaying from the first character would reach the
    // same state there.
    struct Checkpoint {
        size_t index;
        int64_t x;
        int32_t lines;
        int64_t totalHeight;
        int64_t widest;
    };
    Checkpoint line{0, lineStart, 0, lineHeight, 0};

    size_t i = line.index;
    int64_t x = line.x;
    int32_t spaces = 0;
    bool spaceSeen = false;
    size_t lastSpace = 0;
    out.lines.Truncate(0);
    out.totalHeight = lineHeight;
    out.widest = 0;
    while (text[i] != 0) {
        const char16_t c = text[i];
        if (c == 10 || c == 13) {
            out.lines.Append(x, c == 13 ? spaces : 0);
            out.totalHeight += lineHeight;
            x = lineStart;
            spaces = 0;
            spaceSeen = false;
            line = Checkpoint{++i, x, out.lines.Count(), out.totalHeight, out.widest};
            continue;
        }
        if (c == 32) {
            ++spaces;
            spaceSeen = true;
            lastSpace = i;
        }
        const int64_t advance = PenAdvance(font, c, wrap);
        x += advance;
        if (x >= wrap) {
            out.lines.Append(x - advance, spaces);
            if (spaceSeen) {
                text[lastSpace] = 13;
                i = line.index;
                x = line.x;
                out.lines.Truncate(line.lines);
                out.totalHeight = line.totalHeight;
                out.widest = line.widest;
                spaces = 0;
                spaceSeen = false;
                continue;
            }
            // A word longer than the line: this character begins the next one.
            out.totalHeight += lineHeight;
            x = advance;
            spaces = 0;
            out.widest = std::max(out.widest, x);
            line = Checkpoint{++i, x, out.lines.Count(), out.totalHeight, out.widest};
            continue;
        }
        out.widest = std::max(out.widest, x);
        ++i;
    }
    out.lines.Append(x, 0);
}

uint16_t Background(int32_t mode, uint16_t key) {
    switch (mode) {
        case Font::kNormal:
        case Font::kAlpha:
            return key;
        case Font::kMagenta:
            return kKeyColour;
        default:
            return 0;
    }
}

struct GlyphSource {
    const uint16_t* pixels;  // the strip's current frame
    const uint8_t* alpha;    // or null
    int32_t pitch;           // strip width
    int32_t rows;
    uint16_t key;
};

// Copies the glyph's columns to (x, y); every write is clipped to the bitmap.
void DrawGlyph(const GlyphSource& src, uint32_t entry, Bitmap& dst, int64_t x, int64_t y, bool colouring,
               uint16_t textColour) {
    const int32_t first = static_cast<int32_t>(entry >> 16);
    const int32_t end = static_cast<int32_t>(entry & 0xFFFF);
    for (int32_t r = 0; r < src.rows; ++r) {
        const int64_t dy = y + r;
        if (dy < 0 || dy >= dst.height) continue;
        const size_t srcRow = static_cast<size_t>(r) * static_cast<size_t>(src.pitch);
        const size_t dstRow = static_cast<size_t>(dy) * static_cast<size_t>(dst.width);
        for (int32_t col = first; col < end; ++col) {
            const int64_t dx = x + (col - first);
            if (dx < 0 || dx >= dst.width) continue;
            const uint16_t p = src.pixels[srcRow + static_cast<size_t>(col)];
            const bool ink = p != src.key;
            if (ink) dst.pixels[dstRow + static_cast<size_t>(dx)] = colouring ? textColour : p;
            if (dst.alpha) {
                // A strip without alpha plane lends its ink full opacity.
                dst.alpha[dstRow + static_cast<size_t>(dx)] =
                    src.alpha ? src.alpha[srcRow + static_cast<size_t>(col)] : static_cast<uint8_t>(ink ? 32 : 0);
            }
        }
    }
}

}  // namespace

Sprite* Font::RenderText(const char16_t* text, int32_t wrapWidth, int32_t useColour, uint32_t textColour,
                         int32_t outline, int32_t alignment, int32_t lineSpacing) {
    // Without in place the text is only read.
    return RenderText(const_cast<char16_t*>(text), wrapWidth, useColour, textColour, outline, alignment, lineSpacing,
                      0);
}

Sprite* Font::RenderText(char16_t* text, int32_t wrapWidth, int32_t useColour, uint32_t textColour, int32_t outline,
                         int32_t alignment, int32_t lineSpacing, int32_t inPlace) {
    char16_t* work = inPlace ? text : MemoryManager::WcsDup(text ? text : u"");
    if (!work) work = MemoryManager::WcsDup(u"");

    uint16_t contrast = 0;
    if (outline == kOutlineContrast && useColour) contrast = ContrastColour(textColour);
    uint16_t drawColour = ColourRefToRgb565(textColour);
    if (doColour) {
        useColour = 1;
        drawColour = static_cast<uint16_t>(colour);
    }

    const Bitmap* strip = glyphSprite ? glyphSprite->GetBitmap() : nullptr;
    const int32_t glyphHeight = GlyphHeight();
    if (mode == kMagenta && strip && strip->pixels) keyColour = strip->pixels[0];
    const int64_t lineHeight = lineSpacing == -1 ? glyphHeight : int64_t{glyphHeight} + lineSpacing;
    const int64_t wrap = wrapWidth;
    const bool outlined = outline != 0;
    const bool justified = alignment == kAlignJustify;

    Layout layout;
    LayOut(*this, work, wrap, lineHeight, outlined, layout);

    int64_t width = justified ? std::max(layout.widest, wrap) + 1 : layout.widest;
    int64_t height = layout.totalHeight;
    if (outlined) {
        width += 4;
        height += 4;
    }
    constexpr int64_t kMaxSide = std::numeric_limits<int32_t>::max() / 2;
    Bitmap* image = nullptr;
    if (width + 2 > 0 && width + 2 <= kMaxSide && height > 0 && height <= kMaxSide)
        image = Bitmap::Create(static_cast<int32_t>(width + 2), static_cast<int32_t>(height), mode == kAlpha);

    Sprite* sprite = new Sprite();
    if (image) {
        std::fill_n(image->pixels, static_cast<size_t>(image->width) * static_cast<size_t>(image->height),
                    Background(mode, keyColour));
        if (strip && strip->pixels && glyphHeight > 0) {
            const GlyphSource source{strip->pixels + glyphSprite->frameOffset,
                                     strip->alpha ? strip->alpha + glyphSprite->frameOffset : nullptr, strip->width,
                                     glyphHeight, keyColour};
            const int64_t margin = outlined ? 2 : 0;
            auto lineStartX = [&](int32_t line) {
                return (alignment == kAlignCentre ? (width - layout.lines.At(line).width) / 2 : 0) + margin;
            };
            int32_t line = 0;
            int64_t x = lineStartX(0);
            int64_t y = margin;
            int64_t remainder = 0;  // hundredths of a pixel a justified line still owes
            for (const char16_t* p = work; *p; ++p) {
                const char16_t c = *p;
                if (c == 10 || c == 13) {
                    y += lineHeight;
                    x = lineStartX(++line);
                    remainder = 0;
                    continue;
                }
                if (x + GlyphWidth(c) > wrap) {
                    y += lineHeight;
                    x = lineStartX(++line);
                }
                if (c == 32) {
                    const LineRecord record = layout.lines.At(line);
                    // A line already as wide as the wrap width gets nothing to spread.
                    if (justified && record.spaces != 0 && wrap > record.width) {
                        remainder += (wrap - record.width) * 100 / record.spaces;
                        if (remainder > 0) {
                            x += remainder / 100;
                            remainder %= 100;
                        }
                    }
                } else {
                    DrawGlyph(source, glyphs[c & 0xFF], *image, x, y, useColour != 0, drawColour);
                }
                x += PenAdvance(*this, c, wrap);
            }
        }
        const uint16_t outlineColour = outline == kOutlineWhite ? 0xFFFF : outline == kOutlineContrast ? contrast : 0;
        if (outline >= kOutlineBlack && outline <= kOutlineContrast) {
            image->AddOutline(outlineColour);
            image->AddOutline(outlineColour);
        }
        sprite->WrapBitmap(image);
        sprite->flags = glyphSprite ? glyphSprite->flags : 0;
    }
    if (!inPlace) MemoryManager::Free(work);
    return sprite;
}

Sprite* Font::RenderTextA(char* text, int32_t wrapWidth, int32_t useColour, uint32_t textColour, int32_t outline,
                          int32_t alignment, int32_t lineSpacing, int32_t inPlace) {
    const size_t length = text ? std::strlen(text) : 0;
    auto* wide = static_cast<char16_t*>(MemoryManager::Alloc(static_cast<int32_t>((length + 1) * sizeof(char16_t))));
    for (size_t i = 0; i < length; ++i)
        wide[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(text[i])));
    wide[length] = 0;
    Sprite* sprite = RenderText(wide, wrapWidth, useColour, textColour, outline, alignment, lineSpacing, 1);
    if (inPlace) {
        for (size_t i = 0; i <= length; ++i) text[i] = static_cast<char>(wide[i] & 0xFF);
    }
    MemoryManager::Free(wide);
    return sprite;
}

Sprite* Font::RenderTextA(const char* text, int32_t wrapWidth, int32_t useColour, uint32_t textColour,
                          int32_t outline, int32_t alignment, int32_t lineSpacing) {
    return RenderTextA(const_cast<char*>(text), wrapWidth, useColour, textColour, outline, alignment, lineSpacing, 0);
}
