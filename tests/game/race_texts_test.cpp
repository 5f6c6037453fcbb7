/*
 * Checks the two text formatters against fixed cases: FormatMoney writes "$_", then the sign, then
 * the digits grouped in threes by dots, and FormatRaceTime writes a time kept in thirty-seconds of
 * a second as two-digit minutes, seconds and hundredths. Each helper formats into a buffer of the
 * formatter's own size constant and returns it as a std::string, so EXPECT_EQ can compare whole
 * texts.
 */
#include "game/race_texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

std::string Money(int32_t amount) {
    char out[kMoneyTextSize];
    FormatMoney(amount, out);
    return out;
}

std::string Time(int32_t time, char separator = ':') {
    char out[kRaceTimeTextSize];
    FormatRaceTime(out, time, separator);
    return out;
}

TEST(FormatMoney, GroupsDigitsInThreesAfterTheSign) {
    const struct {
        int32_t amount;
        const char* text;
    } cases[] = {
        {0, "$_0"},
        {7, "$_7"},
        {999, "$_999"},
        {1000, "$_1.000"},
        {12345, "$_12.345"},
        {100000, "$_100.000"},
        {1000000, "$_1.000.000"},
        {9999999, "$_9.999.999"},
        {-123, "$_-123"},
        {-1234, "$_-1.234"},
        {-999999, "$_-999.999"},
        {INT_MAX, "$_2.147.483.647"},
        // Negated in 32 bits this would have no digits to show.
        {INT_MIN, "$_-2.147.483.648"},
    };
    for (const auto& c : cases) EXPECT_EQ(Money(c.amount), c.text) << c.amount;
}

// A minute is 60 x 32 = 1920 units. For example, 1936 is 60 seconds plus 16/32, which gives
// "01:00:50". A time of 1 is 100/32 = 3.125 hundredths, and the fraction is cut off, so it shows
// as "03".
TEST(FormatRaceTime, CountsThirtySecondsOfASecond) {
    const struct {
        int32_t time;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {1, "00:00:03"},
        {31, "00:00:96"},
        {32, "00:01:00"},
        {48, "00:01:50"},
        {1919, "00:59:96"},
        {1936, "01:00:50"},
        // Minutes wrap at an hour.
        {1920 * 60 + 64, "00:02:00"},
        // time x 100 is past 32 bits here.
        {21474837, "24:48:65"},
    };
    for (const auto& c : cases) EXPECT_EQ(Time(c.time), c.text) << c.time;
}

TEST(FormatRaceTime, TheRaceSeparatesHundredthsWithADot) { EXPECT_EQ(Time(1936, '.'), "01:00.50"); }

}  // namespace
