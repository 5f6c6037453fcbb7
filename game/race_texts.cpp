/*
 * Builds the text forms of money amounts and race times into fixed-size arrays supplied by the
 * caller. Money is written as "$_", an optional minus and digits with dots between groups of
 * three, such as "$_1.234.567" for 1234567.
 */
#include "game/race_texts.h"

#include <cstdio>

void FormatMoney(int32_t amount, char (&out)[kMoneyTextSize]) {
    // The magnitude in 64 bits, so the lowest amount has its digits too.
    int64_t magnitude = amount;
    const bool negative = magnitude < 0;
    if (negative) magnitude = -magnitude;
    char digits[12];
    int32_t count = 0;
    do {
        // Digits are stored least significant first and written out in reverse; 12 places cover
        // the ten digits of any int32.
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);

    size_t n = 0;
    out[n++] = '$';
    out[n++] = '_';
    if (negative) out[n++] = '-';
    for (int32_t i = count - 1; i >= 0; --i) {
        out[n++] = digits[i];
        // i is the number of digits still to come, so a dot follows the digit that leaves 3, 6 or
        // 9 after it.
        if (i > 0 && i % 3 == 0) out[n++] = '.';
    }
    out[n] = '\0';
}

void FormatRaceTime(char (&out)[kRaceTimeTextSize], int32_t time, char hundredthsSeparator) {
    // time x 100 leaves 32 bits above about 21 million updates.
    const int64_t t = time;
    // 1920 is 60 × 32 updates per minute. A time of 4001 gives 2 minutes, 125 % 60 = 5 seconds and
    // 400100 / 32 % 100 = 3 hundredths, so "02:05:03" with ':'.
    const int64_t minutes = (t / 1920) % 60;
    const int64_t seconds = (t / 32) % 60;
    const int64_t hundredths = (t * 100 / 32) % 100;
    // out is a reference to an array, so sizeof out is its full 20 bytes and snprintf cannot
    // overrun it.
    std::snprintf(out, sizeof out, "%02d:%02d%c%02d", static_cast<int>(minutes), static_cast<int>(seconds),
                  hundredthsSeparator, static_cast<int>(hundredths));
}
