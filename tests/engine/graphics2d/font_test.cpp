#include "engine/graphics2d/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics2d/bitmap.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_data.h"
#include "device/globals.h"
#include "tests/engine/core/file_test_support.h"
#include "tests/support/engine_globals.h"
#include "tools/writers/bmp_writer.h"

namespace {

namespace headless = host::headless;
using file_test::WriteProgramFile;

constexpr uint32_t kKey24 = 0xFF00FF;

struct GlyphSpec {
    int32_t width;
    uint32_t colour;  // 0xRRGGBB, or 0xAARRGGBB for a 32-bit strip
};

// A strip 4 rows high: row 0 is key colour, rows 1 to 3 are the glyph's colour; every glyph is
// followed by a key-colour separator column.
std::string Strip(const std::vector<GlyphSpec>& glyphs, int bitCount = 24) {
    int32_t width = 0;
    for (const GlyphSpec& g : glyphs) width += g.width + 1;
    bmpwriter::Image im;
    im.width = width;
    im.height = 4;
    im.bitCount = bitCount;
    im.pixels.assign(static_cast<size_t>(width) * 4, kKey24);
    int32_t x = 0;
    for (const GlyphSpec& g : glyphs) {
        for (int32_t c = 0; c < g.width; ++c)
            for (int32_t y = 1; y < 4; ++y) im.pixels[static_cast<size_t>(y) * width + x + c] = g.colour;
        x += g.width + 1;
    }
    return bmpwriter::Write(im);
}

void WriteFont(const std::string& name, const std::string& chars, const std::string& extra = "Mode = MAGENTA\nCharDist = 1\n",
               const std::string& strip = "test") {
    WriteProgramFile("fonts/" + name + ".txt", chars);
    WriteProgramFile("fonts/" + name + ".fnt",
                     "Chars = \"fonts/" + name + ".txt\"\nSprite = \"fonts/" + strip + ".spr\"\n" + extra);
}

// One character per pixel: the glyph a colour belongs to, '.' magenta, 'W' white, 'k' black.
std::string Row(const Bitmap* b, int32_t y) {
    std::string s;
    for (int32_t x = 0; x < b->width; ++x) {
        switch (b->pixels[static_cast<size_t>(y) * b->width + x]) {
            case 0xF800: s += 'A'; break;
            case 0x07E0: s += 'B'; break;
            case 0x001F: s += 'e'; break;
            case 0xFFE0: s += 'E'; break;
            case 0xF81F: s += '.'; break;
            case 0xFFFF: s += 'W'; break;
            case 0x0000: s += 'k'; break;
            default: s += '?'; break;
        }
    }
    return s;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        // A: 3 columns red, B: 4 green, e: 2 blue, byte 0xE9: 2 yellow.
        WriteProgramFile("fonts/test.bmp", Strip({{3, 0xFF0000}, {4, 0x00FF00}, {2, 0x0000FF}, {2, 0xFFFF00}}));
        WriteProgramFile("fonts/test.spr", "bmp = \"fonts/test.bmp\"\nDefFlags = TRANS_COLOR\n");
        WriteFont("test", "ABe\xE9");
        TheFileSystem = new FileSystem;
        TheBitmapCache = new BitmapCache(TheFileSystem);
        TheSpriteDataCache = new SpriteDataCache(TheFileSystem, TheBitmapCache);
    }
    void TearDown() override {
        delete sprite_;
        font_.Unload();
        testing_support::DestroyEngineGlobals();
        AppSuspended = 0;
    }

    // Renders with the test font and keeps the sprite until the next render.
    const Bitmap* Render(const char16_t* text, int32_t wrap = 1000, int32_t alignment = 0, int32_t outline = 0,
                         int32_t useColour = 0, uint32_t colour = 0, int32_t spacing = -1) {
        delete sprite_;
        sprite_ = font_.RenderText(text, wrap, useColour, colour, outline, alignment, spacing);
        return sprite_->GetBitmap();
    }
    // Rows of glyph ink, one per line of height 4.
    std::vector<std::string> InkRows(const Bitmap* b, int32_t lines, int32_t top = 1, int32_t lineHeight = 4) {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < lines; ++i) rows.push_back(Row(b, top + i * lineHeight));
        return rows;
    }
    template <class Fn>
    std::u16string Fatal(Fn fn) {
        int code = -1;
        try {
            fn();
        } catch (const headless::ProcessExit& e) {
            code = e.code;
        }
        AppSuspended = 0;
        EXPECT_EQ(code, 0);
        return headless::Boxes().empty() ? u"" : headless::Boxes().back().text;
    }

    Font font_;
    Sprite* sprite_ = nullptr;
};

TEST_F(FontTest, LoadReadsTheDescriptionAndCutsTheStrip) {
    ASSERT_EQ(font_.Load(u"test", 0), 1);
    EXPECT_EQ(font_.mode, Font::kMagenta);
    EXPECT_EQ(font_.charDistance, 1);
    EXPECT_EQ(font_.doColour, 0);
    EXPECT_EQ(font_.keyColour, 0xF81F);
    EXPECT_EQ(font_.GlyphHeight(), 4);
    EXPECT_EQ(font_.glyphs['A'], 0u << 16 | 3);
    EXPECT_EQ(font_.glyphs['B'], 4u << 16 | 8);
    EXPECT_EQ(font_.glyphs['e'], 9u << 16 | 11);
    EXPECT_EQ(font_.glyphs[0xE9], 12u << 16 | 14);
    EXPECT_EQ(font_.glyphs[' '], font_.glyphs['e']);  // the space is as wide as the 'e'
    EXPECT_EQ(font_.glyphs['X'], 0u);
    EXPECT_EQ(font_.GlyphWidth(u'B'), 4);
    EXPECT_EQ(font_.GlyphWidth(u'\x0142'), 4);  // found by the low byte
}

TEST_F(FontTest, SpaceWidthComesFromTheLastEOrOneElseTheFirstA) {
    struct Case {
        std::string chars;
        char widthOf;
    } cases[] = {{"AB", 'A'}, {"BA", 'A'}, {"Ae", 'e'}, {"1A", '1'}, {"A ", ' '}, {"e1", '1'}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "case" + std::to_string(n++);
        WriteFont(name, c.chars, "");
        Font font;
        EXPECT_EQ(font.Load(file_test::Wide(name).c_str(), 0), 1) << c.chars;
        EXPECT_EQ(font.glyphs[' '], font.glyphs[static_cast<unsigned char>(c.widthOf)]) << c.chars;
    }
}

TEST_F(FontTest, MoreCharactersThanGlyphsIsNoError) {
    WriteFont("long", "ABe\xE9XY");
    Font font;
    EXPECT_EQ(font.Load(u"long", 0), 0);
    EXPECT_EQ(font.glyphs['X'], 0u);
    EXPECT_EQ(font.glyphs[0xE9], 12u << 16 | 14);
    // A strip narrower than two pixels has no glyphs at all.
    WriteProgramFile("fonts/thin.bmp", bmpwriter::Rgb24(1, 4, std::vector<uint32_t>(4, kKey24)));
    WriteProgramFile("fonts/thin.spr", "bmp = \"fonts/thin.bmp\"\n");
    WriteFont("thin", "A", "", "thin");
    EXPECT_EQ(font.Load(u"thin", 0), 0);
    EXPECT_EQ(font.glyphs['A'], 0u);
}

TEST_F(FontTest, MissingFilesEndTheProgramNamingTheFile) {
    auto names = [](const std::u16string& box, const std::u16string& file) {
        return box.find(file) != std::u16string::npos;
    };
    Font font;
    EXPECT_TRUE(names(Fatal([&] { font.Load(u"none", 0); }), u"fonts/none.fnt"));
    WriteProgramFile("fonts/nochars.fnt", "Sprite = \"fonts/test.spr\"\n");
    EXPECT_TRUE(names(Fatal([&] { font.Load(u"nochars", 0); }), u"fonts/nochars.fnt"));
    WriteProgramFile("fonts/lost.fnt", "Chars = \"fonts/lost.txt\"\nSprite = \"fonts/test.spr\"\n");
    EXPECT_TRUE(names(Fatal([&] { font.Load(u"lost", 0); }), u"fonts/lost.txt"));
    WriteFont("nostrip", "A", "", "nostrip");
    EXPECT_TRUE(names(Fatal([&] { font.Load(u"nostrip", 0); }), u"nostrip.spr"));
}

TEST_F(FontTest, LayoutAndPlacement) {
    ASSERT_EQ(font_.Load(u"test", 0), 1);
    struct Case {
        const char16_t* text;
        int32_t wrap, alignment, charDistance;
        int32_t width, height;  // of the bitmap
        std::vector<std::string> rows;  // glyph row 1 of every line
    } cases[] = {
        {u"AB", 1000, 0, 1, 10, 4, {"AAA.BBBB.."}},
        {u"", 1000, 0, 1, 2, 4, {".."}},
        // A character without glyph advances by the distance alone, or not at all when negative.
        {u"AXA", 1000, 0, 1, 10, 4, {"AAA..AAA.."}},
        {u"AXA", 1000, 0, -1, 7, 4, {"AAAAA.."}},
        // The word that crosses the width moves to the next line.
        {u"AA AA", 12, 0, 1, 9, 8, {"AAA.AAA..", "AAA.AAA.."}},
        // A word longer than the line breaks inside.
        {u"AAAA", 10, 0, 1, 10, 8, {"AAA.AAA...", "AAA.AAA..."}},
        // Narrower than a glyph: every character on its own line (after an empty first one).
        {u"AB", 2, 0, 1, 7, 12, {".......", "AAA....", "BBBB..."}},
        {u"A\nAAA", 1000, Font::kAlignCentre, 1, 13, 8, {"....AAA......", "AAA.AAA.AAA.."}},
        {u"A\rAAA", 1000, Font::kAlignCentre, 1, 13, 8, {"....AAA......", "AAA.AAA.AAA.."}},
        // Width 31 with 4 spaces on a 41-pixel line: 250 hundredths a space, so 2, 3, 2, 3.
        {u"A A A A A\rA", 41, Font::kAlignJustify, 1, 44, 8,
         {"AAA......AAA.......AAA......AAA.......AAA...", "AAA........................................."}},
        // A line feed ends a line that is not spread out.
        {u"A A A A A\nA", 41, Font::kAlignJustify, 1, 44, 8,
         {"AAA....AAA....AAA....AAA....AAA.............", "AAA........................................."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).c_str());
        font_.charDistance = c.charDistance;
        const Bitmap* b = Render(c.text, c.wrap, c.alignment);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->width, c.width);
        EXPECT_EQ(b->height, c.height);
        EXPECT_EQ(InkRows(b, static_cast<int32_t>(c.rows.size())), c.rows);
        EXPECT_EQ(Row(b, 0), std::string(static_cast<size_t>(b->width), '.'));
    }
}

TEST_F(FontTest, LineSpacingAndLinesBeyondAnyTable) {
    ASSERT_EQ(font_.Load(u"test", 0), 1);
    const Bitmap* b = Render(u"A\nA", 1000, 0, 0, 0, 0, 2);
    EXPECT_EQ(b->height, 12);
    EXPECT_EQ(Row(b, 7), "AAA..");

    std::u16string many;
    for (int i = 0; i < 300; ++i) many += u"A\n";
    many += u"B";
    b = Render(many.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->height, 301 * 4);
    EXPECT_EQ(Row(b, 299 * 4 + 1), "AAA...");
    EXPECT_EQ(Row(b, 300 * 4 + 1), "BBBB..");
}

TEST_F(FontTest, GlyphWritesStayInsideTheBitmap) {
    ASSERT_EQ(font_.Load(u"test", 0), 1);
    // Lines one pixel high: the glyphs reach far below the bitmap.
    const Bitmap* b = Render(u"AB\nAB\nAB", 1000, Font::kAlignCentre, Font::kOutlineWhite, 0, 0, -3);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->height, 3 + 4);
    // No line height at all: an empty sprite.
    b = Render(u"AB", 1000, 0, 0, 0, 0, -4);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(sprite_->width, 0);
    // Centred lines of a wrapped long word reach beyond what the layout counted.
    for (int32_t wrap = 1; wrap < 30; ++wrap) {
        b = Render(u"ABABABBBBAAeAB ABBA AAAAAAAAAAAAAAA e", wrap, Font::kAlignCentre, Font::kOutlineBlack);
        ASSERT_NE(b, nullptr);
        b = Render(u"ABABABBBBAAeAB ABBA AAAAAAAAAAAAAAA e", wrap, Font::kAlignJustify, 0);
        ASSERT_NE(b, nullptr);
    }
}

// A font that claims a character distance of millions: each character takes a line of its own,
// as with any distance wider than the line, and the text costs no more than those lines.
TEST_F(FontTest, ACharacterDistanceBeyondTheLineCostsOnlyTheLine) {
    WriteFont("far", "ABe", "Mode = MAGENTA\nCharDist = 2000000\n");
    ASSERT_EQ(font_.Load(u"far", 0), 1);
    ASSERT_EQ(font_.charDistance, 2000000);
    const Bitmap* b = Render(u"AB A", 10);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 16);
    EXPECT_EQ(b->height, 12);
    EXPECT_EQ(InkRows(b, 3), (std::vector<std::string>{"AAA.............", "BBBB............", "AAA............."}));

    std::u16string longText;
    for (int i = 0; i < 40; ++i) longText += u"AB e";
    for (int32_t wrap : {0, 10, 210, 1000})
        for (int32_t alignment : {Font::kAlignLeft, Font::kAlignCentre, Font::kAlignJustify})
            for (int32_t outline : {Font::kOutlineNone, Font::kOutlineWhite}) {
                SCOPED_TRACE(testing::Message() << "wrap " << wrap << " alignment " << alignment << " outline " << outline);
                b = Render(longText.c_str(), wrap, alignment, outline);
                ASSERT_NE(b, nullptr);
                // The line's width, the widest glyph, the outline's margins and the spare columns.
                EXPECT_LE(b->width, wrap + 4 + 4 + 3);
                EXPECT_LE(b->height, 161 * 4 + 4);
            }
}

TEST_F(FontTest, InPlaceKeepsTheLineBreaksInTheCallersText) {
    ASSERT_EQ(font_.Load(u"test", 0), 1);
    char16_t copy[] = u"AA AA";
    delete font_.RenderText(copy, 12, 0, 0, 0, 0, -1, 0);
    EXPECT_EQ(copy[2], u' ');
    char16_t text[] = u"AA AA";
    Sprite* first = font_.RenderText(text, 12, 0, 0, 0, 0, -1, 1);
    EXPECT_EQ(text[2], u'\r');
    Sprite* again = font_.RenderText(text, 12, 0, 0, 0, 0, -1, 1);
    ASSERT_NE(first->GetBitmap(), nullptr);
    EXPECT_EQ(again->GetBitmap()->height, first->GetBitmap()->height);
    delete first;
    delete again;

    char narrow[] = "AA AA";
    delete font_.RenderTextA(narrow, 12, 0, 0, 0, 0, -1, 1);
    EXPECT_STREQ(narrow, "AA\rAA");
}

TEST_F(FontTest, NarrowTextFindsGlyphsByByteValue) {
    ASSERT_EQ(font_.Load(u"test", 0), 1);
    delete sprite_;
    sprite_ = font_.RenderTextA("\xE9" "A\xC1", 1000, 0, 0, 0, 0, -1);
    ASSERT_NE(sprite_->GetBitmap(), nullptr);
    // 0xC1 (sign-extended to 0xFFC1) has no glyph: it only widens the text by the distance.
    EXPECT_EQ(Row(sprite_->GetBitmap(), 1), "EE.AAA...");
    EXPECT_EQ(sprite_->flags, SpriteFlags::TRANS_COLOR);  // the strip's flags
}

TEST_F(FontTest, Colours) {
    ASSERT_EQ(font_.Load(u"test", 0), 1);
    EXPECT_EQ(Row(Render(u"B", 1000, 0, 0, 1, 255), 1), "AAAA..");  // red in the low byte
    EXPECT_EQ(Row(Render(u"B", 1000, 0, 0, 0, 255), 1), "BBBB..");  // not asked for
    font_.doColour = 1;
    font_.colour = 0x001F;  // the font's own colour wins
    EXPECT_EQ(Row(Render(u"B", 1000, 0, 0, 1, 255), 1), "eeee..");
    EXPECT_EQ(ColourRefToRgb565(0x00FF00), 0x07E0);
    EXPECT_EQ(ContrastColour(0xFFFFFF), 0x18E3);
    EXPECT_EQ(ContrastColour(0x000000), 0xE71C);
    // Lightness 52 is bright, 51 is dark: grey 52 and 51.
    EXPECT_EQ(ContrastColour(0x343434), (52 >> 6) << 11 | (52 >> 5) << 5 | (52 >> 6));
    EXPECT_EQ(ContrastColour(0x333333), (28 + (51 >> 6)) << 11 | (56 + (51 >> 5)) << 5 | (28 + (51 >> 6)));
}

TEST_F(FontTest, OutlineShowsOnMagentaOnly) {
    ASSERT_EQ(font_.Load(u"test", 0), 1);
    const Bitmap* b = Render(u"A", 1000, 0, Font::kOutlineWhite);
    // Laid out from 2 - 1: 5 wide, then 4 for the outline and the 2 every text gets.
    ASSERT_EQ(b->width, 11);
    ASSERT_EQ(b->height, 8);
    const std::vector<std::string> want = {"...........", "WWWWWWW....", "WWWWWWW....", "WWAAAWW....",
                                           "WWAAAWW....", "WWAAAWW....", "WWWWWWW....", "WWWWWWW...."};
    for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(Row(b, y), want[static_cast<size_t>(y)]) << y;

    b = Render(u"A", 1000, 0, Font::kOutlineContrast, 1, 0xFFFFFF);
    EXPECT_EQ(b->pixels[1 * 11 + 0], 0x18E3);
    EXPECT_EQ(Row(b, 3), "??WWW??....");
    b = Render(u"A", 1000, 0, Font::kOutlineContrast, 0, 0xFFFFFF);  // no colour: black
    EXPECT_EQ(Row(b, 3), "kkAAAkk....");

    font_.mode = Font::kLights;
    b = Render(u"A", 1000, 0, Font::kOutlineWhite);
    EXPECT_EQ(Row(b, 1), "kkkkkkkkkkk");
    EXPECT_EQ(Row(b, 3), "kkAAAkkkkkk");
}

TEST_F(FontTest, AlphaModeCopiesTheStripsAlpha) {
    WriteProgramFile("fonts/alpha.bmp", Strip({{3, 0x80FF0000}}, 32));
    WriteProgramFile("fonts/alpha.spr", "bmp = \"fonts/alpha.bmp\"\nDefFlags = ALPHA_PIXEL\n");
    WriteFont("alpha", "A", "Mode = ALPHA\n", "alpha");
    Font font;
    ASSERT_EQ(font.Load(u"alpha", 0), 1);
    Sprite* s = font.RenderText(u"AA", 1000, 0, 0, 0, 0, -1);
    const Bitmap* b = s->GetBitmap();
    ASSERT_NE(b->alpha, nullptr);
    EXPECT_EQ(b->pixels[0], font.keyColour);  // the background is the key colour
    EXPECT_EQ(b->alpha[1 * b->width + 0], 16);  // 0x80 >> 3
    EXPECT_EQ(b->alpha[1 * b->width + 3], 16);  // no distance: the second glyph follows at once
    EXPECT_EQ(b->alpha[0], 0);
    EXPECT_EQ(b->alpha[1 * b->width + 6], 0);
    delete s;

    // A strip without alpha gives its ink full opacity.
    ASSERT_EQ(font_.Load(u"test", 0), 1);
    font_.mode = Font::kAlpha;
    const Bitmap* plain = Render(u"A");
    ASSERT_NE(plain->alpha, nullptr);
    EXPECT_EQ(plain->alpha[1 * plain->width + 1], 32);
    EXPECT_EQ(plain->alpha[1 * plain->width + 3], 0);
}

}  // namespace
