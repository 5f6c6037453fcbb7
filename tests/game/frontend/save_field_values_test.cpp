// A save game whose numbers are the largest and smallest there are, one field at a time: the menu
// reads it and opens its pages in every race mode. Under the sanitizers an overflow or a read
// outside a table ends the test.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "game/profile.h"
#include "game/save_game.h"
#include "host/headless/headless.h"
#include "tests/game/frontend/menu_pages_support.h"
#include "tools/data/content.h"
#include "tools/data/data_set.h"
#include "tools/play/headless_play.h"

namespace {

namespace hl = host::headless;

struct Field {
    std::string name;
    size_t offset;
};

// The first profile's numbers (after its 30-byte name), or the settings and the first track's
// record time and logo.
std::vector<Field> Fields(bool profile) {
    std::vector<Field> fields;
    if (profile) {
        for (size_t i = 0; i < 47; ++i) fields.push_back({"profile int " + std::to_string(i), 30 + 4 * i});
        return fields;
    }
    for (size_t i = 0; i < 12; ++i) fields.push_back({"setting " + std::to_string(i), 872 + 4 * i});
    fields.push_back({"record time 1", 920});
    fields.push_back({"record logo 1", 1784});
    return fields;
}

class SaveFieldValues : public menu_pages_test::SampleDataPagesFixture {
protected:
    void SetUp() override {
        menu_pages_test::SampleDataPagesFixture::SetUp();
        TheGame->ReadSoundsFile();
        SaveGameBytes(*TheGame, base);
    }
    void Leave() {
        if (CurrentScreen == menu) menu->Leave();
        CurrentScreen = nullptr;
    }

    uint8_t base[kSaveGameSize];
};

// (the limit, whether the profile's numbers or the others)
class SaveFieldLimit : public SaveFieldValues, public ::testing::WithParamInterface<std::tuple<int32_t, bool>> {};

TEST_P(SaveFieldLimit, EveryNumberOpensThePages) {
    const int32_t value = std::get<0>(GetParam());
    for (const Field& field : Fields(std::get<1>(GetParam()))) {
        SCOPED_TRACE(field.name + " = " + std::to_string(value));
        std::vector<uint8_t> bytes(base, base + kSaveGameSize);
        save_bytes::PutInt(&bytes[field.offset], value);
        script_test::WriteProgramFile("savegame.vrn", std::string(bytes.begin(), bytes.end()));
        TheGame->ReadSaveGame();
        EnterMenu(kPageMainMenu);
        Ticks(3);
        menu->ShowRecordsPage(1);
        RenderFrame();
        Leave();
        for (const int32_t mode : {kRaceFree, kRaceTimeTrial, kRaceCareer}) {
            EnterTrackPage(mode);
            RenderFrame();
            Leave();
            EnterShipPage(mode);
            RenderFrame();
            Leave();
        }
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, SaveFieldLimit, ::testing::Combine(::testing::Values(INT_MAX, INT_MIN), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == INT_MAX ? "Largest" : "Smallest") +
                                    (std::get<1>(info.param) ? "InTheProfile" : "InTheSettingsAndRecords");
                         });

// The save found with a free-race track slot of the smallest number: the track page opens on a
// track there is.
TEST_F(SaveFieldValues, AFoundSaveWithTheSmallestTrackSlotOpensTheTrackPage) {
    const std::filesystem::path path =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "findings" / "freetrackslot_intmin.vrn";
    std::ifstream in(path, std::ios::binary);
    const std::string save((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(save.size(), kSaveGameSize);
    script_test::WriteProgramFile("savegame.vrn", save);
    TheGame->ReadSaveGame();
    ASSERT_EQ(CurrentProfile().freeTrackSlot, INT_MIN);
    EnterTrackPage(kRaceFree);
    EXPECT_EQ(TheGame->menuPage, kPageTrackChoice);
    EXPECT_GE(TheGame->currentTrack, 1);
    EXPECT_LE(TheGame->currentTrack, kTrackCount);
    RenderFrame();
    Leave();
}

}  // namespace
