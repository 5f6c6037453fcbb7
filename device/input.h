// Device identification, key remapping (built-in and the key map file), the arrow turn for the
// frame rotation, the game-key table and the stylus transform. The window procedure calls
// TranslateDeviceKey, then RotateArrowKey, then MapKeyToGameKey for every key message.
#pragma once

#include <cstdint>

// The identified device, 0 when none matched; selects the built-in remapping.
extern int32_t DeviceModel;

// Keeps the OEM text in upper case (for KeyMap::Load) and sets DeviceModel.
void IdentifyDevice(const char* oemInfo);
// The upper-cased OEM text kept by IdentifyDevice ("" before).
const char* DeviceOemText();

// The virtual key to use, or 0 to drop the message. msg is kMsgKeyDown or kMsgKeyUp.
uint32_t TranslateDeviceKey(uint32_t msg, uint32_t virtualKey, uint32_t lParam);
uint32_t RotateArrowKey(uint32_t virtualKey);
int32_t MapKeyToGameKey(uint32_t virtualKey);
// Screen to frame coordinates, in place.
void MapStylusPoint(int32_t& x, int32_t& y);

// Forgets the remembered keys and times of the remappings and the key map's rules, as at process
// start (for a fresh start in tests).
void ResetInputState();

// One line of the key map file: key = condition, previous key, virtual key, result key, unused.
struct KeyMapRule {
    int32_t condition;    // 0 always; 1 after a key-down, 2 after a key-up, less than 10 ms ago
    int32_t previousKey;  // 0 any; otherwise the last key passed on must be this one
    int32_t virtualKey;
    int32_t resultKey;  // 0 drops the key
    int32_t unused;
};

namespace KeyMap {
// Reads the rules of this device's section of "QLkeymap.txt"; an empty map without one.
void Load();
uint32_t Translate(uint32_t msg, uint32_t virtualKey);
int32_t RuleCount();
const KeyMapRule& Rule(int32_t i);
}  // namespace KeyMap
