/*
 * Checks the on-screen keyboard and the phone-pad entry of pilot names. Direction keys move
 * through three rows of keys, and a pen offset finds the key under it. Each key has a place for
 * its highlight. With multi-tap, pressing the same key quickly steps through its letters and a
 * slow press appends a new letter, each edit accepted only when the caller's fit check passes.
 * Names are held to kMaxNameLength and checked for validity.
 */
#include "game/frontend/name_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/screens/game_key.h"

namespace {

using namespace name_entry;

// The cases imply the rows are keys 0-9, 10-18 and 19-28. Left and right wrap inside a row: 9
// right gives 0, and 10 left gives 18. Up and down wrap between the rows: 0 up gives 19, and 19
// down gives 0. Keys 9 and 28, which are beyond the end of the shorter middle row, land on its
// last key, 18. Return leaves the key unchanged.
TEST(NameEntryKeyboard, DirectionKeysWalkTheRows) {
    enum { L = kGameKeyLeft, R = kGameKeyRight, U = kGameKeyUp, D = kGameKeyDown };
    const struct {
        int32_t from, key, to;
    } cases[] = {
        {0, R, 1},   {9, R, 0},   {18, R, 10}, {28, R, 19}, {0, L, 9},   {10, L, 18}, {19, L, 28},
        {5, L, 4},   {0, U, 19},  {9, U, 28},  {10, U, 0},  {18, U, 8},  {19, U, 10}, {27, U, 18},
        {28, U, 18}, {0, D, 10},  {8, D, 18},  {9, D, 18},  {10, D, 19}, {18, D, 27}, {19, D, 0},
        {28, D, 9},  {5, kGameKeyReturn, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(MoveKey(c.from, c.key), c.to) << c.from << " key " << c.key;
}

// Every key, walked in each of the four directions, stays between 0 and kKeyCount - 1.
TEST(NameEntryKeyboard, EveryWalkStaysOnTheKeyboard) {
    for (int32_t k = 0; k < kKeyCount; ++k)
        for (int32_t key = kGameKeyLeft; key <= kGameKeyDown; ++key) {
            const int32_t to = MoveKey(k, key);
            EXPECT_GE(to, 0);
            EXPECT_LT(to, kKeyCount);
        }
}

// Keys are 24 pixels wide. dy 24 still hits the first row, 25 to 48 the middle row, and 49 onward
// the last row. The middle row starts at dx 12 and ends before dx 228. The outer rows start at dx
// 0 and end before dx 240. Anything outside these gives -1.
TEST(NameEntryKeyboard, TapsFindTheKeyUnderThePen) {
    const struct {
        int32_t dx, dy, key;
    } cases[] = {
        {0, 0, 0},       {23, 24, 0},     {24, 0, 1},      {239, 10, 9},    {240, 10, -1},
        {11, 30, -1},    {12, 25, 10},    {12 + 24 * 8, 48, 18}, {227, 40, 18}, {228, 40, -1},
        {0, 49, 19},     {24 * 7, 60, 26}, {24 * 8, 60, 27}, {24 * 9, 60, 28}, {24 * 10, 60, -1},
        // Left of or above the sprite's position.
        {-1, 10, -1},    {10, -1, -1},    {-30, 60, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyAtTap(c.dx, c.dy), c.key) << c.dx << "," << c.dy;
    // The last row's last two keys are '<' (key 27) and '.' (key 28).
    EXPECT_EQ(kKeyboard[KeyAtTap(24 * 8, 60)], '<');
    EXPECT_EQ(kKeyboard[KeyAtTap(24 * 9, 60)], '.');
}

// The highlight sits at 24 pixels per column and 24 per row, with the middle row moved 8 to the
// right. For example, key 10 is at (8, 24), and key 28, in column 9 of row 2, is at (216, 48).
TEST(NameEntryKeyboard, KeySelectPlacementFollowsTheRows) {
    EXPECT_EQ(KeyPlacement(3).x, 72);
    EXPECT_EQ(KeyPlacement(3).y, 0);
    EXPECT_EQ(KeyPlacement(10).x, 8);
    EXPECT_EQ(KeyPlacement(10).y, 24);
    EXPECT_EQ(KeyPlacement(28).x, 216);
    EXPECT_EQ(KeyPlacement(28).y, 48);
}

// Digits 2 to 9 give their phone letters. A letter in either case gives its upper-case letter.
// Code 32 gives a space. The 0x100 bit set on '3' still gives DEF. The keys '1', '0' and Return
// give null, so they type nothing.
TEST(NameEntryMultiTap, LettersOfTheKeys) {
    EXPECT_STREQ(MultiTapLetters('2'), "ABC");
    EXPECT_STREQ(MultiTapLetters('7'), "PQRS");
    EXPECT_STREQ(MultiTapLetters('9'), "WXYZ");
    EXPECT_STREQ(MultiTapLetters('k'), "K");
    EXPECT_STREQ(MultiTapLetters('K'), "K");
    EXPECT_STREQ(MultiTapLetters(32), " ");
    EXPECT_STREQ(MultiTapLetters(120), " ");  // the code of 'x' stays a space
    EXPECT_STREQ(MultiTapLetters(0x100 | '3'), "DEF");
    EXPECT_EQ(MultiTapLetters('1'), nullptr);
    EXPECT_EQ(MultiTapLetters('0'), nullptr);
    EXPECT_EQ(MultiTapLetters(13), nullptr);
}

// Keeps a clock that starts at 5000 and moves forward by after milliseconds before each key, 200
// by default. Its fit check accepts every name.
struct Typist {
    char name[32] = "";
    MultiTapState state;
    uint32_t now = 5000;
    void Press(int32_t vk, uint32_t after = 200) {
        now += after;
        MultiTap(name, state, vk, now, [](const char*) { return true; });
    }
};

// The same key within a second replaces the last letter with the next one, and wraps from C back
// to A. A gap of 1001 ms appends a new letter instead. A different key appends at once.
TEST(NameEntryMultiTap, SameKeyWithinASecondStepsThroughItsLetters) {
    Typist t;
    t.Press('2');
    EXPECT_STREQ(t.name, "A");
    t.Press('2');
    EXPECT_STREQ(t.name, "B");
    t.Press('2');
    EXPECT_STREQ(t.name, "C");
    t.Press('2');
    EXPECT_STREQ(t.name, "A");
    t.Press('2', 1001);
    EXPECT_STREQ(t.name, "AA");
    t.Press('3');
    EXPECT_STREQ(t.name, "AAD");
}

// A gap of 999 ms still counts as within the second, and 1200 ms does not.
TEST(NameEntryMultiTap, SlowRepeatsAppendNewLetters) {
    Typist t;
    t.Press('7');
    t.Press('7', 1200);
    EXPECT_STREQ(t.name, "PP");
    t.Press('7', 999);
    EXPECT_STREQ(t.name, "PQ");
}

TEST(NameEntryMultiTap, SingleLetterKeysAlwaysAppend) {
    Typist t;
    t.Press('h');
    t.Press('h');
    t.Press(' ');
    EXPECT_STREQ(t.name, "HH ");
}

// After the last character is removed, Forget clears the tapped key. A quick '2' then appends A to
// "C" instead of stepping a letter it no longer knows.
TEST(NameEntryMultiTap, AnOtherEditEndsTheTappedLetter) {
    Typist t;
    t.Press('2');
    t.Press('2');
    t.Press('2');
    t.Press('2', 1500);
    EXPECT_STREQ(t.name, "CA");
    RemoveLastChar(t.name);
    t.state.Forget();
    t.Press('2');
    EXPECT_STREQ(t.name, "CA");
}

// Stepping from A skips B, which is refused, and lands on C, then wraps back to A. Pressing '6'
// would make a third letter, so it returns false and leaves "AK". A single-letter key whose letter
// is refused also returns false.
TEST(NameEntryMultiTap, OnlyANameThatFitsIsTaken) {
    // Room for two letters, and no room for a B anywhere.
    const auto fits = [](const char* n) { return std::strlen(n) <= 2 && !std::strchr(n, 'B'); };
    char name[32] = "";
    MultiTapState state;
    EXPECT_TRUE(MultiTap(name, state, '2', 100, fits));
    EXPECT_STREQ(name, "A");
    EXPECT_TRUE(MultiTap(name, state, '2', 300, fits));
    EXPECT_STREQ(name, "C") << "a step passes over a letter that does not fit";
    EXPECT_TRUE(MultiTap(name, state, '2', 500, fits));
    EXPECT_STREQ(name, "A");
    EXPECT_TRUE(MultiTap(name, state, '5', 600, fits));
    EXPECT_STREQ(name, "AJ");
    EXPECT_TRUE(MultiTap(name, state, '5', 700, fits));
    EXPECT_STREQ(name, "AK") << "a step with room for its letter";
    EXPECT_FALSE(MultiTap(name, state, '6', 800, fits));
    EXPECT_STREQ(name, "AK");
    // A key of one letter that does not fit changes nothing.
    std::strcpy(name, "A");
    state.Forget();
    EXPECT_FALSE(MultiTap(name, state, 'b', 900, fits));
    EXPECT_STREQ(name, "A");
}

// kMaxNameLength slow presses fill the name with G. A quick press then steps the last G to H
// instead of appending. Further slow presses cannot make the name longer, AppendChar returns false
// at the limit, and removing from an empty name leaves it empty.
TEST(NameEntryNames, LengthLimitHoldsOnEveryEdit) {
    Typist t;
    for (size_t i = 0; i < kMaxNameLength; ++i) t.Press('4', 1500);
    EXPECT_EQ(std::string(t.name), std::string(kMaxNameLength, 'G'));
    t.Press('4');
    EXPECT_EQ(std::string(t.name), std::string(kMaxNameLength - 1, 'G') + "H");
    for (int i = 0; i < 5; ++i) t.Press('4', 1500);
    EXPECT_EQ(std::strlen(t.name), kMaxNameLength);
    EXPECT_FALSE(AppendChar(t.name, 'X'));
    EXPECT_EQ(std::strlen(t.name), kMaxNameLength);
    char empty[32] = "";
    RemoveLastChar(empty);
    EXPECT_STREQ(empty, "");
}

// A space inside the name is accepted. An empty or null name, a leading space, and "<EMPTY" are
// refused.
TEST(NameEntryNames, ValidNames) {
    EXPECT_TRUE(IsValidName("ADA"));
    EXPECT_TRUE(IsValidName("A <"));
    EXPECT_FALSE(IsValidName(""));
    EXPECT_FALSE(IsValidName(" ADA"));
    EXPECT_FALSE(IsValidName("<EMPTY"));
    EXPECT_FALSE(IsValidName(nullptr));
}

}  // namespace
