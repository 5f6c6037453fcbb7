// The short texts of the menu pages: career dates, page counters, the name-and-money line.
#pragma once

#include <cstdint>
#include <string>

namespace menu_text {

// "Spring", "Summer", "Autumn", "Winter"; a season from outside 0..3 (a damaged save) is held
// to the nearest one.
const char* SeasonName(int32_t season);
int32_t ClampSeason(int32_t season);

// "%d %s": the year and the season's name.
std::string Date(int32_t year, int32_t season);

// "%d_/_%d" with the first number and the second + 1 ('_' is a gap in the menu fonts).
std::string PageCount(int32_t first, int32_t second);

// The profile name and its money, "%s (%s)", on a frame at least 240 pixels wide; the money
// alone on a narrower one. The money as ShownMoney gives it.
std::string CareerName(const char* profileName, int32_t money, int32_t frameWidth);

// Money as the menu shows it: held to the cap the menu puts on a profile's money, and below zero
// to a digit fewer, so that with its sign it takes no more room; a damaged save's amount keeps to
// the room the pages give money. (A career goes below zero by one ship's rent at most.)
constexpr int32_t kShownMoneyHighest = 9999999, kShownMoneyLowest = -999999;
int32_t ShownMoney(int32_t money);

// A record time as the records page shows it: a time below zero or of an hour or more, which its
// minutes:seconds:hundredths cannot hold, shows as no record (0).
int32_t ShownRecordTime(int32_t time);

// Money left after paying a fee, held inside int32.
int32_t MoneyAfter(int32_t money, int32_t fee);

// Hints wrap at 14/16 of the frame width.
inline int32_t HintWrapWidth(int32_t frameWidth) { return (frameWidth * 14) >> 4; }

}  // namespace menu_text
