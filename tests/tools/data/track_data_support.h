// The generated track data written into the headless program folder, with the caches the
// builder loads through.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/file_system.h"
#include "engine/core/fixed_math.h"
#include "engine/graphics2d/bitmap_cache.h"
#include "engine/graphics2d/sprite_data.h"
#include "engine/render3d/model_cache.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "game/track.h"
#include "tests/engine/core/file_test_support.h"
#include "tests/support/engine_globals.h"
#include "tools/data/tracks.h"

namespace track_data_test {

// Writes only the portrait variant's track data, turning each backslash in a data name into a
// slash so the name becomes a path under the program folder.
inline void WriteTrackData() {
    data::DataFiles files;
    data::AddTrackData(files, data::PortraitVariant());
    for (const auto& [name, bytes] : files) {
        std::string path = name;
        for (char& c : path)
            if (c == '\\') c = '/';
        file_test::WriteProgramFile(path, std::string(bytes.begin(), bytes.end()));
    }
}

// Keeps backslashes, unlike the written paths; for example, track 7 gives
// "sounds\tracks\track07.wav".
inline std::string SoundName(int track) {
    char name[40];
    std::snprintf(name, sizeof name, "sounds\\tracks\\track%02d.wav", track);
    return name;
}

class TrackDataFixture : public ::testing::Test {
protected:
    // Each test's program folder goes when the test ends, so each writes the data anew.
    void SetUp() override {
        // The order matters: reset and math tables first, then the data is written, then the file
        // system and the caches that load through it, each cache taking the ones built before it.
        host::headless::Reset();
        InitMathTables();
        WriteTrackData();
        TheFileSystem = new FileSystem;
        TheBitmapCache = new BitmapCache(TheFileSystem);
        TheSpriteDataCache = new SpriteDataCache(TheFileSystem, TheBitmapCache);
        CreateModelCache();
        CreateTextureCache();
        track = std::make_unique<Track>();
        settings.radiusSettingA = 52428;
        settings.radiusSettingB = 39321;
    }
    void TearDown() override {
        // The track goes before the engine globals it was loaded through.
        track.reset();
        testing_support::DestroyEngineGlobals();
    }
    // Sets the number and its sound name together; on false, callers read track->error.
    bool Load(int number) {
        settings.track = number;
        settings.trackSoundName = SoundName(number);
        return track->LoadTrack(settings);
    }

    TrackSettings settings;
    std::unique_ptr<Track> track;
};

}  // namespace track_data_test
