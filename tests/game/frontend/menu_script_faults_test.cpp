// A menu page whose script cannot be read, on the generated data set: the program ends with the
// report that names the file, as for any file it cannot go on without, instead of showing a page
// that never takes input.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "host/headless/headless.h"
#include "support/engine_globals.h"
#include "support/player.h"
#include "tools/data/data_set.h"

namespace {

using namespace play;

enum class Damage { Missing, Garbled, BrokenMember };

// Every byte turned: no section header survives, as in a file overwritten with noise.
std::vector<uint8_t> Garbled(std::vector<uint8_t> bytes) {
    for (uint8_t& b : bytes) b ^= 0x5A;
    return bytes;
}

uint32_t Le(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
}

// Breaks the compressed stream of one member of data.zip where it lies in the folder: its first
// block claims the reserved block type, so inflating it fails.
testing::AssertionResult BreakArchiveMember(const std::string& member) {
    const std::string path = hl::ProgramFolderPath() + "data.zip";
    std::string zip;
    {
        std::ifstream in(path, std::ios::binary);
        zip.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (size_t at = 0; at + 30 <= zip.size() && Le(zip, at, 4) == 0x04034B50;) {
        const uint32_t method = Le(zip, at + 8, 2), packed = Le(zip, at + 18, 4);
        const uint32_t nameLength = Le(zip, at + 26, 2), extra = Le(zip, at + 28, 2);
        const size_t data = at + 30 + nameLength + extra;
        if (zip.compare(at + 30, nameLength, member) == 0) {
            if (method != 8 || packed == 0) return testing::AssertionFailure() << member << " is not deflated";
            zip[data] = static_cast<char>(0xFF);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(zip.data(), static_cast<std::streamsize>(zip.size()));
            return testing::AssertionSuccess();
        }
        at = data + packed;
    }
    return testing::AssertionFailure() << member << " not found in data.zip";
}

struct FaultCase {
    const char* file;     // as the generated set names it
    Damage damage;
    const char* report;   // what the report says of it
    std::function<void(Script&)> reach;
};

void ToPilots(Script&) {}
void ToMain(Script& s) {
    s.Then("pilots page", [] { return OnPage(kPageProfiles); });
    s.Do("start naming", [] { Press(kVkReturn); });
    s.Then("naming", [] { return Menu() && Menu()->profiles.renaming == 1; });
    s.Do("type A and end", [] {
        Press('A');
        Press(kVkAppKey4);
    });
    s.Then("named", [] { return Menu() && Menu()->profiles.renaming == 0; });
    s.Do("go on", [] { Press(kVkReturn); });
}
void ToTrackPage(Script& s) {
    s.ToMainMenu();
    s.Do("free race", [] { Press(kVkReturn); });
}
void ToRecords(Script& s) {
    s.ToMainMenu();
    s.Do("records", [] {
        for (int i = 0; i < 3; ++i) Press(kVkDown);
        Press(kVkReturn);
    });
}

TEST(MenuScriptFaults, APageWhoseScriptCannotBeReadEndsInTheReportNamingIt) {
    // A file that cannot be read fails to open; a garbled one opens but starts nothing. Either
    // way the report names it as the data set does, whichever separator the script used.
    const char* const kFailed = "Failed to open file";
    const char* const kNoInput = "The page script never takes input";
    const FaultCase cases[] = {
        {"menu\\login.cut", Damage::Missing, kFailed, ToPilots},
        {"menu\\login.cut", Damage::Garbled, kNoInput, ToPilots},
        {"menu\\main.cut", Damage::BrokenMember, kFailed, ToMain},
        {"menu\\freetrack.cut", Damage::Garbled, kNoInput, ToTrackPage},
        {"menu\\records.cut", Damage::Missing, kFailed, ToRecords},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.file);
        AppSuspended = 0;
        hl::Reset();
        data::DataFiles files = GeneratedSet();
        ASSERT_EQ(files.count(c.file), 1u);
        if (c.damage == Damage::Missing) files.erase(c.file);
        if (c.damage == Damage::Garbled) files[c.file] = Garbled(files[c.file]);
        std::string error;
        ASSERT_TRUE(data::WriteDataSet(files, hl::ProgramFolderPath(), &error)) << error;
        if (c.damage == Damage::BrokenMember) {
            ASSERT_TRUE(BreakArchiveMember(data::ArchiveName(c.file)));
        }

        Script script;
        c.reach(script);
        script.Then("the page is never reached", [] { return false; });
        std::string stuck;
        const int code = script.Run(60000, &stuck);
        EXPECT_EQ(stuck, "the page is never reached");
        EXPECT_EQ(code, 0);
        EXPECT_EQ(hl::Exits(), std::vector<int>{0});
        ASSERT_EQ(hl::Boxes().size(), 1u);
        const std::string text = std::string(c.report) + ":\n" + c.file + "\nexiting application.";
        EXPECT_EQ(hl::Boxes()[0].text, std::u16string(text.begin(), text.end()));
        // The fatal report ends the program without its teardown, as a process exit does.
        testing_support::DestroyEngineGlobals();
    }
}

}  // namespace
