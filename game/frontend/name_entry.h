// The rules of typing a profile name: the on-screen keyboard (its keys, how the direction keys
// walk it and where a tap lands) and phone-style multi-tap entry on the digit keys. Widths of
// rendered names are the page's business; these rules keep to characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace name_entry {

// Three rows: keys 0-9, 10-18 and 19-28. '<' deletes the last character, '.' ends the entry.
constexpr char kKeyboard[] = "QWERTYUIOPASDFGHJKLZXCVBNM <.";
constexpr int32_t kKeyCount = 29;
constexpr int32_t kDeleteKey = 27;
constexpr int32_t kEndKey = 28;
constexpr int32_t kKeySize = 24;
// Names hold at most this many characters (a profile name keeps 30 bytes on disk).
constexpr size_t kMaxNameLength = 29;
// A multi-tap key pressed again within this time steps through its letters.
constexpr uint32_t kMultiTapMs = 1000;

// The key reached from `index` by a direction game key (0 left, 1 right, 2 up, 3 down); any
// other key leaves it. Left and right wrap inside the row.
int32_t MoveKey(int32_t index, int32_t gameKey);

// Where the key-select sprite goes for a key, relative to the keyboard's position - 1.
struct KeyPlace {
    int32_t x, y;
};
KeyPlace KeyPlacement(int32_t index);

// The key under a tap at (dx, dy) from the keyboard sprite's position, or -1.
int32_t KeyAtTap(int32_t dx, int32_t dy);

// The letters of a virtual key (its low 8 bits) for multi-tap entry, or null.
const char* MultiTapLetters(int32_t virtualKey);

// A name is valid unless it is empty or begins with a space or '<' (the empty slot "<EMPTY").
bool IsValidName(const char* name);

// Edits of a name held in a buffer of at least kMaxNameLength + 1 bytes. Append refuses a
// character beyond the length limit and says so.
bool AppendChar(char* name, char c);
void RemoveLastChar(char* name);

struct MultiTapState {
    int32_t tapIndex = 0;
    uint32_t lastTapTime = 0;
    int32_t lastTapKey = -1;  // -1: the next press starts a new letter
    // Any other edit ends the letter being tapped.
    void Forget() { lastTapKey = -1; }
};

// One press of a multi-tap key at `now` (ms). The same key again within the tap time steps the
// last letter on to the next of the key's letters with which `fits` takes the name; otherwise
// the first letter is appended when `fits` takes the longer name. True when the name changed.
bool MultiTap(char* name, MultiTapState& state, int32_t virtualKey, uint32_t now,
              const std::function<bool(const char* name)>& fits);

}  // namespace name_entry
