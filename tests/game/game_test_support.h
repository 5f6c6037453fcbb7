// A GameApp over the headless program folder, with game tables written in the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/file_system.h"
#include "game/game_app.h"
#include "host/headless/headless.h"
#include "tests/engine/core/file_test_support.h"

namespace game_test {

// Writes race/<name>.
inline void WriteTable(const std::string& name, const std::string& text) { file_test::WriteProgramFile("race/" + name, text); }

// Every value of a list in quotes: Quoted({"1", "2"}) is "\"1\" \"2\" ".
inline std::string Quoted(std::initializer_list<std::string> values) {
    std::string out;
    for (const std::string& v : values) out += "\"" + v + "\" ";
    return out;
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host::headless::Reset();
        TheFileSystem = new FileSystem;
        game = new GameApp();
    }
    void TearDown() override {
        delete game;
        delete TheFileSystem;
        TheFileSystem = nullptr;
    }
    // A fresh game over a fresh program folder.
    void Renew() {
        TearDown();
        SetUp();
    }
    std::string ProgramFile(const std::string& name) const { return host::headless::ProgramFolderPath() + name; }

    GameApp* game = nullptr;
};

}  // namespace game_test
