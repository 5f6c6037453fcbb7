/*
 * Tests IniFile, which parses INI text into sections, occurrence blocks and entries whose values
 * are integers, reals or strings. Typed getters read these back and fall back to the caller's
 * default. Each test parses text, then looks values up by section (nullptr for values before any
 * section line), key, occurrence and list position; keys and section names match ignoring case. A
 * keyword table set before parsing turns names into integer values. The last fixture loads a file
 * through the global FileSystem from the headless program folder.
 */
#include "engine/core/ini_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/file_test_support.h"
#include "host/headless/headless.h"

namespace {

// One value read back from a one-line document "k = <values>".
struct ValueCase {
    // The text after "k = ". ValueLists puts the whole line here instead, only for the trace.
    const char* values;
    // Chooses which of the three fields below ExpectValue compares.
    uint8_t type;
    int32_t integer;     // kInteger
    const char* string;  // kString
    double real;         // kReal
};

// Looks the value up in the unnamed section, at the first occurrence of "k" and list position
// index. The type is asserted first, so the union is read only through the member that this kind
// fills.
void ExpectValue(IniFile& doc, const ValueCase& c, int32_t index) {
    SCOPED_TRACE(std::string("k = ") + c.values + ", index " + std::to_string(index));
    // FindValue takes section, occurrence, key and list position, in that order.
    IniValue* v = doc.FindValue(nullptr, 0, "k", index);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->index, index);
    ASSERT_EQ(v->type, c.type);
    if (c.type == IniValue::kInteger) {
        EXPECT_EQ(v->value.integer, c.integer);
    } else if (c.type == IniValue::kString) {
        EXPECT_STREQ(v->value.string, c.string);
    } else {
        EXPECT_DOUBLE_EQ(v->value.real, c.real);
    }
}

TEST(IniFile, ValueKinds) {
    // The first character picks the kind: a digit or '-' gives an integer, "0x" or '#'
    // hexadecimal, a single quote one character, '_' a real and a double quote a string. A '+' or
    // nothing reads as integer 0. Integers keep only their low 32 bits, so 4294967301 = 2^32 + 5
    // reads as 5.
    const ValueCase cases[] = {
        {"5", IniValue::kInteger, 5, nullptr, 0},
        {"-3", IniValue::kInteger, -3, nullptr, 0},
        {"0x1F", IniValue::kInteger, 31, nullptr, 0},
        {"0xffffffff", IniValue::kInteger, -1, nullptr, 0},
        {"0x123456789", IniValue::kInteger, 0x23456789, nullptr, 0},  // low 32 bits
        {"0x", IniValue::kInteger, 0, nullptr, 0},
        {"0x0x5", IniValue::kInteger, 5, nullptr, 0},  // as "0x%x" reads it
        {"0X1F", IniValue::kInteger, 0, nullptr, 0},   // only a lowercase x is hexadecimal
        {"#FF00FF", IniValue::kInteger, 16711935, nullptr, 0},
        {"#ffffffff", IniValue::kInteger, -1, nullptr, 0},
        {"#", IniValue::kInteger, 0, nullptr, 0},
        {"##12", IniValue::kInteger, 0, nullptr, 0},
        {"2147483647", IniValue::kInteger, 2147483647, nullptr, 0},
        {"-2147483648", IniValue::kInteger, INT32_MIN, nullptr, 0},
        {"4294967301", IniValue::kInteger, 5, nullptr, 0},  // low 32 bits
        {"-", IniValue::kInteger, 0, nullptr, 0},
        {"--5", IniValue::kInteger, 0, nullptr, 0},
        {"5-3", IniValue::kInteger, 5, nullptr, 0},
        {"+5", IniValue::kInteger, 0, nullptr, 0},  // not a value start: zero
        {"", IniValue::kInteger, 0, nullptr, 0},
        {"'A'", IniValue::kInteger, 65, nullptr, 0},
        {"'\xe9'", IniValue::kInteger, -23, nullptr, 0},  // a signed byte
        {"'", IniValue::kInteger, 0, nullptr, 0},         // the quote ends the line
        {"'z", IniValue::kInteger, 122, nullptr, 0},
        {"_1.5", IniValue::kReal, 0, nullptr, 1.5},
        {"_-0.25", IniValue::kReal, 0, nullptr, -0.25},
        {"_3", IniValue::kReal, 0, nullptr, 3.0},
        {"_", IniValue::kReal, 0, nullptr, 0.0},
        {"\"plain text\"", IniValue::kString, 0, "plain text", 0},
        {"\"\"", IniValue::kString, 0, "", 0},
        {"\"a\\nb\"", IniValue::kString, 0, "a\nb", 0},
        {"\"back\\\\slash\"", IniValue::kString, 0, "back\\slash", 0},
        {"\"say \\\"hi\\\"\"", IniValue::kString, 0, "say \"hi\"", 0},
        {"\"tab\\t\"", IniValue::kString, 0, "tab\\t", 0},  // other escapes stay as written
        {"\"end\\\"", IniValue::kString, 0, "end\"", 0},    // escaped quote, no closing one
        {"\"trailing\\", IniValue::kString, 0, "trailing\\", 0},
        {"\"open, 5", IniValue::kString, 0, "open, 5", 0},  // ends with the line, list too
    };
    for (const ValueCase& c : cases) {
        IniFile doc;
        doc.Parse((std::string("k = ") + c.values).c_str());
        ExpectValue(doc, c, 0);
        // HasValue takes key, section, occurrence and position. Position 1 being absent shows that
        // each line gave exactly one value.
        EXPECT_FALSE(doc.HasValue("k", nullptr, 0, 1)) << c.values;
    }
}

// Commas split a line into values. Text after a value up to the next comma is skipped, and an
// empty item reads as 0, as does a trailing comma. A ';' ends the line even right after a comma,
// and a comma inside quotes belongs to the value.
TEST(IniFile, ValueLists) {
    struct ListCase {
        const char* line;
        std::vector<ValueCase> values;
    } cases[] = {
        {"k = 5, -3, 0x1F, #FF00FF",
         {{"", IniValue::kInteger, 5, nullptr, 0},
          {"", IniValue::kInteger, -3, nullptr, 0},
          {"", IniValue::kInteger, 31, nullptr, 0},
          {"", IniValue::kInteger, 16711935, nullptr, 0}}},
        {"k=1,2", {{"", IniValue::kInteger, 1, nullptr, 0}, {"", IniValue::kInteger, 2, nullptr, 0}}},
        {"k = 5 ; comment", {{"", IniValue::kInteger, 5, nullptr, 0}}},
        {"k = 5 junk , 6", {{"", IniValue::kInteger, 5, nullptr, 0}, {"", IniValue::kInteger, 6, nullptr, 0}}},
        {"k = , 5", {{"", IniValue::kInteger, 0, nullptr, 0}, {"", IniValue::kInteger, 5, nullptr, 0}}},
        {"k = 1, ;rest, 7", {{"", IniValue::kInteger, 1, nullptr, 0}}},
        {"k = \"a,b\" , 7", {{"", IniValue::kString, 0, "a,b", 0}, {"", IniValue::kInteger, 7, nullptr, 0}}},
        {"k = ',', 2", {{"", IniValue::kInteger, ',', nullptr, 0}, {"", IniValue::kInteger, 2, nullptr, 0}}},
        {"k = _1.5, _2", {{"", IniValue::kReal, 0, nullptr, 1.5}, {"", IniValue::kReal, 0, nullptr, 2.0}}},
        {"k = 1,", {{"", IniValue::kInteger, 1, nullptr, 0}, {"", IniValue::kInteger, 0, nullptr, 0}}},
        {"k =\t\t9", {{"", IniValue::kInteger, 9, nullptr, 0}}},
    };
    for (const ListCase& c : cases) {
        IniFile doc;
        doc.Parse(c.line);
        for (size_t i = 0; i < c.values.size(); ++i) {
            ValueCase v = c.values[i];
            // The whole line goes into the trace in place of the empty values text.
            v.values = c.line;
            ExpectValue(doc, v, static_cast<int32_t>(i));
        }
        EXPECT_FALSE(doc.HasValue("k", nullptr, 0, static_cast<int32_t>(c.values.size()))) << c.line;
    }

    IniFile doc;
    // A line whose only content after '=' is a comment adds no entry for its key, and the next
    // line still parses.
    doc.Parse("k = ; nothing at all\nj=1");
    EXPECT_FALSE(doc.HasValue("k"));
    EXPECT_EQ(doc.FindEntry(nullptr, 0, "k"), nullptr);
    EXPECT_EQ(doc.GetInt(0, "j"), 1);
}

// Three hundred values on one line: only the first 256 are stored, at positions 0 to 255.
TEST(IniFile, AtMost256ValuesPerLine) {
    std::string line = "k = 0";
    for (int i = 1; i < 300; ++i) line += ", " + std::to_string(i);
    IniFile doc;
    doc.Parse(line.c_str());
    IniEntry* e = doc.FindEntry(nullptr, 0, "k");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->count, 256);
    // GetInt takes the default first, then key, section, occurrence and position.
    EXPECT_EQ(doc.GetInt(-1, "k", nullptr, 0, 0), 0);  // the 257th value did not replace it
    EXPECT_EQ(doc.GetInt(-1, "k", nullptr, 0, 255), 255);
    // Position 256 is past the stored list, so the default -1 comes back.
    EXPECT_EQ(doc.GetInt(-1, "k", nullptr, 0, 256), -1);
}

// The n-th time a key appears in a section it goes into block n, whatever other keys lie between.
// In the unnamed section a = 1, A = 2 and a = 3 fill blocks 0, 1 and 2, and b = 4 joins block 0,
// which therefore holds two entries. "[s]" reopens S, so a = 7 is its second occurrence, and three
// sections exist: unnamed, S and T.
TEST(IniFile, OccurrenceBlocks) {
    IniFile doc;
    doc.Parse(
        "a = 1\n"
        "A = 2\n"  // keys match ignoring case
        "a = 3\n"
        "b = 4\n"
        "[S]\n"
        "a = 5\n"
        "[T]\n"
        "a = 6\n"
        "[s]\n"  // the same section again
        "a = 7\n"
        "b = 8\n");
    EXPECT_EQ(doc.GetInt(0, "a", nullptr, 0), 1);
    EXPECT_EQ(doc.GetInt(0, "a", nullptr, 1), 2);
    EXPECT_EQ(doc.GetInt(0, "a", nullptr, 2), 3);
    EXPECT_EQ(doc.GetInt(0, "b", nullptr, 0), 4);
    EXPECT_EQ(doc.GetInt(0, "a", "S", 0), 5);
    EXPECT_EQ(doc.GetInt(0, "a", "s", 1), 7);
    EXPECT_EQ(doc.GetInt(0, "b", "S", 0), 8);
    EXPECT_EQ(doc.GetInt(0, "a", "T", 0), 6);
    EXPECT_EQ(doc.SectionCount(), 3);

    IniSection* unnamed = doc.FindSection(nullptr);
    ASSERT_NE(unnamed, nullptr);
    ASSERT_EQ(unnamed->blocks.Count(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(unnamed->blocks[i]->number, static_cast<uint32_t>(i));
    EXPECT_EQ(unnamed->blocks[0]->entries.Count(), 2);
    EXPECT_STREQ(unnamed->blocks[1]->entries[0]->key, "A");  // the key as its line wrote it
}

// 3000 interleaved repetitions of two keys make 3000 blocks, and every occurrence stays reachable
// by its number.
TEST(IniFile, ManyOccurrencesOfOneKey) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "frame = " + std::to_string(i) + "\nother = " + std::to_string(-i) + "\n";
    IniFile doc;
    doc.Parse(text.c_str());
    EXPECT_EQ(doc.GetInt(-1, "frame", nullptr, 0), 0);
    EXPECT_EQ(doc.GetInt(-1, "frame", nullptr, 1234), 1234);
    EXPECT_EQ(doc.GetInt(-1, "other", nullptr, 2999), -2999);
    EXPECT_FALSE(doc.HasValue("frame", nullptr, 3000));
    // PoolSize stays 2 here, as it does for two keys read once in LinesAndKeys; it does not grow
    // with the 3000 repetitions.
    EXPECT_EQ(doc.PoolSize(), 2);
}

// "[Open" without its bracket still names a section, and text after "]" is dropped. A section line
// followed by no value creates nothing, so four sections remain: unnamed, First, Open and Closed,
// in the order of their first value.
TEST(IniFile, Sections) {
    IniFile doc;
    doc.Parse(
        "top = 1\n"
        "[First]\n"
        "x = 2\n"
        "[Empty]\n"
        "[]\n"  // back to the values before the first section line
        "top = 3\n"
        "[Open\n"
        "y = 4\n"
        "[Closed] trailing text\n"
        "z = 5\n");
    EXPECT_EQ(doc.GetInt(0, "top", nullptr, 0), 1);
    EXPECT_EQ(doc.GetInt(0, "top", nullptr, 1), 3);
    // Key and section name both match ignoring case.
    EXPECT_EQ(doc.GetInt(0, "X", "FIRST"), 2);
    EXPECT_EQ(doc.GetInt(0, "y", "Open"), 4);
    EXPECT_EQ(doc.GetInt(0, "z", "Closed"), 5);
    EXPECT_EQ(doc.FindSection("Empty"), nullptr);  // sections come with their first value
    ASSERT_EQ(doc.SectionCount(), 4);
    // The unnamed section has a null name.
    EXPECT_EQ(doc.SectionAt(0)->name, nullptr);
    EXPECT_STREQ(doc.SectionAt(1)->name, "First");
    EXPECT_STREQ(doc.SectionAt(2)->name, "Open");
    EXPECT_EQ(doc.GetSection("first"), doc.SectionAt(1));
}

// A bare "\r", "\r\n" and "\n" all end a line, and blank lines are skipped. Lines starting with
// ';' or holding no '=' add nothing.
TEST(IniFile, LinesAndKeys) {
    const char* texts[] = {
        "a=1\nb=2\n",
        "a=1\r\nb=2\r\n",
        "a=1\rb=2",
        "\n\r\na=1\n\n\n\rb=2",
        "; comment = 9\na=1\nno equals sign here\nb=2",
    };
    for (const char* text : texts) {
        IniFile doc;
        doc.Parse(text);
        EXPECT_EQ(doc.GetInt(0, "a"), 1) << text;
        EXPECT_EQ(doc.GetInt(0, "b"), 2) << text;
        EXPECT_FALSE(doc.HasValue("; comment")) << text;
        EXPECT_EQ(doc.PoolSize(), 2) << text;
    }

    IniFile doc;
    // Blanks and tabs just before '=' are cut from the key, but those before it stay, so "  spaced
    // key \t" becomes "  spaced key". An empty key is allowed.
    doc.Parse("  spaced key \t = 7\n=8\n\tx\t=9");
    EXPECT_EQ(doc.GetInt(0, "  spaced key"), 7);  // blanks before the key belong to it
    EXPECT_EQ(doc.GetInt(0, "spaced key"), 0);
    EXPECT_EQ(doc.GetInt(0, ""), 8);
    EXPECT_EQ(doc.GetInt(0, "\tx"), 9);
}

TEST(IniFile, ParseStopsAtLengthOrZeroByte) {
    // Parse stops at the given length or at the first zero byte, whichever comes first.
    const char text[] = "a=1\nb=2\0c=3\n";
    IniFile doc;
    doc.Parse(text, sizeof text - 1);
    EXPECT_TRUE(doc.HasValue("b"));
    EXPECT_FALSE(doc.HasValue("c"));

    IniFile cut;
    // Five bytes reach only "a=123", so the cut value is 123 and b never appears.
    cut.Parse("a=12345\nb=2", 5);
    EXPECT_EQ(cut.GetInt(0, "a"), 123);
    EXPECT_FALSE(cut.HasValue("b"));
}

// A 40000-character string and a 500-character section name come through whole, and the value
// after the long string keeps position 1.
TEST(IniFile, LongLinesParseLikeShortOnes) {
    std::string big(40000, 'x');
    std::string name(500, 'N');
    IniFile doc;
    doc.Parse(("[" + name + "]\ns = \"" + big + "\", 5\n").c_str());
    EXPECT_EQ(doc.GetString("", "s", name.c_str()), big);
    EXPECT_EQ(doc.GetInt(0, "s", name.c_str(), 0, 1), 5);
}

// A '{' opens a block that runs to the '}' line. The rest of the opening line is ignored, only
// quoted lines inside count, and their text joins into one string with escapes left as written.
// "First part, " plus "" plus the unclosed "second\n part" gives position 1, and ", 3, 4" after
// the '}' continue the list at positions 2 and 3.
TEST(IniFile, MultiLineStrings) {
    IniFile doc;
    doc.Parse(
        "[S]\n"
        "text = 1, { anything here is ignored\n"
        "\"First part, \"\n"
        "not quoted: ignored\n"
        "\"\"\n"
        "\"second\\n part\n"
        "}, 3, 4\n"
        "text = {\n"
        "}\n"
        "after = 9\n");
    EXPECT_EQ(doc.GetInt(0, "text", "S", 0, 0), 1);
    EXPECT_STREQ(doc.GetString("", "text", "S", 0, 1), "First part, second\\n part");  // no escapes
    EXPECT_EQ(doc.GetInt(0, "text", "S", 0, 2), 3);
    EXPECT_EQ(doc.GetInt(0, "text", "S", 0, 3), 4);
    // An empty block still yields a string value, the empty one, at occurrence 1.
    EXPECT_STREQ(doc.GetString(nullptr, "text", "S", 1, 0), "");
    EXPECT_EQ(doc.GetInt(0, "after", "S"), 9);

    IniFile open;
    // A block that is never closed takes every later line with it, so neither b nor c gets a
    // value.
    open.Parse("a = 1\nb = {\n\"never closed\"\nc = 3\n");
    EXPECT_EQ(open.GetInt(0, "a"), 1);
    EXPECT_FALSE(open.HasValue("b"));
    EXPECT_FALSE(open.HasValue("c"));
}

// The static table ends at its null row, and SetKeywordTable stores each row's hash. On a value
// line, keyword names joined by '|' or blanks are OR-ed together, unknown names add nothing, and a
// digit ends the run. Matching is by hash only, so B4 finds AA's value 7.
TEST(IniFile, Keywords) {
    IniKeyword table[] = {{"BLT_DARKEN", 4}, {"FLIP_BOTH", 0x30000}, {"AA", 7}, {nullptr, 0}};
    IniFile doc;
    doc.SetKeywordTable(table);
    EXPECT_EQ(table[0].hash, IniKeyword::Hash("BLT_DARKEN"));
    EXPECT_EQ(table[3].hash, IniKeyword::kUnhashed);  // the end row is left alone
    doc.AddKeyword("EXTRA_1", 0x100);
    doc.AddKeyword("BLT_DARKEN", 99);  // the static table is asked first

    doc.Parse(
        "a = BLT_DARKEN | FLIP_BOTH\n"
        "b = BLT_DARKEN FLIP_BOTH\n"
        "c = BLT_DARKEN|UNKNOWN|FLIP_BOTH, EXTRA_1 ,5\n"
        "d = B4\n"         // same hash as AA
        "e = blt_darken\n"  // keywords are case-sensitive
        "f = EXTRA_1 7\n");
    // 4 | 0x30000 = 0x30004, whether the names are joined by '|' or by a blank.
    EXPECT_EQ(doc.GetInt(-1, "a"), 0x30004);
    EXPECT_EQ(doc.GetInt(-1, "b"), 0x30004);
    EXPECT_EQ(doc.GetInt(-1, "c"), 0x30004);
    EXPECT_EQ(doc.GetInt(-1, "c", nullptr, 0, 1), 0x100);
    EXPECT_EQ(doc.GetInt(-1, "c", nullptr, 0, 2), 5);
    EXPECT_EQ(doc.GetInt(-1, "d"), 7);
    EXPECT_EQ(doc.GetInt(-1, "e"), 0);
    EXPECT_EQ(doc.GetInt(-1, "f"), 0x100);  // the list stops before the digit
    EXPECT_FALSE(doc.HasValue("f", nullptr, 0, 1));

    EXPECT_EQ(IniKeyword::Hash("AA"), IniKeyword::Hash("B4"));
    EXPECT_EQ(IniKeyword::Hash("\xff"), 0xFFFFFFFFu);  // characters count as signed bytes
    EXPECT_EQ(doc.LookupKeyword("FLIP_BOTH"), 0x30000);
    EXPECT_EQ(doc.LookupKeyword("missing"), 0);

    // ClearKeywords drops only the added keywords; the static table and already parsed values
    // stay. Reset then also forgets the static table and every value.
    doc.ClearKeywords();
    EXPECT_EQ(doc.LookupKeyword("EXTRA_1"), 0);
    EXPECT_EQ(doc.LookupKeyword("AA"), 7);
    EXPECT_EQ(doc.GetInt(-1, "a"), 0x30004);  // values stay

    doc.Reset();
    EXPECT_EQ(doc.LookupKeyword("AA"), 0);  // the static table is forgotten
    EXPECT_FALSE(doc.HasValue("a"));
}

// GetInt returns its default for any value that is not an integer, and for a position, occurrence,
// section or key that is absent. The unnamed section counts as absent when the value sits in S. A
// quoted character is an integer. GetString likewise returns its default for a non-string, so a
// real read with a null default yields null. HasValue accepts any kind.
TEST(IniFile, TypedGetters) {
    IniFile doc;
    doc.Parse("[S]\nv = 5, \"text\", _2.5, 'x'\n");
    EXPECT_EQ(doc.GetInt(-1, "v", "S", 0, 0), 5);
    EXPECT_EQ(doc.GetInt(-1, "v", "S", 0, 1), -1);  // a string
    EXPECT_EQ(doc.GetInt(-1, "v", "S", 0, 2), -1);  // a real
    EXPECT_EQ(doc.GetInt(-1, "v", "S", 0, 3), 'x');
    EXPECT_EQ(doc.GetInt(-1, "v", "S", 0, 4), -1);
    EXPECT_EQ(doc.GetInt(-1, "v", "S", 0, -1), -1);
    EXPECT_EQ(doc.GetInt(-1, "v", "S", 1, 0), -1);
    EXPECT_EQ(doc.GetInt(-1, "v", nullptr, 0, 0), -1);
    EXPECT_EQ(doc.GetInt(-1, "v", "Other", 0, 0), -1);
    EXPECT_EQ(doc.GetInt(-1, "w", "S", 0, 0), -1);
    EXPECT_STREQ(doc.GetString("def", "v", "S", 0, 1), "text");
    EXPECT_STREQ(doc.GetString("def", "v", "S", 0, 0), "def");
    EXPECT_EQ(doc.GetString(nullptr, "v", "S", 0, 2), nullptr);
    EXPECT_TRUE(doc.HasValue("v", "S", 0, 2));
    EXPECT_TRUE(doc.HasValue("V", "s", 0, 3));
    EXPECT_FALSE(doc.HasValue("v", "S", 0, 4));

    // Each GetWString call makes a new wide copy and stores it in the value's wide field, so the
    // value holds the pointer from the latest call.
    const char16_t* first = doc.GetWString(u"def", "v", "S", 0, 1);
    EXPECT_EQ(std::u16string(first), u"text");
    const char16_t* second = doc.GetWString(u"def", "v", "S", 0, 1);
    EXPECT_EQ(std::u16string(second), u"text");
    EXPECT_EQ(doc.FindValue("S", 0, "v", 1)->wide, second);  // the value holds only the latest copy
    EXPECT_EQ(std::u16string(doc.GetWString(u"def", "v", "S", 0, 0)), u"def");
    EXPECT_EQ(std::u16string(doc.GetWString(u"def", "none", "S", 0, 0)), u"def");

    // IniEntry getters take the default and the list position. The static forms accept a null
    // entry and then return the default.
    IniEntry* e = doc.FindEntry("s", 0, "V");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetInt(-1, 0), 5);
    // GetInt2 also gives the quoted character's value.
    EXPECT_EQ(e->GetInt2(-1, 3), 'x');
    EXPECT_EQ(e->GetInt(-1, 1), -1);
    EXPECT_EQ(e->GetInt(-1, 9), -1);
    EXPECT_STREQ(e->GetString("", 1), "text");
    EXPECT_EQ(std::u16string(e->GetWString(u"", 1)), u"text");
    EXPECT_EQ(e->GetValue(2)->type, IniValue::kReal);
    EXPECT_DOUBLE_EQ(e->GetValue(2)->value.real, 2.5);
    EXPECT_EQ(e->GetValue(4), nullptr);
    EXPECT_EQ(IniEntry::GetInt(nullptr, -7, 0), -7);
    EXPECT_STREQ(IniEntry::GetString(nullptr, "d", 0), "d");
    EXPECT_EQ(std::u16string(IniEntry::GetWString(nullptr, u"d", 0)), u"d");
}

// ClearSections removes every section and value but keeps added keywords, so a later Parse still
// turns ON into 1.
TEST(IniFile, ClearSectionsKeepsKeywords) {
    IniFile doc;
    doc.AddKeyword("ON", 1);
    doc.Parse("a = ON");
    doc.ClearSections();
    EXPECT_FALSE(doc.HasValue("a"));
    EXPECT_EQ(doc.SectionCount(), 0);
    doc.Parse("b = ON");
    EXPECT_EQ(doc.GetInt(0, "b"), 1);
}

// Each test gets a fresh headless host and its own FileSystem, set as the global TheFileSystem
// that Load reads through.
class IniFileLoad : public ::testing::Test {
protected:
    void SetUp() override {
        host::headless::Reset();
        fs_ = new FileSystem();
        TheFileSystem = fs_;
    }
    void TearDown() override {
        // The global is cleared before the delete, so no later code finds a freed FileSystem
        // through it.
        TheFileSystem = nullptr;
        delete fs_;
    }
    FileSystem* fs_ = nullptr;
};

TEST_F(IniFileLoad, ReadsThroughTheFileSystem) {
    // The file is written with '/' folders and CRLF line ends, then loaded by a backslash path.
    file_test::WriteProgramFile("ui/layout.ini", "[Sizes]\r\nwidth = 240\r\nname = \"menu\"");
    IniFile doc;
    doc.Parse("before = 1");
    ASSERT_TRUE(doc.Load(u"ui\\layout.ini"));
    EXPECT_EQ(std::u16string(doc.FileName()), u"ui\\layout.ini");
    EXPECT_EQ(doc.GetInt(0, "width", "sizes"), 240);
    EXPECT_STREQ(doc.GetString("", "name", "Sizes"), "menu");
    EXPECT_EQ(doc.GetInt(0, "before"), 1);  // loading adds to the document

    // A failed Load returns false and leaves the file name and the values already read unchanged.
    EXPECT_FALSE(doc.Load(u"ui\\missing.ini"));
    EXPECT_EQ(std::u16string(doc.FileName()), u"ui\\layout.ini");
    EXPECT_EQ(doc.GetInt(0, "width", "Sizes"), 240);

    // Reset clears the file name back to null along with the values.
    doc.Reset();
    EXPECT_EQ(doc.FileName(), nullptr);
    EXPECT_FALSE(doc.HasValue("width", "Sizes"));
}

}  // namespace
