/*
 * Checks the pure text helpers of the menu on fixed numbers. They name the season of a date, build
 * the "a_/_b" page counter, and put the name and the money into the career caption. They also hold
 * money and record times from a damaged save to what the pages can show, subtract a fee without
 * wrapping, and give the width at which hints wrap.
 */
#include "game/frontend/menu_text_format.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace menu_text;

// Season 0 to 3 names Spring to Winter. An index past either end takes the nearest entry: 7 shows
// Winter and -1 shows Spring. The year is printed as it is, even when it is negative.
TEST(MenuTextFormat, DatesNameTheSeason) {
    EXPECT_EQ(Date(2026, 0), "2026 Spring");
    EXPECT_EQ(Date(2026, 1), "2026 Summer");
    EXPECT_EQ(Date(2027, 2), "2027 Autumn");
    EXPECT_EQ(Date(2027, 3), "2027 Winter");
    // Seasons from a damaged save are held inside the table.
    EXPECT_EQ(Date(2030, 7), "2030 Winter");
    EXPECT_EQ(Date(2030, -1), "2030 Spring");
    EXPECT_EQ(Date(-5, 0), "-5 Spring");
}

// The second number is shown one higher. PageCount(1, INT_MAX) shows 2147483648, so the sum is
// formed wider than int and does not wrap.
TEST(MenuTextFormat, PageCountsShowTheSecondNumberPlusOne) {
    EXPECT_EQ(PageCount(3, 5), "3_/_6");
    EXPECT_EQ(PageCount(1, 0), "1_/_1");
    // The profiles page shows the year and the season this way.
    EXPECT_EQ(PageCount(2026, 2), "2026_/_3");
    EXPECT_EQ(PageCount(1, INT_MAX), "1_/_2147483648");
}

// Money is written after "$_" with a dot every three digits, and the sign is kept. At width 239
// the name is left out. A 32-character name with no terminator is read only up to its 32
// characters.
TEST(MenuTextFormat, CareerNameCarriesTheMoney) {
    EXPECT_EQ(CareerName("ADA", 5000, 240), "ADA ($_5.000)");
    EXPECT_EQ(CareerName("ADA", -1234, 320), "ADA ($_-1.234)");
    EXPECT_EQ(CareerName("ADA", 3800, 239), "$_3.800");
    const char full[32] = {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A',
                           'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'};
    EXPECT_EQ(CareerName(full, 0, 240), std::string(32, 'A') + " ($_0)");
}

// Money is held between -999999 and 9999999. Record times run from 0 to 115199, and anything
// outside that range becomes 0.
TEST(MenuTextFormat, ADamagedSavesMoneyAndTimesShowAsThePagesCanHoldThem) {
    // Money: held to the menu's cap, and below zero to a digit fewer.
    for (const auto& [money, shown] : {std::pair{INT_MIN, -999999}, {-1000000, -999999}, {-999999, -999999}, {-1234, -1234},
                                       {9999999, 9999999}, {10000000, 9999999}, {INT_MAX, 9999999}})
        EXPECT_EQ(ShownMoney(money), shown) << money;
    EXPECT_EQ(CareerName("ADA", INT_MIN, 240), "ADA ($_-999.999)");
    EXPECT_EQ(CareerName("ADA", INT_MAX, 239), "$_9.999.999");
    // Times: below zero or an hour and more is no record.
    for (const auto& [time, shown] : {std::pair{INT_MIN, 0}, {-1, 0}, {0, 0}, {1936, 1936}, {115199, 115199}, {115200, 0}, {INT_MAX, 0}})
        EXPECT_EQ(ShownRecordTime(time), shown) << time;
}

// MoneyAfter subtracts the fee and saturates at the int limits instead of wrapping, in both
// directions.
TEST(MenuTextFormat, MoneyAfterAFeeStaysInRange) {
    EXPECT_EQ(MoneyAfter(5000, 1200), 3800);
    EXPECT_EQ(MoneyAfter(100, 1200), -1100);
    EXPECT_EQ(MoneyAfter(INT_MIN, 1), INT_MIN);
    EXPECT_EQ(MoneyAfter(INT_MAX, -1), INT_MAX);
}

// The width is 14/16 of the screen, rounded down. For example, 250 * 14 / 16 = 218.75, which gives
// 218.
TEST(MenuTextFormat, HintsWrapAtFourteenSixteenths) {
    EXPECT_EQ(HintWrapWidth(240), 210);
    EXPECT_EQ(HintWrapWidth(320), 280);
    EXPECT_EQ(HintWrapWidth(250), 218);
}

}  // namespace
