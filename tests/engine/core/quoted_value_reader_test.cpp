/*
 * Checks QuotedValueReader, which reads only double-quoted values from a text and skips everything
 * between them, moving a shared position past each value it reads. NextToken copies a value into a
 * caller buffer, and NextInt and NextFixed parse one as a 32-bit integer or a 16.16 fixed-point
 * number. Load reads a file through TheFileSystem into a zero-ended buffer that FreeText releases.
 * A value with no closing quote fails the read, and a failed number read sets its value to 0.
 */
#include "engine/core/quoted_value_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/file_test_support.h"
#include "host/headless/headless.h"

namespace {

int32_t SizeOf(const std::string& s) { return static_cast<int32_t>(s.size()); }

// Every token of a text, in order, until a read fails.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    int32_t pos = 0;
    char buffer[256];
    while (QuotedValueReader::NextToken(text.data(), SizeOf(text), pos, buffer)) out.push_back(buffer);
    // Every case expects the failing read to leave the position at the text's end.
    EXPECT_EQ(pos, SizeOf(text));
    return out;
}

TEST(QuotedValueReader, Tokens) {
    struct Case {
        std::string text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"Name: \"Vorn\"  speed 12 \"12\"\r\n; note\n\"last\"", {"Vorn", "12", "last"}},
        {"\"a\\nb\"", {"a\nb"}},
        {"\"a\\\\nb\"", {"a\\\nb"}},  // only backslash-n is an escape
        {"\"path\\file\"", {"path\\file"}},
        {"\"ends in backslash\\\" \"x\"", {"ends in backslash\\", "x"}},  // no quote escape
        {"\"\" \"\"", {"", ""}},
        {"\"complete\" \"never closed", {"complete"}},
        {"\"trailing\\", {}},
        {"no tokens at all", {}},
        {"", {}},
        {std::string("\"zero\0byte\"", 11), {"zero"}},  // kept in the token; the C string stops
    };
    // Labels, bare numbers and the "; note" line are skipped. Backslash-n is the only escape, so
    // any other backslash is copied as it is, even one before a closing quote. An unclosed final
    // quote fails the read.
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(QuotedValueReader, PositionOutsideTheText) {
    std::string text = "\"a\"";
    char buffer[8] = "junk";
    int32_t pos = SizeOf(text);
    // A position at the end, a negative position and a null text each fail.
    EXPECT_FALSE(QuotedValueReader::NextToken(text.data(), SizeOf(text), pos, buffer));
    pos = -5;
    EXPECT_FALSE(QuotedValueReader::NextToken(text.data(), SizeOf(text), pos, buffer));
    pos = 0;
    EXPECT_FALSE(QuotedValueReader::NextToken(nullptr, 0, pos, buffer));
    int32_t value = 7;
    pos = 100;
    EXPECT_FALSE(QuotedValueReader::NextInt(text.data(), SizeOf(text), pos, value));
    // NextInt zeroes its value on failure, so 7 becomes 0.
    EXPECT_EQ(value, 0);
}

TEST(QuotedValueReader, LongTokenIsCutButFullyConsumed) {
    std::string text = "\"abcdefgh\" \"next\"";
    int32_t pos = 0;
    char small[4];
    ASSERT_TRUE(QuotedValueReader::NextToken(text.data(), SizeOf(text), pos, small));
    // The token is cut to fit the four-byte buffer with its terminator, but pos still moves past
    // the closing quote at index 9, to 10.
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(pos, 10);
    char buffer[8];
    ASSERT_TRUE(QuotedValueReader::NextToken(text.data(), SizeOf(text), pos, buffer));
    EXPECT_STREQ(buffer, "next");
}

TEST(QuotedValueReader, Integers) {
    struct Case {
        std::string token;
        int32_t value;
    } cases[] = {
        {"42", 42},
        {"  -7", -7},
        {"+3", 3},
        {"12abc", 12},
        {"1 000", 1},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"4294967297", 1},  // wraps at 32 bits
        {std::string(300, '0') + "42", 42},  // no length limit
    };
    // Leading spaces and one sign are accepted and digits stop at the first other character.
    // Anything else gives 0, and 2^32 + 1 wraps to 1.
    for (const Case& c : cases) {
        std::string text = "label \"" + c.token + "\" tail";
        int32_t pos = 0;
        int32_t value = -99;
        EXPECT_TRUE(QuotedValueReader::NextInt(text.data(), SizeOf(text), pos, value)) << c.token;
        EXPECT_EQ(value, c.value) << c.token;
        // pos stops just after the closing quote, leaving " tail" (5 characters) unread. The read
        // succeeds even when the token holds no number.
        EXPECT_EQ(pos, SizeOf(text) - 5);
    }
    std::string open = "\"12";
    int32_t pos = 0;
    int32_t value = -99;
    // An unclosed quote fails the read and zeroes the value.
    EXPECT_FALSE(QuotedValueReader::NextInt(open.data(), SizeOf(open), pos, value));
    EXPECT_EQ(value, 0);
}

TEST(QuotedValueReader, Decimals) {
    struct Case {
        std::string token;
        int32_t value;
    } cases[] = {
        {"1.25", 81920},
        {"-0.5", -32768},
        {"3.1415", 205881},
        {"12", 786432},
        {"1.2.3", 806092},  // the count after the last point: 12.3
        {"1.2x5", 81920},   // only digits count as decimals: 1.25
        {"--1", -65536},
        {"5-", -327680},
        {"5.", 327680},
        {".5", 32768},
        {"", 0},
        {"abc", 0},
        {"0.00001", 0},
        {"0." + std::string(5000, '0') + "1", 0},
        {"99999999999999", static_cast<int32_t>(static_cast<uint32_t>(276447231u) << 16)},  // wraps
    };
    // Values are 16.16 fixed point: 1.25 gives 1.25 × 65536 = 81920. Only digits after the last
    // point form the fraction, so 1.2.3 reads as 12.3 and truncates to 806092. Fractions below
    // 1/65536 vanish, and a minus sign anywhere in these tokens makes the value negative.
    for (const Case& c : cases) {
        std::string text = "\"" + c.token + "\"";
        int32_t pos = 0;
        int32_t value = -99;
        EXPECT_TRUE(QuotedValueReader::NextFixed(text.data(), SizeOf(text), pos, value)) << c.token;
        EXPECT_EQ(value, c.value) << c.token;
    }
    std::string open = "\"1.5";
    int32_t pos = 0;
    int32_t value = -99;
    EXPECT_FALSE(QuotedValueReader::NextFixed(open.data(), SizeOf(open), pos, value));
    EXPECT_EQ(value, 0);
}

TEST(QuotedValueReader, ValuesInSequence) {
    std::string text =
        "Year \"2142\"\r\n"
        "Season \"1\"  Money \"15000\"\n"
        "Gravity \"-9.81\"  Name \"Kestrel Mk\\nII\"";
    int32_t pos = 0;
    int32_t year = 0, season = 0, money = 0, gravity = 0;
    char name[32];
    ASSERT_TRUE(QuotedValueReader::NextInt(text.data(), SizeOf(text), pos, year));
    ASSERT_TRUE(QuotedValueReader::NextInt(text.data(), SizeOf(text), pos, season));
    ASSERT_TRUE(QuotedValueReader::NextInt(text.data(), SizeOf(text), pos, money));
    ASSERT_TRUE(QuotedValueReader::NextFixed(text.data(), SizeOf(text), pos, gravity));
    ASSERT_TRUE(QuotedValueReader::NextToken(text.data(), SizeOf(text), pos, name));
    EXPECT_EQ(year, 2142);
    EXPECT_EQ(season, 1);
    EXPECT_EQ(money, 15000);
    // 9.81 × 65536 is 642908.16, so both sides truncate to -642908.
    EXPECT_EQ(gravity, -(981 << 16) / 100);
    EXPECT_STREQ(name, "Kestrel Mk\nII");
    // Once the last value is read, the next read fails.
    EXPECT_FALSE(QuotedValueReader::NextInt(text.data(), SizeOf(text), pos, year));
}

TEST(QuotedValueReader, Load) {
    host::headless::Reset();
    FileSystem fs;
    // Load reads through the global TheFileSystem, so the test points it at a local one and clears
    // it at the end.
    TheFileSystem = &fs;
    file_test::WriteProgramFile("race/setup.txt", "Year \"2142\"");

    char* text = nullptr;
    int32_t size = -1;
    // Trailing spaces on the name are dropped, and the subfolder given with a backslash finds the
    // file written under race/.
    ASSERT_TRUE(QuotedValueReader::Load("race\\", "setup.txt   ", text, size));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(std::string(text, size), "Year \"2142\"");
    // Two zero bytes follow the text.
    EXPECT_EQ(text[size], '\0');
    EXPECT_EQ(text[size + 1], '\0');
    QuotedValueReader::FreeText(text);

    // A missing file fails with a null text and size 0; a blank name fails too, and FreeText
    // accepts null.
    EXPECT_FALSE(QuotedValueReader::Load("race\\", "missing.txt", text, size));
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(QuotedValueReader::Load("", "   ", text, size));
    QuotedValueReader::FreeText(nullptr);
    TheFileSystem = nullptr;
}

}  // namespace
