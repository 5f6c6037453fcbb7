/*
 * Tests for sprite descriptions and the two caches that hold them. Each fixture test writes image
 * and description files into the headless program folder. It then builds a FileSystem, a
 * BitmapCache over it and a SpriteDataCache over both. Descriptions are loaded through the
 * sprite-data cache or through Sprite, and the tests check the parsed fields, which image-cache
 * entries exist and the reference counts. Fatal file errors are caught as headless::ProcessExit
 * and judged by the text of the last message box.
 */
#include "engine/graphics2d/sprite_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/graphics2d/sprite.h"
#include "device/globals.h"
#include "tests/engine/core/file_test_support.h"
#include "tests/support/engine_globals.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/rle_writer.h"

namespace {

namespace headless = host::headless;
using file_test::WriteProgramFile;
using namespace SpriteFlags;

// Two rows of single codes over a two-entry palette. alphaBytes adds one alpha byte per palette
// entry, the same layout the blitter tests use. The shown tests only call it with false, for
// img/anim.rl.
std::string Rle2x2(bool alphaBytes) {
    rlewriter::Image im;
    im.width = 2;
    im.palette = {0, 0x1234};
    if (alphaBytes) im.alpha = {32, 16};
    im.rows = {{1, 1}, {1, 0}};
    return rlewriter::Write(im);
}

// A one-pixel 32-bit image. b.spr points at it, and there ALPHA_PIXEL is expected to stay in
// DefFlags.
std::string Bmp32() {
    bmpwriter::Image im;
    im.width = 1;
    im.height = 1;
    im.bitCount = 32;
    im.pixels = {0x80FFFFFF};
    return bmpwriter::Write(im);
}

class SpriteDataTest : public ::testing::Test {
protected:
    // The caches are built in dependency order: the sprite-data cache takes the bitmap cache, and
    // both take fs_. broken.bmp holds text rather than an image, for the undecodable-image cases.
    void SetUp() override {
        headless::Reset();
        WriteProgramFile("img/strip.bmp", bmpwriter::Rgb24(2, 8, std::vector<uint32_t>(16, 0xFF00FF)));
        WriteProgramFile("img/alpha.bmp", Bmp32());
        WriteProgramFile("img/anim.rl", Rle2x2(false));
        WriteProgramFile("menu/button.bmp", bmpwriter::Rgb24(1, 1, {0xFFFFFF}));
        WriteProgramFile("broken.bmp", "BX not an image");
        fs_ = new FileSystem;
        TheBitmapCache = new BitmapCache(fs_);
        TheSpriteDataCache = new SpriteDataCache(fs_, TheBitmapCache);
    }
    // The engine globals were built over fs_, so they are destroyed before it is deleted.
    // AppSuspended is cleared as Fatal also does, so the next test starts from zero.
    void TearDown() override {
        testing_support::DestroyEngineGlobals();
        delete fs_;
        AppSuspended = 0;
    }

    // false as the last argument is the not-required load. BitmapCacheFailures shows that it
    // returns null on failure, where true ends the program.
    SpriteData* Get(const char16_t* name, uint32_t flags = 0) { return TheSpriteDataCache->Get(name, flags, false); }

    // Runs fn, which must end in the fatal file error; returns the text of its box.
    template <class Fn>
    std::u16string Fatal(Fn fn) {
        // code starts at -1, so an fn that returns normally fails the check below. Only the fatal
        // exit, with code 0, passes. The result is empty when no box was shown, which makes the
        // caller's find() fail.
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

    FileSystem* fs_ = nullptr;
};

// DefFlags names may be joined by | or by spaces, and DefZoom reads hex, so 0x200 gives 512.
// Stripes acts as the frame height: 4 over the 8-row strip gives FrameCount 2 (8 / 4).
TEST_F(SpriteDataTest, DescriptionKeysAndDefaults) {
    WriteProgramFile("full.spr",
                     "; a full description\n"
                     "bmp = \"img/strip.bmp\"\n"
                     "bmpflags = GRAYSCALE\n"
                     "Stripes = 4\n"
                     "DefFlags = TRANS_COLOR | GRAB_CENTER RZ_ZOOMED\n"
                     "DefAlpha = 20\n"
                     "DefZoom = 0x200\n"
                     "DefRotate = -90\n"
                     "DefPhase = 1\n"
                     "Animation = \"walk\", 0, \"\", \"AB\", \"\"\n"
                     "Animation = \"idle\"\n"
                     "Animation = \"all\", 3, \"A\", \"BA\", \"B\"\n");
    WriteProgramFile("bare.spr", "bmp = \"img/strip.bmp\"\n");
    SpriteData* d = Get(u"full.spr");
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->bitmap, nullptr);
    EXPECT_EQ(d->bitmap->height, 8);
    EXPECT_EQ(d->Stripes, 4);
    EXPECT_EQ(d->FrameCount(), 2);
    EXPECT_EQ(d->DefFlags, TRANS_COLOR | GRAB_CENTER | RZ_ZOOMED);
    EXPECT_EQ(d->DefAlpha, 20);
    EXPECT_EQ(d->DefZoom, 512);
    EXPECT_EQ(d->DefRotate, -90);
    EXPECT_EQ(d->DefPhase, 1);
    // Grey plus colour correction (added for a description that neither lightens nor darkens).
    EXPECT_GE(TheBitmapCache->FindEntry(u"img/strip.bmp", 0x210000), 0);
    EXPECT_EQ(d->bitmap->pixels[0], ConvertPixel(0x10800, 255, 0, 255));

    // An Animation line holds a name, a delay, then intro, loop and outro. Empty strings read as
    // null, and a line with only a name gets delay 1. FindAnimation ignores case and returns -1
    // for an unknown name.
    ASSERT_EQ(d->animations.Count(), 3);
    const SpriteAnimation* walk = d->animations[0];
    EXPECT_STREQ(walk->name, "walk");
    EXPECT_EQ(walk->delay, 0);
    EXPECT_EQ(walk->intro, nullptr);
    EXPECT_STREQ(walk->loop, "AB");
    EXPECT_EQ(walk->outro, nullptr);
    const SpriteAnimation* idle = d->animations[1];
    EXPECT_EQ(idle->delay, 1);
    EXPECT_EQ(idle->loop, nullptr);
    EXPECT_STREQ(d->animations[2]->outro, "B");
    EXPECT_EQ(d->FindAnimation("ALL"), 2);
    EXPECT_EQ(d->FindAnimation("none"), -1);

    // Without keys a description has Stripes 0 (one frame), no flags, DefAlpha 32 and DefZoom
    // 1024.
    SpriteData* bare = Get(u"bare.spr");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->Stripes, 0);
    EXPECT_EQ(bare->FrameCount(), 1);
    EXPECT_EQ(bare->DefFlags, 0u);
    EXPECT_EQ(bare->DefAlpha, 32);
    EXPECT_EQ(bare->DefZoom, 1024);
    EXPECT_EQ(bare->animations.Count(), 0);
    // The same image with other load flags is another image.
    EXPECT_NE(bare->bitmap, d->bitmap);
    EXPECT_GE(TheBitmapCache->FindEntry(u"img/strip.bmp", 0x200000), 0);
}

// The walk stops at the row whose name is null. The count of 36 pins the table size. Names
// separated by | or by spaces both combine into one value.
TEST(SpriteFlagKeywordsTest, EveryNameReadsAsItsValue) {
    // Keywords are found by hash: no name may be shadowed by an earlier one of another value.
    IniFile doc;
    doc.SetKeywordTable(SpriteFlagKeywords());
    int rows = 0;
    for (const IniKeyword* k = SpriteFlagKeywords(); k->name; ++k, ++rows)
        EXPECT_EQ(doc.LookupKeyword(k->name), k->code) << k->name;
    EXPECT_EQ(rows, 36);
    doc.Parse("a = INVISIBLE | GRAB_CENTER FLIPVERT\nb = ALPHA_SEMI|TRANS_COLOR|FLIPVERT\n");
    EXPECT_EQ(static_cast<uint32_t>(doc.GetInt(0, "a")), INVISIBLE | GRAB_CENTER | FLIPVERT);
    EXPECT_EQ(doc.GetInt(0, "b"), 0x34);
}

// DefAlpha is clamped to 0..32, so 40 becomes 32 and -1 becomes 0. A negative Stripes becomes 0,
// which means a single frame.
TEST_F(SpriteDataTest, ValuesKeptWithinTheirRanges) {
    WriteProgramFile("odd.spr", "bmp = \"img/strip.bmp\"\nDefAlpha = 40\nStripes = -3\n");
    WriteProgramFile("dark.spr", "bmp = \"img/strip.bmp\"\nDefAlpha = -1\n");
    SpriteData* odd = Get(u"odd.spr");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->DefAlpha, 32);
    EXPECT_EQ(odd->Stripes, 0);
    EXPECT_EQ(Get(u"dark.spr")->DefAlpha, 0);
}

// A lightening description asks for the image with load flags 0 and a plain one asks with
// 0x200000. The same file is therefore cached twice, giving Count 2.
TEST_F(SpriteDataTest, LightenAndDarkenLoadWithoutColourCorrection) {
    WriteProgramFile("lit.spr", "bmp = \"img/strip.bmp\"\nDefFlags = BLT_LIGHTEN\n");
    WriteProgramFile("plain.spr", "bmp = \"img/strip.bmp\"\n");
    SpriteData* lit = Get(u"lit.spr");
    SpriteData* plain = Get(u"plain.spr");
    ASSERT_TRUE(lit && plain);
    EXPECT_NE(lit->bitmap, plain->bitmap);
    EXPECT_GE(TheBitmapCache->FindEntry(u"img/strip.bmp", 0), 0);
    EXPECT_GE(TheBitmapCache->FindEntry(u"img/strip.bmp", 0x200000), 0);
    EXPECT_EQ(TheBitmapCache->Count(), 2);
}

// The bmp name is resolved against the description's folder. The folder keeps the separator it was
// written with, so the cache key under menu\other.spr is spelled with a backslash.
TEST_F(SpriteDataTest, ImageIsLookedForInTheDescriptionsFolder) {
    WriteProgramFile("menu/button.spr", "bmp = \"button.bmp\"\n");
    SpriteData* d = Get(u"menu/button.spr");
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->bitmap, nullptr);
    EXPECT_GE(TheBitmapCache->FindEntry(u"menu/button.bmp", 0x200000), 0);
    EXPECT_EQ(d->bitmap->pixels[0], 0xFFFF);
    // Backslashes separate folders too.
    WriteProgramFile("menu/other.spr", "bmp = \"button.bmp\"\n");
    EXPECT_NE(Get(u"menu\\other.spr"), nullptr);
    EXPECT_GE(TheBitmapCache->FindEntry(u"menu\\button.bmp", 0x200000), 0);
}

// ALPHA_PIXEL is dropped from DefFlags for the 24-bit strip but kept for the 32-bit image and for
// the run-length file.
TEST_F(SpriteDataTest, AlphaPixelFollowsTheImage) {
    WriteProgramFile("a.spr", "bmp = \"img/strip.bmp\"\nDefFlags = ALPHA_PIXEL | TRANS_COLOR\n");
    WriteProgramFile("b.spr", "bmp = \"img/alpha.bmp\"\nDefFlags = ALPHA_PIXEL\n");
    WriteProgramFile("c.spr", "bmp = \"img/anim.rl\"\nDefFlags = ALPHA_PIXEL\n");
    EXPECT_EQ(Get(u"a.spr")->DefFlags, TRANS_COLOR);
    EXPECT_EQ(Get(u"b.spr")->DefFlags, ALPHA_PIXEL);
    EXPECT_EQ(Get(u"c.spr")->DefFlags, ALPHA_PIXEL);
}

// The first bmp name has no folder, so the message names only nothere.bmp. Inside menu/, the
// folder is prefixed. The last case has no bmp key: its name is empty, so the message ends at
// "menu/". The length 12 is the length of "Stripes = 2\n".
TEST_F(SpriteDataTest, MissingOrUndecodableImagesEndTheProgram) {
    // Described without a folder: the retry asks for the bare name again, now required.
    const char* missing = "bmp = \"nothere.bmp\"\n";
    std::u16string text = Fatal([&] { ReadSpriteDescription(missing, std::strlen(missing), u"x.spr", TheBitmapCache); });
    EXPECT_NE(text.find(u"Failed to open file:\nnothere.bmp"), std::u16string::npos);

    const char* inFolder = "bmp = \"nothere.bmp\"\n";
    text = Fatal([&] { ReadSpriteDescription(inFolder, std::strlen(inFolder), u"menu/x.spr", TheBitmapCache); });
    EXPECT_NE(text.find(u"menu/nothere.bmp"), std::u16string::npos);

    // An image that opens but is no image is as good as missing.
    const char* broken = "bmp = \"broken.bmp\"\n";
    text = Fatal([&] { ReadSpriteDescription(broken, std::strlen(broken), u"x.spr", TheBitmapCache); });
    EXPECT_NE(text.find(u"broken.bmp"), std::u16string::npos);
    EXPECT_EQ(TheBitmapCache->Count(), 0);

    // A description without an image names its folder.
    text = Fatal([&] { ReadSpriteDescription("Stripes = 2\n", 12, u"menu/x.spr", TheBitmapCache); });
    EXPECT_NE(text.find(u"Failed to open file:\nmenu/\n"), std::u16string::npos);
}

// With keepReleased set, a named entry stays cached at count 0 after its last Release. A name
// starting with @ is dropped at once anyway. Lookups ignore case after the first character, so
// kEEP.SPR finds keep.spr.
TEST_F(SpriteDataTest, CacheKeepsNamedEntriesWhenAsked) {
    WriteProgramFile("keep.spr", "bmp = \"img/strip.bmp\"\n");
    WriteProgramFile("@temp.spr", "bmp = \"img/strip.bmp\"\n");
    TheSpriteDataCache->keepReleased = true;
    TheBitmapCache->keepReleased = true;

    SpriteData* keep = Get(u"keep.spr");
    EXPECT_EQ(Get(u"kEEP.SPR"), keep);
    EXPECT_EQ(TheSpriteDataCache->GetRefCount(keep), 2);
    TheSpriteDataCache->Release(keep);
    TheSpriteDataCache->Release(keep);
    EXPECT_EQ(TheSpriteDataCache->FindEntry(u"keep.spr", 0), 0);
    EXPECT_EQ(TheSpriteDataCache->GetRefCount(keep), 0);

    SpriteData* temp = Get(u"@temp.spr");
    ASSERT_NE(temp, nullptr);
    TheSpriteDataCache->Release(temp);
    EXPECT_EQ(TheSpriteDataCache->FindEntry(u"@temp.spr", 0), -1);

    // A separate copy is a description of its own over the same image.
    SpriteData* copy = Get(u"keep.spr", SpriteDataCache::kSeparateCopy);
    EXPECT_NE(copy, keep);
    EXPECT_EQ(copy->bitmap, keep->bitmap);
    EXPECT_EQ(TheBitmapCache->GetRefCount(keep->bitmap), 2);

    // A description the cache does not hold goes at once.
    auto* loose = new SpriteData;
    TheSpriteDataCache->Release(loose);
}

// Ship.bmp and SHIP.BMP share a first letter and hit one entry, while ship.bmp gets its own. Other
// load flags (0x100) make a third entry.
TEST_F(SpriteDataTest, FirstCharacterOfCachedNamesIsComparedExactly) {
    WriteProgramFile("Ship.bmp", bmpwriter::Rgb24(1, 1, {0}));
    Bitmap* a = TheBitmapCache->Get(u"Ship.bmp", 0, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TheBitmapCache->Get(u"SHIP.BMP", 0, false), a);
    EXPECT_EQ(TheBitmapCache->GetRefCount(a), 2);
    // The file opens under either spelling, but the cache tells the first letters apart.
    Bitmap* b = TheBitmapCache->Get(u"ship.bmp", 0, false);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_NE(TheBitmapCache->Get(u"Ship.bmp", 0x100, false), a);
    EXPECT_EQ(TheBitmapCache->Count(), 3);
}

// Failed loads leave nothing cached. The same calls with required true end the program, naming the
// file.
TEST_F(SpriteDataTest, BitmapCacheFailures) {
    EXPECT_EQ(TheBitmapCache->Get(u"missing.bmp", 0, false), nullptr);
    EXPECT_EQ(TheBitmapCache->Get(u"broken.bmp", 0, false), nullptr);
    EXPECT_EQ(TheBitmapCache->Count(), 0);
    EXPECT_NE(Fatal([] { TheBitmapCache->Get(u"broken.bmp", 0, true); }).find(u"broken.bmp"), std::u16string::npos);
    EXPECT_NE(Fatal([] { TheBitmapCache->Get(u"missing.bmp", 0, true); }).find(u"missing.bmp"), std::u16string::npos);
}

// Load with required false returns 0 and leaves data null. On success the sprite takes width,
// height (Stripes 2), frame (DefPhase 3) and alpha from the description. frameOffset is width ×
// height × frame = 2 × 2 × 3 = 12.
TEST_F(SpriteDataTest, SpriteLoading) {
    WriteProgramFile("s.spr", "bmp = \"img/strip.bmp\"\nStripes = 2\nDefPhase = 3\nDefAlpha = 12\nDefFlags = TRANS_COLOR\n");
    Sprite s;
    s.SetPosition(5, 6, 7);
    EXPECT_EQ(s.Load("nothere.spr", false), 0);
    EXPECT_EQ(s.data, nullptr);
    ASSERT_EQ(s.LoadW(u"s.spr", true), 1);
    EXPECT_EQ(s.width, 2);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(s.frame, 3);
    EXPECT_EQ(s.frameOffset, 2 * 2 * 3);
    EXPECT_EQ(s.alpha, 12);
    EXPECT_EQ(s.flags, TRANS_COLOR);
    EXPECT_EQ(s.x, 5);  // position and depth stay
    EXPECT_EQ(s.z, 7);
    SpriteData* d = s.data;
    EXPECT_EQ(TheSpriteDataCache->GetRefCount(d), 1);
    {
        Sprite other;
        other.Load("s.spr", true);
        EXPECT_EQ(TheSpriteDataCache->GetRefCount(d), 2);
        Sprite copy;
        copy.Load("s.spr", true, true);
        EXPECT_NE(copy.data, d);
    }
    EXPECT_EQ(TheSpriteDataCache->GetRefCount(d), 1);

    EXPECT_NE(Fatal([] {
                  Sprite required;
                  required.Load("nothere.spr", true);
              }).find(u"nothere.spr"),
              std::u16string::npos);
}

// WrapBitmap on a cached bitmap adds a bitmap reference and an unnamed sprite-data entry. Both go
// away when the sprite is destroyed.
TEST_F(SpriteDataTest, WrappedBitmapsAreUnnamedEntries) {
    Bitmap* cached = TheBitmapCache->Get(u"img/strip.bmp", 0, false);
    ASSERT_NE(cached, nullptr);
    {
        Sprite text;
        text.WrapBitmap(cached);
        EXPECT_EQ(TheBitmapCache->GetRefCount(cached), 2);
        EXPECT_EQ(TheSpriteDataCache->GetRefCount(text.data), 1);
        EXPECT_EQ(TheSpriteDataCache->Count(), 1);
    }
    EXPECT_EQ(TheSpriteDataCache->Count(), 0);
    EXPECT_EQ(TheBitmapCache->GetRefCount(cached), 1);
    {
        // A bitmap of no cache is handed over: it goes with the sprite.
        Sprite text;
        // The bitmap cache still counts only strip.bmp, because the wrapped bitmap is owned by the
        // sprite. The final Release balances the Get above.
        text.WrapBitmap(Bitmap::Create(4, 4, false));
        EXPECT_EQ(TheBitmapCache->Count(), 1);
    }
    TheBitmapCache->Release(cached);
}

}  // namespace
