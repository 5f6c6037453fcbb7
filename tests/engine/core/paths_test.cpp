/*
 * Checks path building and the two fatal reports. Each report shows a message box owned by
 * MainWindow, sets AppSuspended, writes its text to the error file in the program folder and ends
 * through the headless host, which throws ProcessExit instead of quitting. Every test starts from
 * a reset host with a known window handle, so the recorded boxes, exits and error output hold only
 * that test's report. FatalFileError ends with code 0 and FatalAssert with code 1; a stop already
 * pending replaces the box with the error output.
 */
#include "engine/core/paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "host/headless/headless.h"
#include "device/globals.h"

namespace {

namespace headless = host::headless;

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset empties the records the tests read back, such as the box list and the exit list.
        headless::Reset();
        savedWindow_ = MainWindow;
        // 42 is what every box's owner is compared with; the real handle is saved first and put
        // back in TearDown.
        MainWindow = 42;
        // Both reports set AppSuspended to 1, so each test starts from 0 and leaves it at 0.
        AppSuspended = 0;
    }
    void TearDown() override {
        MainWindow = savedWindow_;
        AppSuspended = 0;
    }

    // Returns the code carried by the ProcessExit that the call throws, or -1 when the call
    // returns normally, which no report here does.
    static int ExitCode(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const headless::ProcessExit& e) {
            return e.code;
        }
        return -1;
    }

    static std::string ErrorFile() {
        std::ifstream in(headless::ProgramFolderPath() + "quillon_error.txt", std::ios::binary);
        // "<missing>" makes a failed comparison readable instead of silently matching an empty
        // report.
        if (!in) return "<missing>";
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    host::WindowHandle savedWindow_ = 0;
};

TEST_F(PathsTest, MakePathJoinsTheProgramFolder) {
    const std::u16string folder = host::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    struct Case {
        const char16_t* name;
        const char16_t* subfolder;
        std::u16string expected;
    };
    // Names starting with a backslash or slash come back unchanged and ignore the subfolder. Other
    // names get the program folder, then the subfolder and a backslash when one is given. An empty
    // name gives the bare folder.
    const Case cases[] = {
        {u"\\crash.txt", nullptr, u"\\crash.txt"},
        {u"/abs/file.txt", u"race", u"/abs/file.txt"},
        {u"savegame.vrn", nullptr, folder + u"savegame.vrn"},
        {u"ghost.vrn", u"timetrial\\Login_1", folder + u"timetrial\\Login_1\\ghost.vrn"},
        {u"ui/layout_menu.ini", nullptr, folder + u"ui/layout_menu.ini"},
        {u"", nullptr, folder},
    };
    for (const Case& c : cases) EXPECT_EQ(MakePath(c.name, c.subfolder), c.expected);
}

TEST_F(PathsTest, FatalFileErrorReportsAndEndsWithCodeZero) {
    {
        // An older and longer file proves the report replaces the file instead of writing over its
        // start.
        std::ofstream old(headless::ProgramFolderPath() + "quillon_error.txt");
        old << "an older and much longer report that must not survive the new one\n";
    }
    EXPECT_EQ(ExitCode([] { FatalFileError(u"race\\setup.txt"); }), 0);
    const std::u16string text = u"Failed to open file:\nrace\\setup.txt\nexiting application.";
    ASSERT_EQ(headless::Boxes().size(), 1u);
    const headless::BoxRecord& box = headless::Boxes()[0];
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.title, u"Vorn Vivaviraz");
    EXPECT_EQ(box.owner, 42u);
    EXPECT_EQ(box.flags, host::kBoxIconExclamation);
    EXPECT_EQ(AppSuspended, 1);
    EXPECT_EQ(headless::Exits(), std::vector<int>{0});
    EXPECT_EQ(ErrorFile(), "Failed to open file:\nrace\\setup.txt\nexiting application.");
}

TEST_F(PathsTest, FatalAssertShowsMissingExtrasAsNull) {
    struct Case {
        const char* extra1;
        const char* extra2;
        std::u16string lines;
    };
    // A null extra shows as <NULL> and an empty one as an empty line. A byte above 127 is widened
    // to the character of the same value.
    const Case cases[] = {
        {nullptr, nullptr, u"<NULL>\n<NULL>"},
        {"", "", u"\n"},
        {"first", nullptr, u"first\n<NULL>"},
        {"caf\xE9", "x", u"caf\u00E9\nx"},  // widened byte for character
    };
    for (const Case& c : cases) {
        // Reset for each case so that Boxes and Exits hold only this case's report; AppSuspended
        // is cleared for the same reason.
        headless::Reset();
        AppSuspended = 0;
        EXPECT_EQ(ExitCode([&] {
                      FatalAssert(u"platform\\win32\\ce\\qlsurface_wince", 532, u"Exception in EndPaint", c.extra1,
                                  c.extra2);
                  }),
                  1);
        // The layout is "In", the file and line, a blank line, the message, each extra on its own
        // line, a blank line and the closing words.
        const std::u16string text =
            u"In platform\\win32\\ce\\qlsurface_wince:532\n\nException in EndPaint\n" + c.lines +
            u"\n\nexiting application.";
        ASSERT_EQ(headless::Boxes().size(), 1u);
        EXPECT_EQ(headless::Boxes()[0].text, text);
        EXPECT_EQ(headless::Boxes()[0].title, u"Vorn Vivaviraz");
        EXPECT_EQ(headless::Boxes()[0].owner, 42u);
        EXPECT_EQ(headless::Boxes()[0].flags, host::kBoxIconExclamation);
        EXPECT_EQ(AppSuspended, 1);
        EXPECT_EQ(headless::Exits(), std::vector<int>{1});
    }
    // The file is UTF-8.
    EXPECT_EQ(ErrorFile(), "In platform\\win32\\ce\\qlsurface_wince:532\n\nException in EndPaint\ncaf\xC3\xA9\nx\n\n"
                           "exiting application.");
}

// A stop already asked (kill, Ctrl+C) when a report comes: no box stands in the way, the text is
// in the error output and the error file, and the program ends with the report's own code.
TEST_F(PathsTest, AReportWhileAStopIsPendingShowsNoBoxAndKeepsItsCode) {
    headless::RequestStop();
    EXPECT_EQ(ExitCode([] { FatalAssert(u"f", 7, u"m", "a", "b"); }), 1);
    EXPECT_TRUE(headless::Boxes().empty());
    // With a stop pending, the error output gets the title, a colon and the text plus a newline,
    // while the file gets the bare text.
    EXPECT_EQ(headless::ErrorOutput(), u"Vorn Vivaviraz: In f:7\n\nm\na\nb\n\nexiting application.\n");
    EXPECT_EQ(ErrorFile(), "In f:7\n\nm\na\nb\n\nexiting application.");
    EXPECT_EQ(headless::Exits(), std::vector<int>{1});
}

TEST_F(PathsTest, ReportsAreCutAtTheirTextLimits) {
    // 600 characters overflow the file error's text, so the box keeps its start cut to 511
    // characters.
    const std::u16string longName(600, u'n');
    EXPECT_EQ(ExitCode([&] { FatalFileError(longName.c_str()); }), 0);
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_EQ(headless::Boxes()[0].text.size(), 511u);
    EXPECT_EQ(headless::Boxes()[0].text.substr(0, 21), u"Failed to open file:\n");

    const std::string longExtra(2000, 'e');
    // The assert report has a larger limit: 2000 bytes of extra are cut to 1023 characters in all.
    // A negative line number prints as -3.
    EXPECT_EQ(ExitCode([&] { FatalAssert(u"f", -3, u"m", longExtra.c_str(), nullptr); }), 1);
    ASSERT_EQ(headless::Boxes().size(), 2u);
    EXPECT_EQ(headless::Boxes()[1].text.size(), 1023u);
    EXPECT_EQ(headless::Boxes()[1].text.substr(0, 12), u"In f:-3\n\nm\ne");
}

TEST_F(PathsTest, AnErrorFileThatCannotBeCreatedLeavesOnlyTheBox) {
    // A directory with the error file's name makes the file impossible to open, yet the box still
    // appears and the exit code is still 0.
    ASSERT_EQ(mkdir((headless::ProgramFolderPath() + "quillon_error.txt").c_str(), 0755), 0);
    EXPECT_EQ(ExitCode([] { FatalFileError(u"font.fnt"); }), 0);
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_EQ(headless::Boxes()[0].text, u"Failed to open file:\nfont.fnt\nexiting application.");
}

}  // namespace
