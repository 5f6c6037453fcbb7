// Number texts that the menu, the race HUD and the results share: money and race times.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for the longest money text, "$_-2.147.483.648", and its terminator.
constexpr size_t kMoneyTextSize = 17;
// Room for a race time of any int32 count ("%02d:%02d:%02d" with up to 8 digits of minutes).
constexpr size_t kRaceTimeTextSize = 20;

// "$_" and the amount with a '.' after every digit that has a positive multiple of three digits
// after it; a negative amount keeps its minus sign in front of the grouped digits.
void FormatMoney(int32_t amount, char (&out)[kMoneyTextSize]);

// Minutes, seconds and hundredths of a time counted in 1/32 s (race updates), two digits each:
// minutes modulo 60, seconds modulo 60, hundredths modulo 100. The records page separates the
// hundredths with ':', the race and its results with '.'.
void FormatRaceTime(char (&out)[kRaceTimeTextSize], int32_t time, char hundredthsSeparator = ':');
