/*
 * Turns career numbers into the short texts the menu pages show. Seasons are clamped to 0..3
 * before they index the name table. Dates and page counters are printed into fixed buffers. Money
 * goes through ShownMoney before FormatMoney. MoneyAfter subtracts in 64 bits and saturates the
 * result.
 */
#include "game/frontend/menu_text_format.h"

#include <cstdio>
#include <cstring>

#include "game/race_texts.h"

namespace menu_text {

int32_t ClampSeason(int32_t season) { return season < 0 ? 0 : season > 3 ? 3 : season; }

const char* SeasonName(int32_t season) {
    static const char* const kSeasons[4] = {"Spring", "Summer", "Autumn", "Winter"};
    return kSeasons[ClampSeason(season)];
}

std::string Date(int32_t year, int32_t season) {
    char text[48];
    std::snprintf(text, sizeof text, "%d %s", static_cast<int>(year), SeasonName(season));
    return text;
}

std::string PageCount(int32_t first, int32_t second) {
    char text[32];
    // The second number is widened to long long before the +1, so INT32_MAX does not overflow; for
    // example (3, 4) prints "3_/_5".
    std::snprintf(text, sizeof text, "%d_/_%lld", static_cast<int>(first), static_cast<long long>(second) + 1);
    return text;
}

std::string CareerName(const char* profileName, int32_t money, int32_t frameWidth) {
    char moneyText[kMoneyTextSize];
    FormatMoney(ShownMoney(money), moneyText);
    if (frameWidth < 240) return moneyText;
    // A name is read to its 32-byte field at most.
    const char* name = profileName ? profileName : "";
    return std::string(name, strnlen(name, 32)) + " (" + moneyText + ")";
}

int32_t ShownMoney(int32_t money) {
    return money > kShownMoneyHighest ? kShownMoneyHighest : money < kShownMoneyLowest ? kShownMoneyLowest : money;
}

int32_t ShownRecordTime(int32_t time) {
    // This is 115200 updates; a time of 115200 or more shows as 0.
    constexpr int32_t kHour = 60 * 60 * 32;  // race updates
    return time < 0 || time >= kHour ? 0 : time;
}

int32_t MoneyAfter(int32_t money, int32_t fee) {
    // For example, money -2000000000 minus a fee of 500000000 is -2500000000 in int64, which
    // saturates to INT32_MIN.
    const int64_t left = static_cast<int64_t>(money) - fee;
    if (left > INT32_MAX) return INT32_MAX;
    if (left < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(left);
}

}  // namespace menu_text
