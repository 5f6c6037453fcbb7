// The race screen's part of the sample data set (with the fonts and the tracks it needs) written
// into the headless program folder of a build variant, with the caches the game reads it through.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/fixed_math.h"
#include "engine/core/ini_file.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/render3d/model_cache.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "host/headless/headless.h"
#include "tests/engine/core/file_test_support.h"
#include "tests/support/engine_globals.h"
#include "tools/data/content.h"
#include "tools/data/race_layout.h"
#include "tools/data/tracks.h"

namespace race_data_test {

inline data::Variant VariantOf(bool landscape) {
    return landscape ? data::LandscapeVariant() : data::PortraitVariant();
}

inline void WriteRaceData(const data::Variant& variant) {
    data::DataFiles files;
    data::AddRaceScreen(files, variant);
    data::AddFonts(files, variant);
    data::AddTrackData(files, variant);
    for (const auto& [name, bytes] : files) {
        std::string path = name;
        for (char& c : path)
            if (c == '\\') c = '/';
        file_test::WriteProgramFile(path, std::string(bytes.begin(), bytes.end()));
    }
}

// The caches over the program folder, for one variant's race data.
class RaceDataFixture {
public:
    void Open(bool landscape) {
        host::headless::Reset();
        InitMathTables();
        WriteRaceData(VariantOf(landscape));
        TheFileSystem = new FileSystem;
        TheBitmapCache = new BitmapCache(TheFileSystem);
        TheSpriteDataCache = new SpriteDataCache(TheFileSystem, TheBitmapCache);
        CreateModelCache();
        CreateTextureCache();
    }
    void Close() { testing_support::DestroyEngineGlobals(); }
};

// A layout value as the race reads it (default 0).
inline int32_t LayoutValue(IniFile& layout, const char* section, const char* key) {
    return layout.GetInt(0, key, section);
}

}  // namespace race_data_test
