/*
 * Helpers for typing a name: they map direction keys and taps onto the 29 keys of a three-row
 * keyboard, place the key-select sprite, and edit a NUL-terminated name buffer. MultiTap builds
 * each edit in a local copy and writes it back only after the caller's `fits` callback accepts it,
 * so a rejected press leaves the name as it was. MultiTapState carries the last key, its time and
 * the next letter position from one press to the next.
 */
#include "game/frontend/name_entry.h"

#include <cstring>

namespace name_entry {

namespace {

// First and last key index of each row; each row's keys are the whole range between them.
constexpr int32_t kRowFirst[3] = {0, 10, 19};
constexpr int32_t kRowLast[3] = {9, 18, 28};

// Row 0 holds keys 0-9, row 1 keys 10-18, and any index of 19 or more counts as row 2.
int32_t RowOf(int32_t index) { return index < 10 ? 0 : index < 19 ? 1 : 2; }

}  // namespace

int32_t MoveKey(int32_t index, int32_t gameKey) {
    // Indexes outside 0-28 come back unchanged.
    if (index < 0 || index >= kKeyCount) return index;
    const int32_t row = RowOf(index);
    switch (gameKey) {
        case 0:
            return index == kRowFirst[row] ? kRowLast[row] : index - 1;
        case 1:
            return index == kRowLast[row] ? kRowFirst[row] : index + 1;
        case 2:
            // Up from the top row wraps to the bottom row (0 to 19, 9 to 28). The bottom row rises
            // by 9, so 19 reaches 10, and its last key 28 stops at 18.
            if (index <= 9) return index + 19;
            if (index <= 18) return index - 10;
            return index == 28 ? 18 : index - 9;
        case 3:
            // Down mirrors up: row 0 drops by 10, with 9 stopping at 18 past row 1's end. Row 1
            // drops by 9 (10 to 19, 18 to 27), and row 2 wraps to row 0 (28 to 9).
            if (index <= 8) return index + 10;
            if (index == 9) return 18;
            if (index <= 18) return index + 9;
            return index - 19;
        default:
            return index;
    }
}

KeyPlace KeyPlacement(int32_t index) {
    // Row 1 is shifted 8 pixels right: key 12 sits at {56, 24} and key 20 at {24, 48}.
    if (index <= 9) return {kKeySize * index, 0};
    if (index <= 18) return {8 + kKeySize * (index - 10), kKeySize};
    return {kKeySize * (index - 19), 2 * kKeySize};
}

int32_t KeyAtTap(int32_t dx, int32_t dy) {
    // Taps left of or above the sprite's position would index before the first key.
    if (dx < 0 || dy < 0) return -1;
    int32_t key;
    int32_t row;
    // Row 0 takes dy 0-24, row 1 takes dy 25-48, and row 2 takes anything lower, with no bottom
    // limit.
    if (dy < 25) {
        row = 0;
        key = dx / kKeySize;
    } else if (dy <= 48) {
        // Row 1 starts 12 pixels in: dx 227 gives 215 / 24 + 10 = 18.
        if (dx < 12 || dx > 227) return -1;
        row = 1;
        key = (dx - 12) / kKeySize + 10;
    } else {
        row = 2;
        key = dx / kKeySize + 19;
    }
    // A tap past a row's last key hits nothing: dx 240 in row 2 gives 29, so the result is -1.
    return key > kRowLast[row] ? -1 : key;
}

const char* MultiTapLetters(int32_t virtualKey) {
    // Only the low 8 bits are compared, so codes that differ only above them give the same
    // letters.
    const int32_t code = virtualKey & 0xFF;
    static const char* const kDigits[10] = {nullptr, nullptr, "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    static const char* const kLetters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                             "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // Digits 0 and 1 have no letters and give null, so MultiTap ignores them.
    if (code >= '0' && code <= '9') return kDigits[code - '0'];
    // Both codes are tested before the letter ranges, so 120 gives a space rather than a letter.
    if (code == 32 || code == 120) return " ";
    if (code >= 'A' && code <= 'Z') return kLetters[code - 'A'];
    // Letter keys give one-letter strings, which MultiTap always appends, because cycling needs
    // more than one letter.
    if (code >= 'a' && code <= 'z') return kLetters[code - 'a'];
    return nullptr;
}

bool IsValidName(const char* name) { return name && name[0] != '\0' && name[0] != ' ' && name[0] != '<'; }

bool AppendChar(char* name, char c) {
    const size_t n = std::strlen(name);
    // Here n is at most 28, so the terminator lands at most at index 29 of the 30-byte buffer.
    if (n >= kMaxNameLength) return false;
    name[n] = c;
    name[n + 1] = '\0';
    return true;
}

void RemoveLastChar(char* name) {
    const size_t n = std::strlen(name);
    // An empty name stays empty.
    if (n > 0) name[n - 1] = '\0';
}

bool MultiTap(char* name, MultiTapState& state, int32_t virtualKey, uint32_t now,
              const std::function<bool(const char* name)>& fits) {
    const char* letters = MultiTapLetters(virtualKey);
    if (!letters) return false;
    const int32_t count = static_cast<int32_t>(std::strlen(letters));
    // Unsigned subtraction keeps the 1000 ms window correct when the millisecond counter wraps.
    const bool again = virtualKey == state.lastTapKey && now - state.lastTapTime < kMultiTapMs;
    const size_t n = std::strlen(name);
    char candidate[kMaxNameLength + 1];
    // The name as it would become: `name` with its last letter replaced, or with one appended.
    auto with = [&](char letter, bool replace) {
        // Replacing in an empty name falls through to appending, so a quick repeat after the name
        // was emptied starts it again.
        if (replace && n > 0 && n <= kMaxNameLength) {
            std::memcpy(candidate, name, n + 1);
            candidate[n - 1] = letter;
            return true;
        }
        if (n >= kMaxNameLength) return false;
        std::memcpy(candidate, name, n + 1);
        return AppendChar(candidate, letter);
    };
    bool changed = false;
    // Each try advances tapIndex, so it ends up pointing past the letter used; if no letter fits,
    // count steps bring it back to where it was. For key 2 the presses go: 'A' appended with
    // tapIndex 1, then 'B' (tapIndex 2), 'C' (0), 'A' (1).
    if (again && count > 1) {
        if (state.tapIndex < 0 || state.tapIndex >= count) state.tapIndex = 0;
        for (int32_t tries = 0; tries < count && !changed; ++tries) {
            const char letter = letters[state.tapIndex];
            state.tapIndex = (state.tapIndex + 1) % count;
            changed = with(letter, true) && fits(candidate);
        }
    } else {
        // A new press always appends the key's first letter; tapIndex 1 makes the next quick press
        // replace it with the second letter.
        state.tapIndex = 0;
        changed = with(letters[0], false) && fits(candidate);
        if (changed) state.tapIndex = count > 1 ? 1 : 0;
    }
    if (changed) {
        std::strcpy(name, candidate);
        // Time and key are stored only on a change, so the window runs from the last accepted
        // press and a rejected first press does not open one.
        state.lastTapTime = now;
        state.lastTapKey = virtualKey;
    }
    return changed;
}

}  // namespace name_entry
