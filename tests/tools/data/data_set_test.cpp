// The sample data sets of both build variants, opened through the game's own readers: every
// sprite with its image, every font, model, texture, sound, song and table, and every file a
// table names.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/fixed_math.h"
#include "engine/core/ini_file.h"
#include "engine/core/quoted_value_reader.h"
#include "engine/graphics2d/bitmap.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/font.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/render3d/model_cache.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "host/common/audio_song.h"
#include "host/common/audio_wav.h"
#include "host/headless/headless.h"
#include "device/globals.h"
#include "tests/engine/core/file_test_support.h"
#include "tests/support/engine_globals.h"
#include "tools/data/content.h"
#include "tools/data/data_set.h"
#include "tools/data/sound_names.h"

namespace {

namespace headless = host::headless;
using file_test::Wide;

// The size test comes first so the start position passed to compare cannot wrap below zero; for
// "a.spr" and ".spr" it compares from position 1.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// With a start position of 0, rfind only tries a match that begins at the first character, so this
// is a prefix test that never scans the rest of the string.
bool StartsWith(const std::string& s, const std::string& start) { return s.rfind(start, 0) == 0; }

// Both sets, made once per test program.
const std::map<bool, data::DataFiles>& Sets() {
    // The static local is built once, on the first call. Its key false holds the portrait set and
    // true the landscape set, and both are made then, even when a test asks for only one.
    static const std::map<bool, data::DataFiles> sets = [] {
        std::map<bool, data::DataFiles> out;
        out[false] = data::MakeDataSet(data::PortraitVariant());
        out[true] = data::MakeDataSet(data::LandscapeVariant());
        return out;
    }();
    return sets;
}

// A set's data.zip, packed once per test program.
const std::string& Archive(bool landscape) {
    // Archives are packed lazily, one per variant, on the first request. The returned reference
    // stays valid because inserting into a std::map never moves the nodes already in it.
    static std::map<bool, std::string> archives;
    auto it = archives.find(landscape);
    if (it == archives.end()) it = archives.emplace(landscape, data::PackArchive(Sets().at(landscape))).first;
    return it->second;
}

// The set written into the headless program folder, with the caches over it.
class DataSetTest : public ::testing::TestWithParam<bool> {
protected:
    // Order matters here: the reset gives a fresh program folder before the set is written into
    // it, and the math tables are filled before anything loads. The file system exists before the
    // bitmap cache that takes it, and both exist before the sprite data cache that takes them.
    void SetUp() override {
        headless::Reset();
        InitMathTables();
        files_ = &Sets().at(GetParam());
        const std::string folder = headless::ProgramFolderPath();
        std::string error;
        // Writes the set's files and its data.zip into the folder. A failure ends this test and
        // shows the writer's message.
        ASSERT_TRUE(data::WriteDataSet(*files_, Archive(GetParam()), folder, &error)) << error;
        TheFileSystem = new FileSystem;
        TheBitmapCache = new BitmapCache(TheFileSystem);
        TheSpriteDataCache = new SpriteDataCache(TheFileSystem, TheBitmapCache);
        CreateModelCache();
        CreateTextureCache();
    }
    // DestroyEngineGlobals deletes the caches before the file system they read through.
    // AppSuspended is cleared so the next test starts with it at 0.
    void TearDown() override {
        testing_support::DestroyEngineGlobals();
        AppSuspended = 0;
    }

    // A file as the game reads it (loose first, then data.zip); empty when missing.
    std::string Read(const std::string& name) {
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        // A nonzero result from LoadFile means the file could not be loaded, and Read returns the
        // empty string that Exists treats as missing.
        if (TheFileSystem->LoadFile(Wide(name).c_str(), &bytes, &size) != 0) return {};
        std::string out(reinterpret_cast<char*>(bytes), size);
        MemoryManager::Free(bytes);
        // A file that is present but empty comes back as a single NUL, so Exists still reports it;
        // a zero-byte file gives a string of size 1.
        return out.empty() ? std::string(1, '\0') : out;
    }
    bool Exists(const std::string& name) { return !Read(name).empty(); }

    // Runs a load that ends the program on a missing file; the message, or "" when it passed.
    template <class Fn>
    std::string Fatal(Fn fn) {
        // The headless host turns the program's exit into a ProcessExit exception. The last
        // message box shown holds the reason, and "?" stands in when no box was shown. Each
        // char16_t is narrowed to one char.
        try {
            fn();
        } catch (const headless::ProcessExit&) {
            AppSuspended = 0;
            std::u16string text = headless::Boxes().empty() ? u"?" : headless::Boxes().back().text;
            return std::string(text.begin(), text.end());
        }
        return {};
    }

    // Points into the static map from Sets(), so it stays valid for the whole test program.
    const data::DataFiles* files_ = nullptr;
};

// How long making takes is measured in bench/data_set_bench.cpp.
TEST(DataSetMaking, MadeAgainASetGivesTheSameBytes) {
    // The module loop builds only in optimized builds without the address sanitizer. The final
    // check always runs and asks that a freshly made set packs to the same archive bytes.
    const auto& sets = Sets();
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
    // Made again, every module gives the same bytes (too slow for the sanitizer build).
    for (const data::ContentModule& module : data::ContentModules()) {
        data::DataFiles again;
        module.add(again, data::LandscapeVariant());
        // Each module, run alone, must give the same bytes as the full set. std::map::at throws
        // std::out_of_range when a module makes a name the full set lacks, and that also fails the
        // test.
        for (const auto& [name, bytes] : again) EXPECT_TRUE(bytes == sets.at(true).at(name)) << name;
    }
#endif
    EXPECT_EQ(data::PackArchive(sets.at(true)), data::PackArchive(data::MakeDataSet(data::LandscapeVariant())));
}

TEST(DataSetMaking, FullScreenArtFollowsTheFrameAndTheRestIsShared) {
    const auto& portrait = Sets().at(false);
    const auto& landscape = Sets().at(true);
    // Equal sizes together with every portrait name being found in landscape means both variants
    // hold exactly the same names.
    ASSERT_EQ(portrait.size(), landscape.size());
    int differing = 0;
    for (const auto& [name, bytes] : portrait) {
        ASSERT_TRUE(landscape.count(name)) << name;
        if (landscape.at(name) != bytes) ++differing;
    }
    EXPECT_GT(differing, 0);
    // Fonts and tables are the same in both.
    EXPECT_TRUE(portrait.at("fonts/arialbki11pt.bmp") == landscape.at("fonts/arialbki11pt.bmp"));
    EXPECT_TRUE(portrait.at("race\\career.txt") == landscape.at("race\\career.txt"));
}

TEST_P(DataSetTest, EveryFileOpensThroughTheGamesReaders) {
    int checked = 0;
    for (const auto& [gameName, bytes] : *files_) {
        // SCOPED_TRACE tags every failure in this iteration with the archive name of the file.
        const std::string name = data::ArchiveName(gameName);
        SCOPED_TRACE(name);
        ASSERT_TRUE(Exists(name));
        const std::u16string wide = Wide(name);
        // The branches are tried in order. Bitmaps under materials/ go to the texture cache before
        // the general .bmp branch can take them, and anything matching no branch fails the test.
        if (EndsWith(name, ".spr")) {
            SpriteData* sprite = nullptr;
            EXPECT_EQ(Fatal([&] { sprite = TheSpriteDataCache->Get(wide.c_str(), 0, true); }), "");
            ASSERT_NE(sprite, nullptr);
            EXPECT_NE(sprite->bitmap, nullptr);
            EXPECT_GE(sprite->FrameCount(), 1);
            TheSpriteDataCache->Release(sprite);
        } else if (EndsWith(name, ".fnt")) {
            Font font;
            // Strips "fonts/" (6 characters) and ".fnt" (4), because Load takes the base name. For
            // example, "fonts/version.fnt" has 17 characters, so substr(6, 7) gives "version".
            const std::string base = name.substr(6, name.size() - 10);
            int32_t complete = 0;
            EXPECT_EQ(Fatal([&] { complete = font.Load(Wide(base).c_str(), 0); }), "");
            EXPECT_EQ(complete, 1) << "a character without a glyph";
            EXPECT_GT(font.GlyphHeight(), 5);
            // Every printable ASCII character from 33 to 126 must have a glyph with a width. The
            // space is checked by its advance instead.
            for (int c = 33; c < 127; ++c) EXPECT_GT(font.GlyphWidth(static_cast<char16_t>(c)), 0) << char(c);
            EXPECT_GT(font.Advance(u' '), 1);
        } else if (StartsWith(name, "materials/") && EndsWith(name, ".bmp")) {
            Texture* texture = nullptr;
            EXPECT_EQ(Fatal([&] { texture = TheTextureCache->GetOrLoad(wide.c_str(), 0, true); }), "");
            EXPECT_NE(texture, nullptr);
            if (texture) TheTextureCache->Release(texture);
        } else if (EndsWith(name, ".bmp") || EndsWith(name, ".rle")) {
            Bitmap* image = TheBitmapCache->Get(wide.c_str(), 0, false);
            EXPECT_NE(image, nullptr);
            if (image) TheBitmapCache->Release(image);
        } else if (EndsWith(name, ".g3d")) {
            Model* model = nullptr;
            EXPECT_EQ(Fatal([&] { model = TheModelCache->GetOrLoad(wide.c_str(), 0, true); }), "");
            EXPECT_NE(model, nullptr);
            if (model) TheModelCache->Release(model);
        } else if (EndsWith(name, ".wav")) {
            host::audio::WavInfo info;
            const std::string image = Read(name);
            // This ASSERT ends the whole test, not just this file's check, when a wave file cannot
            // be parsed.
            ASSERT_TRUE(host::audio::ReadWav(reinterpret_cast<const uint8_t*>(image.data()), image.size(), info));
            EXPECT_GT(info.frames, 100u);
        } else if (EndsWith(name, ".xm")) {
            const std::string image = Read(name);
            host::audio::TrackerSong* song =
                host::audio::TrackerSong::Load(reinterpret_cast<const uint8_t*>(image.data()), image.size(), true);
            EXPECT_NE(song, nullptr);
            delete song;
        } else if (EndsWith(name, ".ini") || EndsWith(name, ".cut") || name == "QLkeymap.txt") {
            IniFile document;
            EXPECT_TRUE(document.Load(wide.c_str()));
            EXPECT_GT(document.SectionCount(), 0);
        } else if (StartsWith(name, "fonts/") && EndsWith(name, ".txt")) {
            // Characters files: read by the font they belong to.
        } else if (StartsWith(name, "race/") && EndsWith(name, ".txt")) {
            char* text = nullptr;
            int32_t size = 0;
            // The reader takes a folder and a bare name, so substr(5) drops "race/"; for example,
            // "race/setup.txt" becomes "setup.txt".
            EXPECT_TRUE(QuotedValueReader::Load("race\\", name.substr(5).c_str(), text, size));
            QuotedValueReader::FreeText(text);
        } else {
            ADD_FAILURE() << "no reader checks this kind of file";
        }
        ++checked;
    }
    // More than 30 files checked guards against a set that is empty or mostly missing.
    EXPECT_GT(checked, 30);
}

// The tables hold every value in the order the game reads them, and name only files that exist.
TEST_P(DataSetTest, TablesAreCompleteAndNameOnlyFilesThatExist) {
    // Reader walks a table's values in the order the game reads them. position advances across
    // calls, and ok turns false at the first failed read and stays false. After that, later reads
    // short-circuit and return 0 or "".
    struct Reader {
        std::string text;
        int32_t position = 0;
        bool ok = true;
        int32_t Int() {
            int32_t v = 0;
            ok = ok && QuotedValueReader::NextInt(text.data(), static_cast<int32_t>(text.size()), position, v);
            return v;
        }
        int32_t Fixed() {
            int32_t v = 0;
            ok = ok && QuotedValueReader::NextFixed(text.data(), static_cast<int32_t>(text.size()), position, v);
            return v;
        }
        std::string Str() {
            char buffer[256] = {};
            ok = ok && QuotedValueReader::NextToken(text.data(), static_cast<int32_t>(text.size()), position, buffer);
            return buffer;
        }
        bool AtEnd() {
            char buffer[8];
            return !QuotedValueReader::NextToken(text.data(), static_cast<int32_t>(text.size()), position, buffer);
        }
    };

    Reader setup{Read("race/setup.txt")};
    EXPECT_GE(setup.Int(), 2);  // effects and music
    EXPECT_EQ(setup.Int(), 0);  // starts in the menu
    // Values the test does not check are still read, so that position reaches the ones it does
    // check.
    for (int i = 0; i < 2; ++i) setup.Int();
    for (int i = 0; i < 2; ++i) setup.Fixed();
    for (int i = 0; i < 2; ++i) setup.Int();
    const int32_t ship = setup.Int();
    EXPECT_GE(ship, 1);
    EXPECT_LE(ship, 6);
    EXPECT_GT(setup.Int(), 0);  // start money
    setup.Int();
    const int32_t season = setup.Int();
    EXPECT_GE(season, 0);
    EXPECT_LE(season, 3);
    setup.Int();
    const int32_t rows = setup.Int();
    EXPECT_GE(rows, 1);
    EXPECT_LE(rows, 10);
    for (int r = 0; r < rows; ++r) {
        // Each row holds three fixed-point values. The second must be negative and not below the
        // first.
        const int32_t nearEnd = setup.Fixed(), farEnd = setup.Fixed();
        setup.Fixed();
        EXPECT_LE(nearEnd, farEnd);
        EXPECT_LT(farEnd, 0);
    }
    for (int i = 0; i < 4; ++i) {
        // Four fractions, each strictly between 0 and 1.0 in 16.16 fixed point, where 1.0 is
        // 65536.
        const int32_t fraction = setup.Fixed();
        EXPECT_GT(fraction, 0);
        EXPECT_LT(fraction, 65536);
    }
    setup.Int();
    EXPECT_GT(setup.Fixed(), 0);
    EXPECT_TRUE(setup.ok);
    EXPECT_TRUE(setup.AtEnd());

    Reader career{Read("race/career.txt")};
    for (int i = 0; i < 60; ++i) EXPECT_GE(career.Int(), 0);
    EXPECT_TRUE(career.ok);
    EXPECT_TRUE(career.AtEnd());

    Reader ships{Read("race/shipdata.txt")};
    // Each of the six ships has a name, four fixed-point values and three ratings from 1 to 5.
    for (int n = 0; n < 6; ++n) {
        const std::string shipName = ships.Str();
        EXPECT_FALSE(shipName.empty());
        EXPECT_LE(shipName.size(), 31u);
        EXPECT_GT(ships.Fixed(), 609485);  // above what computer pilots lose at the start
        EXPECT_GT(ships.Fixed(), 0);
        const int32_t turn = ships.Fixed();
        EXPECT_GT(turn, 0);
        EXPECT_LE(turn, 65536);
        // Multiplying by 4096 and dividing by 65536 is integer division by 16, which turns a 16.16
        // value into 4096ths of a turn. For example, 32 gives 2 and 15 gives 0, so the value must
        // be at least 16.
        EXPECT_GT(ships.Fixed() * 4096 / 65536, 0);  // a turn rate
        for (int i = 0; i < 3; ++i) {
            const int32_t rating = ships.Int();
            EXPECT_GE(rating, 1);
            EXPECT_LE(rating, 5);
        }
    }
    EXPECT_TRUE(ships.ok);
    EXPECT_TRUE(ships.AtEnd());

    Reader names{Read("race/names.txt")};
    for (int i = 0; i < 30; ++i) {
        const std::string pilot = names.Str();
        EXPECT_FALSE(pilot.empty());
        EXPECT_LE(pilot.size(), 31u);
    }
    EXPECT_TRUE(names.ok);
    EXPECT_TRUE(names.AtEnd());

    Reader sounds{Read("race/sounds.txt")};
    // The sounds table holds a song count and the song names, then an effect count and the effect
    // names, then six ship sounds and 24 track names, in that order.
    const int32_t songs = sounds.Int();
    EXPECT_GE(songs, 8);
    EXPECT_LE(songs, 20);
    for (int i = 0; i < songs; ++i) EXPECT_TRUE(Exists("music/" + sounds.Str()));
    const int32_t effects = sounds.Int();
    EXPECT_LE(effects, 100);
    for (int i = 0; i < effects; ++i) EXPECT_TRUE(Exists("sounds/" + sounds.Str()));
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Exists("sounds/cars/" + sounds.Str()));
    std::set<std::string> trackNames;
    for (int i = 0; i < 24; ++i) {
        const std::string track = sounds.Str();
        EXPECT_TRUE(Exists("sounds/tracks/" + track));
        EXPECT_EQ(track.find_first_of("\\/"), std::string::npos);
        // Track names must end in a four-character extension such as ".wav". A name of four
        // characters or fewer compares 0 against '.', so it fails instead of being indexed out of
        // range.
        EXPECT_EQ(track.size() > 4 ? track[track.size() - 4] : 0, '.');
        trackNames.insert(track);
    }
    // The set holds 24 names only if none of the track names repeats.
    EXPECT_EQ(trackNames.size(), 24u);  // they name ghost files and track signs too
    EXPECT_TRUE(sounds.ok);
    EXPECT_TRUE(sounds.AtEnd());

    // Every effect id's file, and those played by name.
    for (const std::string& effect : data::EffectFilesById()) {
        // Ids without a file have empty entries and are skipped.
        if (effect.empty()) continue;
        EXPECT_TRUE(Exists("sounds/" + effect)) << effect;
    }
    for (const char* named : {"sounds/welcome2.wav", "sounds/congrats.wav", "sounds/congrats2.wav", "music/terrafying.xm"})
        EXPECT_TRUE(Exists(named)) << named;
}

TEST_P(DataSetTest, TheFilesTheStartUpLoadsFirstArePresent) {
    // The names are spelled with '\\' or '/' as the start-up asks for them, so this checks both
    // separators through the file system.
    for (const char* name : {"title\\loading1.spr", "load\\load2.spr", "title\\exit.spr", "fonts/version.fnt",
                             "fonts/arialbki11pt.fnt", "fonts/arialbki9pt_a.fnt", "fonts/arialbki9pt.fnt",
                             "fonts/arialbk12pt.fnt", "race\\setup.txt", "race\\career.txt", "race\\shipdata.txt",
                             "race\\names.txt", "race\\sounds.txt", "QLkeymap.txt"})
        EXPECT_TRUE(Exists(name)) << name;
    // Slides fill the frame.
    const int32_t width = GetParam() ? 320 : 240, height = GetParam() ? 240 : 320;
    for (const char* slide : {"title\\loading1.spr", "load\\load2.spr", "title\\exit.spr"}) {
        SpriteData* sprite = TheSpriteDataCache->Get(Wide(slide).c_str(), 0, false);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->bitmap, nullptr);
        EXPECT_EQ(sprite->bitmap->width, width) << slide;
        EXPECT_EQ(sprite->bitmap->height, height) << slide;
        TheSpriteDataCache->Release(sprite);
    }
}

// The name generator labels the two instances Portrait and Landscape instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Variants, DataSetTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Landscape" : "Portrait"; });

}  // namespace
