// Every page script of the generated data set, garbled in the ways damaged files are (cut short at
// every line, lines shuffled, sections that start themselves, a NUL inside, frame numbers far out
// of range, flipped bits), run on its real page: the page takes input within a bounded number of
// updates and holds a bounded number of sections and events while it runs, or the program ends
// in the report naming the script at fault. Never a page that takes no input without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/memory_manager.h"
#include "host/headless/headless.h"
#include "tests/game/frontend/menu_pages_support.h"

namespace {

namespace hl = host::headless;

// The page of each script and the name the program asks for it by: the pages' scripts as the
// menu loads them on entry, records and help as the main menu's script loads them.
struct PageScript {
    const char* asked;
    int32_t page;
    int32_t raceMode;
};
const PageScript kPageScripts[] = {
    {"menu\\login.cut", kPageProfiles, 0},        {"menu\\main.cut", kPageMainMenu, 0},
    {"menu\\freetrack.cut", kPageTrackChoice, 0}, {"menu\\careertrack.cut", kPageTrackChoice, 2},
    {"menu\\freeship.cut", kPageShipChoice, 0},   {"menu\\careership.cut", kPageShipChoice, 2},
    {"menu\\credits.cut", kPageCredits, 0},       {"menu\\options.cut", kPageOptions, 0},
    {"menu\\win.cut", kPageWin, 2},               {"menu\\freerace.cut", kPageFreeRace, 0},
    {"menu/records.cut", kPageMainMenu, 0},       {"menu/help.cut", kPageMainMenu, 0},
};

// The test's wait for input, and the updates it watches a page that took input: both short, the
// sample pages take input in their second to fourth update. A page whose sections start
// themselves takes input and then grows: it is watched long enough to outgrow any limit. The
// program's own wait is tested alone below.
constexpr int32_t kInputWait = 10;
constexpr int32_t kWatchAfterInput = 4;
constexpr int32_t kWatchGrowth = 25;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) lines.push_back(text.substr(from, at - from));
    if (from < text.size()) lines.push_back(text.substr(from));
    return lines;
}

std::string Join(const std::vector<std::string>& lines, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

bool IsSection(const std::string& line) { return !line.empty() && line[0] == '['; }
bool IsScriptLine(const std::string& line) { return line.find('=') != std::string::npos && !line.empty() && line[0] != ';'; }

// The line with its frame number replaced.
std::string WithFrame(const std::string& line, const std::string& frame) { return frame + " " + line.substr(line.find('=')); }

struct Garbling {
    std::string what;
    std::string text;
};

std::vector<Garbling> Garblings(const std::string& script, uint32_t seed) {
    std::vector<Garbling> out;
    const std::vector<std::string> lines = Lines(script);
    out.push_back({"as shipped", script});
    // Cut short after every line that changes what is read, and in the middle of every fourth
    // line (a NUL below cuts inside lines as well).
    int32_t scriptLines = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || IsSection(lines[i - 1]) || IsScriptLine(lines[i - 1])) out.push_back({"cut before line " + std::to_string(i + 1), Join(lines, i)});
        if (IsScriptLine(lines[i]) && scriptLines++ % 4 == 0)
            out.push_back({"cut inside line " + std::to_string(i + 1), Join(lines, i) + lines[i].substr(0, lines[i].size() / 2)});
    }
    std::mt19937 random(seed);
    for (int n = 0; n < 3; ++n) {
        std::vector<std::string> shuffled = lines;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        out.push_back({"shuffled " + std::to_string(n), Join(shuffled, shuffled.size())});
    }
    // Every section starts itself at its frame 0; once more, each also ending at once.
    for (bool ending : {false, true}) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
            if (IsSection(line)) {
                text += "0 = START, SCRIPT, \"" + line.substr(1, line.find(']') - 1) + "\"\n";
                if (ending) text += "0 = FINISH\n";
            }
        }
        out.push_back({ending ? "every section starts itself and ends" : "every section starts itself", text});
    }
    for (int k = 0; k < 5; ++k) {
        std::string text = script;
        text.insert(text.size() * k / 5, 1, '\0');
        out.push_back({"NUL at fifth " + std::to_string(k), text});
    }
    // Frame numbers far out: every line of the file at once, each line of MAIN alone (both ways)
    // and the first line of every other section (one way or the other in turn).
    for (const char* frame : {"2147483647", "-2147483648", "99999999999", "-1"}) {
        std::vector<std::string> changed = lines;
        for (std::string& line : changed)
            if (IsScriptLine(line)) line = WithFrame(line, frame);
        out.push_back({std::string("every frame ") + frame, Join(changed, changed.size())});
    }
    bool inMain = false, sectionStart = false;
    int32_t sections = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsSection(lines[i])) {
            inMain = lines[i] == "[MAIN]";
            sectionStart = true;
            ++sections;
            continue;
        }
        if (!IsScriptLine(lines[i]) || !(inMain || sectionStart)) continue;
        sectionStart = false;
        for (const char* frame : {"2147483647", "-1"}) {
            if (!inMain && (frame[0] == '-') != (sections % 2 == 0)) continue;
            std::vector<std::string> changed = lines;
            changed[i] = WithFrame(lines[i], frame);
            out.push_back({"line " + std::to_string(i + 1) + " at frame " + frame, Join(changed, changed.size())});
        }
    }
    for (int n = 0; n < 12; ++n) {
        std::string text = script;
        const int flips = 1 + n % 3;
        for (int f = 0; f < flips; ++f) text[random() % text.size()] ^= static_cast<char>(1u << (random() % 8));
        out.push_back({"bits flipped " + std::to_string(n), text});
    }
    return out;
}

// The damaged scripts found by hand, for the page whose script they replace.
std::string Finding(const char* name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path().parent_path() / "findings" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
std::vector<Garbling> Findings(const std::string& asked) {
    std::vector<Garbling> out;
    if (asked == "menu\\main.cut")
        for (const char* f : {"main_self_start.cut", "main_nul.cut"}) out.push_back({f, Finding(f)});
    if (asked == "menu\\login.cut") out.push_back({"login_shuffled.cut", Finding("login_shuffled.cut")});
    return out;
}

std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::string Slashed(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A name as the data set writes it.
std::string Backslashed(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

std::string ErrorFileText() {
    std::ifstream in(hl::ProgramFolderPath() + "quillon_error.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MenuScriptGarbling : public menu_pages_test::SampleDataPagesFixture {
protected:
    void SetUp() override {
        menu_pages_test::SampleDataPagesFixture::SetUp();
        // No loading and exit screen here: a garbled main menu that asks for the exit asks none.
        // (A program ended by a report in an earlier test leaves its pointer behind.)
        TheGameFrame = nullptr;
        // As the game keeps them: a page's sprites are not read again for every load.
        TheSpriteDataCache->keepReleased = true;
        TheBitmapCache->keepReleased = true;
    }

    struct Outcome {
        int32_t inputAt = -1;  // the update in which the page took input, -1 never
        bool ended = false;    // the program ended in a report
        bool raced = false;    // the page went on to a race
        std::string report;
        int32_t mostOfASection = 0, mostEvents = 0;
        int64_t heapGrowth = 0;
    };

    std::string Shipped(const char* asked) {
        uint8_t* data = nullptr;
        uint32_t size = 0;
        std::u16string name(asked, asked + std::char_traits<char>::length(asked));
        if (TheFileSystem->LoadFile(name.c_str(), &data, &size) != 0) return "";
        std::string text(reinterpret_cast<const char*>(data), size);
        MemoryManager::Free(data);
        return text;
    }

    // The most actors running one section.
    int32_t MostOfASection() const {
        std::map<const IniSection*, int32_t> count;
        int32_t most = 0;
        for (int32_t i = 0; i < menu->actors.Count(); ++i)
            if (menu->actors[i]->section) most = std::max(most, ++count[menu->actors[i]->section]);
        return most;
    }

    bool TakesInput() const { return CurrentScreen == menu && menu->inputEnabled && menu->menuInputEnabled; }

    // The page's script replaced as a loose file and loaded as its page loads it; the page then
    // runs until it took input and a while more, or until the program ends.
    Outcome Run(const PageScript& p, const std::string& text, int32_t watch) {
        // A file written anew rather than cut down and written again, which ext4 flushes to
        // the disk at once; the same for the error file each report writes.
        std::filesystem::remove(hl::ProgramFolderPath() + Slashed(p.asked));
        std::filesystem::remove(hl::ProgramFolderPath() + "quillon_error.txt");
        script_test::WriteProgramFile(Slashed(p.asked), text);
        Outcome o;
        const size_t boxes = hl::Boxes().size();
        const int64_t heap = hl::HeapBytesInUse();
        hl::ResetHeapPeak();
        try {
            if (CurrentScreen != menu) EnterPage(p);
            TheGame->menuPage = p.page;
            TheGame->raceMode = p.raceMode;
            menu->menuInputEnabled = 0;
            menu->updatesWithoutInput = 0;
            menu->LoadScript(p.asked);
            for (int32_t u = 1; u <= kInputWait + watch + 1; ++u) {
                const uint32_t leaves = menu->leaveCount;
                menu->Update();
                if (menu->leaveCount != leaves) {
                    o.raced = true;
                    break;
                }
                o.mostOfASection = std::max(o.mostOfASection, MostOfASection());
                o.mostEvents = std::max(o.mostEvents, menu->events.Count());
                if (o.inputAt < 0 && TakesInput()) o.inputAt = u;
                if (o.inputAt >= 0 && u >= o.inputAt + watch) break;
            }
        } catch (const hl::ProcessExit&) {
            o.ended = true;
        }
        o.heapGrowth = hl::HeapBytesPeak() - heap;
        if (hl::Boxes().size() > boxes) o.report = Narrow(hl::Boxes().back().text);
        AppSuspended = 0;
        return o;
    }

    void EnterPage(const PageScript& p) {
        TheGame->raceMode = p.raceMode;
        EnterMenu(p.page);
        menu->inputWaitLimit = kInputWait;
    }
};

TEST_F(MenuScriptGarbling, EveryPageTakesInputOrTheProgramEndsNamingItsScript) {
    int32_t cases = 0, ended = 0, raced = 0;
    for (const PageScript& p : kPageScripts) {
        SCOPED_TRACE(p.asked);
        const std::string shipped = Shipped(p.asked);
        ASSERT_FALSE(shipped.empty());
        if (CurrentScreen == menu) menu->Leave();
        CurrentScreen = nullptr;
        EnterPage(p);
        std::vector<Garbling> garblings = Garblings(shipped, 1000u + static_cast<uint32_t>(cases));
        for (Garbling& f : Findings(p.asked)) {
            ASSERT_FALSE(f.text.empty()) << f.what;
            garblings.push_back(std::move(f));
        }
        for (const Garbling& g : garblings) {
            SCOPED_TRACE(g.what);
            const bool grows = g.what.find("starts itself") != std::string::npos || g.what.find("self_start") != std::string::npos;
            const Outcome o = Run(p, g.text, grows ? kWatchGrowth : kWatchAfterInput);
            ++cases;
            ended += o.ended;
            raced += o.raced;
            if (g.what == "as shipped") {
                EXPECT_FALSE(o.ended) << o.report;
                EXPECT_GE(o.inputAt, 1);
                EXPECT_LE(o.inputAt, 5);
            }
            if (!o.ended && !o.raced) {
                EXPECT_GE(o.inputAt, 1) << "the page never took input";
                EXPECT_LE(o.inputAt, kInputWait + 1);
            } else if (o.ended) {
                // The report says what went wrong and names the script, as the data set names
                // it, or a file it asked for that cannot be read.
                const std::string suffix = "\nexiting application.";
                const size_t colon = o.report.find(":\n");
                ASSERT_NE(colon, std::string::npos) << o.report;
                ASSERT_GE(o.report.size(), colon + 2 + suffix.size()) << o.report;
                const std::string what = o.report.substr(0, colon);
                const std::string named = o.report.substr(colon + 2, o.report.size() - colon - 2 - suffix.size());
                EXPECT_EQ(o.report.substr(o.report.size() - suffix.size()), suffix);
                const bool theScript = named == Backslashed(p.asked);
                const bool askedByIt = !named.empty() && Slashed(g.text).find(Slashed(named)) != std::string::npos;
                if (what == "Failed to open file") {
                    EXPECT_TRUE(askedByIt) << o.report;
                    // The script itself opened: a report of it says what else went wrong.
                    EXPECT_FALSE(theScript) << o.report;
                } else if (what == "The page script never takes input" || what == "The page script runs away" ||
                           what == "The page script asks for a file without a name") {
                    EXPECT_TRUE(theScript) << o.report;
                } else {
                    ADD_FAILURE() << o.report;
                }
            }
            EXPECT_LE(o.mostOfASection, ScriptScreen::kMaxActorsOfASection);
            EXPECT_LE(o.mostEvents, ScriptScreen::kMaxEvents);
            EXPECT_LE(o.heapGrowth, 16 << 20);
            if (HasFailure()) return;
        }
        // The shipped script again for the pages that load it.
        std::filesystem::remove(hl::ProgramFolderPath() + Slashed(p.asked));
    }
    // Most garblings leave a page that works; many end in the report; none is quietly dead.
    EXPECT_GT(ended, cases / 10);
    EXPECT_LT(ended, cases / 2);
    RecordProperty("garblings", cases);
    RecordProperty("reports", ended);
    RecordProperty("races", raced);
}

// The program's own wait: a page that never takes input ends in the report after ten seconds of
// updates, not before.
TEST_F(MenuScriptGarbling, ADeadPageEndsTheProgramAfterItsWait) {
    const std::string dead = Finding("main_nul.cut");
    ASSERT_FALSE(dead.empty());
    script_test::WriteProgramFile("menu/main.cut", dead);
    EnterMenu(kPageMainMenu);
    ASSERT_EQ(menu->inputWaitLimit, 500);
    bool ended = false;
    int32_t updates = 0;
    try {
        for (; updates < 600; ++updates) menu->Update();
    } catch (const hl::ProcessExit&) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(updates, 500) << "the update that ended it";
    ASSERT_FALSE(hl::Boxes().empty());
    EXPECT_EQ(hl::Boxes().back().text, u"The page script never takes input:\nmenu\\main.cut\nexiting application.");
    EXPECT_EQ(ErrorFileText(), "The page script never takes input:\nmenu\\main.cut\nexiting application.");
    EXPECT_EQ(hl::Exits(), std::vector<int>{0});
    AppSuspended = 0;
}

// A main menu whose section starts itself outgrows the limits: the report says the script runs
// away, and names it as the data set does.
TEST_F(MenuScriptGarbling, ARunawayPageEndsTheProgramSayingSo) {
    const std::string runaway = Finding("main_self_start.cut");
    ASSERT_FALSE(runaway.empty());
    script_test::WriteProgramFile("menu/main.cut", runaway);
    EnterMenu(kPageMainMenu);
    bool ended = false;
    try {
        for (int32_t updates = 0; updates < 400; ++updates) menu->Update();
    } catch (const hl::ProcessExit&) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    ASSERT_FALSE(hl::Boxes().empty());
    EXPECT_EQ(hl::Boxes().back().text, u"The page script runs away:\nmenu\\main.cut\nexiting application.");
    EXPECT_EQ(ErrorFileText(), "The page script runs away:\nmenu\\main.cut\nexiting application.");
    EXPECT_EQ(hl::Exits(), std::vector<int>{0});
    AppSuspended = 0;
}

}  // namespace
