/*
 * Turns the raw key and stylus messages of the window into what the screens see. IdentifyDevice
 * upper-cases the OEM text and picks DeviceModel from a substring table. TranslateDeviceKey then
 * either applies the rules KeyMap::Load read from the key map file, when there are any, or the
 * built-in per-device switch, and drops a key by returning 0. RotateArrowKey and MapStylusPoint
 * follow the frame rotation and scale set by the display, and MapKeyToGameKey turns the final
 * virtual key into a game key. The remembered keys and times live in file-level state that
 * ResetInputState puts back to its start values.
 */
#include "device/input.h"

#include <cstring>

#include "engine/core/ini_file.h"
#include "engine/core/memory_manager.h"
#include "engine/screens/game_key.h"
#include "host/host.h"
#include "host/virtual_keys.h"
#include "device/globals.h"

// Set only by IdentifyDevice; it stays 0 until that runs and whenever no name matches.
int32_t DeviceModel = 0;

namespace {

using host::kVkDown;
using host::kVkLeft;
using host::kVkReturn;
using host::kVkRight;
using host::kVkUp;

// Upper bound on the rules KeyMap::Load reads from one section.
constexpr int32_t kMaxRules = 64;
// A message counts as following the previous one only if it comes less than this many milliseconds
// after it.
constexpr uint32_t kDoubleMessageWindowMs = 10;

// Replaced on each IdentifyDevice call and freed through MemoryManager.
char* OemText = nullptr;  // upper case, owned

// One entry of the identification table: an upper-case substring looked for in the OEM text, and
// the DeviceModel it selects.
struct DeviceName {
    const char* substring;
    int32_t id;
};

// In order; every match overrides the ones before it.
constexpr DeviceName kDeviceNames[] = {
    {"ASUS", 1},
    {"DELL AXIM X5", 2},
    {"DELL AXIM X30", 3},
    {"POCKET LOOX", 4},
    {"HP IPAQ RZ17", 5},
    {"HP IPAQ HX21", 6},
    {"HP IPAQ HX24", 6},
    {"HP IPAQ HX27", 6},
    {"HP IPAQ RX37", 7},
    {"HP IPAQ HX47", 8},
    {"HP IPAQ HW65", 9},
    {"PH20B", 10},
    {"PH10B", 11},
    {"QUANTA", 12},
    {"ACER_D100", 19},
    {"ACER_D100_SERIES", 19},
    {"S3C2410", 20},
    {"MDPNA350", 21},
    {"GPS550", 21},
    {"FUJITSU SIEMENS COMPUTERS POCKET LOOX 720", 13},
    {"MITAC, MIO DIGIWALKER", 14},
    {"PM10A", 15},
    {"HOLUX GPSMILE 60", 16},
    {"ACER N35 HANDHELD", 17},
    {"HTC", 18},
};

// Device 1 sends a second message for some presses; the result of the first is remembered so
// the second is swallowed.
int32_t Device1KeyA = -1;
// Key 213 remembers two results, here and in Device1KeyA, so either one arriving next is
// swallowed; -1 means nothing remembered.
int32_t Device1KeyB = -1;

// Device 11 repeats key 115 within a few milliseconds.
struct RecentKeyState {
    // False until the first message, which sets time to now so Within has a start point.
    bool started = false;
    uint32_t time = 0;
    int32_t kind = 0;  // 0 none yet, 1 key-down, 2 key-up
    // The raw key of the last message that was not dropped.
    uint32_t lastPassed = 0;
};
RecentKeyState Device11State;

// The rules read by KeyMap::Load, in file order, in a growable MemoryManager array, plus the
// recent-message state KeyMap::Translate keeps apart from the built-in one.
struct KeyMapState {
    KeyMapRule* data = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    RecentKeyState recent;
};
KeyMapState Map;

// Anything that is not a key-down counts as a key-up (2), matching the kinds of RecentKeyState.
int32_t MessageKind(uint32_t msg) { return msg == host::kMsgKeyDown ? 1 : 2; }

// Unsigned subtraction keeps the difference right across a tick-count wrap: since 0xFFFFFFFA and
// now 3 give 9, inside a 10 ms window.
bool Within(uint32_t since, uint32_t now, uint32_t windowMs) { return now - since < windowMs; }

// A key equal to a remembered result is the second message of a pair: both memories clear to 0 and
// the key is dropped. Otherwise some keys are dropped, some renamed, and 209, 210, 212 and 213 are
// renamed while remembering the result; e.g. 209 returns 195, so a 195 that follows is swallowed.
uint32_t RemapDevice1(uint32_t vk) {
    if (static_cast<int32_t>(vk) == Device1KeyA || static_cast<int32_t>(vk) == Device1KeyB) {
        Device1KeyA = 0;
        Device1KeyB = 0;
        return 0;
    }
    switch (vk) {
        case 198: case 199: case 200: case 211: return 0;
        case 201: case 203: return 197;
        case 209: Device1KeyA = 195; return 195;
        case 210: Device1KeyA = 196; return 196;
        case 212: Device1KeyA = 194; return 194;
        case 213: Device1KeyA = 193; Device1KeyB = 197; return 193;
        default: return vk;
    }
}

// Key 115 becomes 196, except when the previous message was a key-down, the last passed key was
// 115 and it came under 10 ms ago; that duplicate is dropped. E.g. a key-down 115 at t=100 passes
// as 196, and another 115 at t=105 is dropped.
uint32_t RemapDevice11(uint32_t msg, uint32_t vk) {
    uint32_t now = host::TickCount();
    RecentKeyState& s = Device11State;
    if (!s.started) {
        s.started = true;
        s.time = now;
    }
    uint32_t result = vk;
    switch (vk) {
        case 16: result = 0; break;
        case 115:
            result = (s.kind == 1 && s.lastPassed == 115 && Within(s.time, now, kDoubleMessageWindowMs)) ? 0 : 196;
            break;
        case 114: result = 193; break;
        case 117: result = kVkUp; break;
        case 118: result = kVkDown; break;
        case 193: result = 195; break;
        case 196: result = 197; break;
        default: break;
    }
    // Recorded after the decision so the check above sees the previous message; kind and time
    // change on every message, lastPassed only when the key is passed.
    s.kind = MessageKind(msg);
    s.time = now;
    if (result != 0) s.lastPassed = vk;
    return result;
}

// Keys not listed pass unchanged; devices without a table change nothing.
uint32_t RemapBuiltIn(uint32_t msg, uint32_t vk) {
    // A result of 0 makes TranslateDeviceKey drop the message. Range cases shift codes: device 3
    // turns 194–197 into 193–196 and device 7 turns 198–202 into 193–197.
    switch (DeviceModel) {
        case 1: return RemapDevice1(vk);
        case 2: return vk == 202 ? 197 : vk;
        case 3: return (vk >= 194 && vk <= 197) ? vk - 1 : vk;
        case 4:
            switch (vk) {
                case 200: return 194;
                case 202: return 196;
                case 203: return 197;
                default: return vk;
            }
        case 5:
            switch (vk) {
                case 13: case 197: case 198: case 199: case 201: case 202: case 203: case 204: return 0;
                case 200: return 193;
                case 134: return kVkReturn;
                default: return vk;
            }
        case 6:
            if ((vk >= 193 && vk <= 196) || (vk >= 198 && vk <= 201)) return 0;
            // Runs after the drops, so on device 6 key 203 becomes 193 while a raw 193 is dropped.
            if (vk >= 203 && vk <= 206) return vk - 10;
            return vk;
        case 7: return (vk >= 198 && vk <= 202) ? vk - 5 : vk;
        case 8:
            switch (vk) {
                case 202: return 196;
                case 203: return 193;
                case 204: return 194;
                case 205: return 195;
                default: return vk;
            }
        case 9:
            // The drop list is checked before the switch, so it wins over any mapping below.
            if (vk == 16 || (vk >= 193 && vk <= 201) || vk == 241 || vk == 242) return 0;
            switch (vk) {
                case 114: return 193;
                case 115: return 196;
                case 117: return kVkUp;
                case 118: return kVkDown;
                case 202: return 194;
                case 203: return 195;
                default: return vk;
            }
        case 10:
            switch (vk) {
                case 16: return 0;
                case 117: return kVkUp;
                case 118: return kVkDown;
                case 195: return 193;
                case 196: return 194;
                case 197: return 195;
                case 198: return 196;
                case 200: return 197;
                default: return vk;
            }
        // Only device 11 keeps timing state, so only it needs msg.
        case 11: return RemapDevice11(msg, vk);
        case 12:
            switch (vk) {
                case 112: return 193;
                case 113: return 196;
                case 114: return 194;
                case 115: return 195;
                case 193: case 194: return 197;
                default: return vk;
            }
        case 19:
            switch (vk) {
                case 193: return 194;
                case 194: return 193;
                case 195: return 117;
                case 196: return 118;
                case 197: return 196;
                case 198: return 195;
                default: return vk;
            }
        default: return vk;
    }
}

// Capacity grows by a quarter plus 2: 0, 2, 4, 7, 10, and so on; e.g. 7 becomes 7 + 1 + 2 = 10.
void AppendRule(const KeyMapRule& rule) {
    if (Map.count + 1 > Map.capacity) {
        int32_t grown = Map.capacity + Map.capacity / 4 + 2;
        Map.data = static_cast<KeyMapRule*>(
            MemoryManager::Realloc(Map.data, grown * static_cast<int32_t>(sizeof(KeyMapRule))));
        Map.capacity = grown;
    }
    Map.data[Map.count++] = rule;
}

// Also the first step of every KeyMap::Load, so a reload never keeps old rules.
void ClearRules() {
    MemoryManager::Free(Map.data);
    Map.data = nullptr;
    Map.count = 0;
    Map.capacity = 0;
}

}  // namespace

// Matching is case-insensitive because the text is upper-cased in place before the search; a null
// oemInfo becomes empty text, which matches nothing and leaves DeviceModel 0. The whole table is
// always walked, so a later match wins: text containing both the fourth entry and the longer entry
// that includes it ends with 13, not 4.
void IdentifyDevice(const char* oemInfo) {
    DeviceModel = 0;
    MemoryManager::Free(OemText);
    OemText = MemoryManager::StrDup(oemInfo ? oemInfo : "");
    for (char* p = OemText; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    for (const DeviceName& name : kDeviceNames)
        if (std::strstr(OemText, name.substring)) DeviceModel = name.id;
}

const char* DeviceOemText() { return OemText ? OemText : ""; }

// Key 135 and auto-repeated key-downs go first. A non-empty key map then replaces the built-in
// table completely, and its result is returned without the final filter, so only the built-in path
// drops results 91, 132, 134 and 135.
uint32_t TranslateDeviceKey(uint32_t msg, uint32_t virtualKey, uint32_t lParam) {
    if (virtualKey == 135) return 0;
    if (msg == host::kMsgKeyDown && (lParam & host::kKeyRepeatBit)) return 0;
    if (Map.count > 0) return KeyMap::Translate(msg, virtualKey);
    uint32_t result = RemapBuiltIn(msg, virtualKey);
    if (result == 91 || result == 132 || result == 134 || result == 135) return 0;
    return result;
}

// The range check relies on the four arrow codes being contiguous, which also lets the search
// below always find the key. E.g. with rotation 2 (one step), Left becomes Up and Down wraps to
// Left.
uint32_t RotateArrowKey(uint32_t virtualKey) {
    if (virtualKey < kVkLeft || virtualKey > kVkDown) return virtualKey;
    // The arrows in turning order, so a quarter turn is one step along this ring.
    static constexpr uint32_t kRing[4] = {kVkLeft, kVkUp, kVkRight, kVkDown};
    int32_t steps;
    switch (FrameRotation) {
        case 2: steps = 1; break;
        case 3: steps = 2; break;
        case 4: steps = 3; break;
        default: return virtualKey;
    }
    int32_t position = 0;
    while (kRing[position] != virtualKey) ++position;
    return kRing[(position + steps) % 4];
}

// A key without an entry comes back as its own virtual-key number.
int32_t MapKeyToGameKey(uint32_t virtualKey) {
    static constexpr struct {
        uint32_t virtualKey;
        int32_t gameKey;
    } kGameKeys[] = {
        {kVkLeft, kGameKeyLeft},         {kVkRight, kGameKeyRight},     {kVkUp, kGameKeyUp},
        {kVkDown, kGameKeyDown},         {host::kVkSpace, kGameKeySpace}, {host::kVkBack, kGameKeyBackspace},
        {host::kVkEscape, kGameKeyEscape}, {kVkReturn, kGameKeyReturn},   {host::kVkApp1, kGameKeyApp1},
        {host::kVkApp2, kGameKeyApp2},   {host::kVkApp3, kGameKeyApp3},   {host::kVkApp4, kGameKeyApp4},
        {host::kVkApp5, kGameKeyApp5},
    };
    for (const auto& k : kGameKeys)
        if (k.virtualKey == virtualKey) return k.gameKey;
    return static_cast<int32_t>(virtualKey);
}

// Halves first when DisplayScale is 1, then turns the point; e.g. screen point (10, 20) becomes
// (299, 10) with rotation 2 and (20, 229) with rotation 4.
void MapStylusPoint(int32_t& x, int32_t& y) {
    if (DisplayScale == 1) {
        x /= 2;
        y /= 2;
    }
    // Copies are needed because each new coordinate is taken from the other old one.
    int32_t sx = x;
    int32_t sy = y;
    if (FrameRotation == 2) {
        x = 319 - sy;
        y = sx;
    } else if (FrameRotation == 4) {
        x = sy;
        y = 239 - sx;
    }
}

// The device-1 memories go back to -1, both recent-key states to never started, and the rule array
// is freed; DeviceModel and the OEM text are kept.
void ResetInputState() {
    Device1KeyA = -1;
    Device1KeyB = -1;
    Device11State = RecentKeyState{};
    ClearRules();
    Map.recent = RecentKeyState{};
}

namespace KeyMap {

// A missing file, or no section whose name occurs in the upper-cased OEM text, leaves the map
// empty, so TranslateDeviceKey falls back to the built-in table. The first matching section wins;
// since the search is case-sensitive, only upper-case section names can match.
void Load() {
    ClearRules();
    IniFile doc;
    if (!doc.Load(u"QLkeymap.txt")) return;
    const char* oem = DeviceOemText();
    IniSection* chosen = nullptr;
    for (int32_t i = 0; i < doc.SectionCount() && !chosen; ++i) {
        IniSection* section = doc.SectionAt(i);
        if (section->name && std::strstr(oem, section->name)) chosen = section;
    }
    if (!chosen) return;
    // The numbered key blocks are read until one has no first field or 64 are read.
    for (uint32_t block = 0; block < kMaxRules && doc.HasValue("key", chosen->name, block, 0); ++block) {
        KeyMapRule rule;
        rule.condition = doc.GetInt(0, "key", chosen->name, block, 0);
        rule.previousKey = doc.GetInt(0, "key", chosen->name, block, 1);
        rule.virtualKey = doc.GetInt(0, "key", chosen->name, block, 2);
        rule.resultKey = doc.GetInt(0, "key", chosen->name, block, 3);
        rule.unused = doc.GetInt(0, "key", chosen->name, block, 4);
        AppendRule(rule);
    }
}

// The first rule whose condition, previous key and virtual key all match gives the result; with no
// match the key passes unchanged. Kind starts at 0, so conditions 1 and 2 never hold on the first
// message. E.g. a rule {1, 0, 115, 0} drops a 115 that comes within 10 ms of any key-down.
uint32_t Translate(uint32_t msg, uint32_t virtualKey) {
    uint32_t now = host::TickCount();
    RecentKeyState& s = Map.recent;
    if (!s.started) {
        s.started = true;
        s.time = now;
    }
    uint32_t result = virtualKey;
    for (int32_t i = 0; i < Map.count; ++i) {
        const KeyMapRule& rule = Map.data[i];
        bool conditionHolds =
            rule.condition == 0 || (rule.condition == s.kind && Within(s.time, now, kDoubleMessageWindowMs));
        if (!conditionHolds) continue;
        // Compared with the raw key last passed, not with its result.
        if (rule.previousKey != 0 && static_cast<uint32_t>(rule.previousKey) != s.lastPassed) continue;
        if (static_cast<uint32_t>(rule.virtualKey) != virtualKey) continue;
        result = static_cast<uint32_t>(rule.resultKey);
        break;
    }
    if (result != 0) s.lastPassed = virtualKey;
    s.kind = MessageKind(msg);
    s.time = now;
    return result;
}

int32_t RuleCount() { return Map.count; }

// i must be below RuleCount().
const KeyMapRule& Rule(int32_t i) { return Map.data[i]; }

}  // namespace KeyMap
