// A program folder with generated models and textures, and the caches over it.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/file_system.h"
#include "engine/core/fixed_math.h"
#include "engine/render3d/model_cache.h"
#include "engine/render3d/model_instance.h"
#include "engine/render3d/texture_cache.h"
#include "tests/engine/core/file_test_support.h"
#include "tests/support/engine_globals.h"
#include "tools/writers/g3dm_writer.h"

namespace render3d_test {

// Each test gets a reset headless host, initialised math tables and a program folder of generated
// files. The folder holds a textured square model, a model with a single coordinate, a model that
// is only a header, two checker textures and a file that starts with BM but is no bitmap.
class CachesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host::headless::Reset();
        InitMathTables();
        using file_test::WriteProgramFile;
        WriteProgramFile("models/square.g3d", g3dm::SquareModel("icon.bmp"));
        WriteProgramFile("models/plain.g3d", g3dm::Writer().Coor({{0, 0, 0}}).Bytes());
        WriteProgramFile("models/broken.g3d", g3dm::Writer().Head(6).Bytes());
        WriteProgramFile("materials/icon.bmp", texbmp::CheckerBmp(32, 4, {255, 255, 255}, {255, 0, 0}));
        WriteProgramFile("materials/red.bmp", texbmp::CheckerBmp(64, 64, {255, 0, 0}, {255, 0, 0}));
        WriteProgramFile("materials/bad.bmp", "BM not a texture");
        // The files are written first, so the file system and both caches are created over a
        // folder that already holds them.
        TheFileSystem = new FileSystem;
        CreateModelCache();
        CreateTextureCache();
    }
    void TearDown() override {
        testing_support::DestroyEngineGlobals();
    }
};

}  // namespace render3d_test
