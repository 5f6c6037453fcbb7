/*
 * Tests the device input layer. It covers finding a device model from its OEM text, the built-in
 * per-model key remapping with its final drop of some keys, the timing and previous-key rules of a
 * loaded key map, arrow rotation, game-key lookup and stylus point mapping. The fixture resets the
 * headless host and the input state for each test, and restores the rotation and scale globals it
 * changes. A key map is loaded after IdentifyDevice because the section chosen depends on the
 * device text, and TheFileSystem must be set for Load to read anything.
 */
#include "device/input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/file_system.h"
#include "engine/core/file_test_support.h"
#include "host/headless/headless.h"
#include "host/host.h"
#include "host/virtual_keys.h"
#include "device/globals.h"

namespace {

using host::kMsgKeyDown;
using host::kMsgKeyUp;

using host::kVkDown;
using host::kVkLeft;
using host::kVkRight;
using host::kVkUp;

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        host::headless::Reset();
        ResetInputState();
        savedRotation_ = FrameRotation;
        savedScale_ = DisplayScale;
    }
    void TearDown() override {
        FrameRotation = savedRotation_;
        DisplayScale = savedScale_;
        // The global is cleared before the file system it points to is deleted.
        TheFileSystem = nullptr;
        delete fs_;
        ResetInputState();
        // Empty text puts the model back to 0 for the next test.
        IdentifyDevice("");
    }

    // Writes the key map file and loads it for the device with this OEM text.
    void LoadKeyMap(const char* oem, const std::string& text) {
        file_test::WriteProgramFile("QLkeymap.txt", text);
        IdentifyDevice(oem);
        // The file system is made once and reused by later loads in the same test.
        if (!fs_) fs_ = new FileSystem();
        TheFileSystem = fs_;
        KeyMap::Load();
    }

    // An lParam of 1 means a count of one with no repeat bit.
    static uint32_t Down(uint32_t vk) { return TranslateDeviceKey(kMsgKeyDown, vk, 1); }
    // A key-up lParam with its top two bits set and a count of one.
    static uint32_t Up(uint32_t vk) { return TranslateDeviceKey(kMsgKeyUp, vk, 0xC0000001u); }

    FileSystem* fs_ = nullptr;
    int32_t savedRotation_ = 1;
    int32_t savedScale_ = 0;
};

TEST_F(Input, IdentifyDevice) {
    struct Case {
        const char* oem;
        int32_t model;
    } cases[] = {
        {"", 0},
        {"Generic Linux Handheld", 0},
        {"Asus MyPal A730", 1},
        {"Dell Axim X5", 2},
        {"DELL AXIM X30", 3},
        {"Pocket LOOX 610", 4},
        {"hp iPAQ rz1715", 5},
        {"hp iPAQ hx2790b", 6},
        {"HP iPAQ rx3715", 7},
        {"HP iPAQ hx4700", 8},
        {"HP iPAQ hw6515", 9},
        {"PH20B1", 10},
        {"PH10B", 11},
        {"Quanta", 12},
        {"FUJITSU SIEMENS COMPUTERS POCKET LOOX 720", 13},  // contains POCKET LOOX too: the later wins
        {"Mitac, Mio DigiWalker 168", 14},
        {"PM10A", 15},
        {"Holux GPSmile 60", 16},
        {"Acer n35 Handheld", 17},
        {"HTC Universal", 18},
        {"Asus built by HTC", 18},
        {"acer_d100_series", 19},
        {"SAMSUNG S3C2410 DEV", 20},
        {"MDPNA350", 21},
        {"gps550", 21},
    };
    // Matching ignores case: mixed, lower and upper case texts all reach their models, and text
    // that matches nothing gives 0.
    for (const Case& c : cases) {
        IdentifyDevice(c.oem);
        EXPECT_EQ(DeviceModel, c.model) << c.oem;
    }
    IdentifyDevice("hp iPAQ hx2790b");
    // The stored OEM text is upper-cased.
    EXPECT_STREQ(DeviceOemText(), "HP IPAQ HX2790B");
    std::string longName(600, 'x');
    IdentifyDevice((longName + "htc").c_str());  // no length limit
    EXPECT_EQ(DeviceModel, 18);
}

// The model's table is applied first and the final drop of keys 91, 132, 134 and 135 afterwards. A
// key the table turns into another key escapes the drop, a key it maps to 0 is lost, and a model
// without a table only gets the final drop.
TEST_F(Input, BuiltInRemapping) {
    struct Case {
        const char* oem;
        uint32_t vk;
        uint32_t result;
    } cases[] = {
        {"generic", 65, 65},
        {"generic", 91, 0},  // the final drop
        {"generic", 132, 0},
        {"generic", 134, 0},
        {"generic", 135, 0},
        {"Asus", 198, 0},
        {"Asus", 201, 197},
        {"Asus", 203, 197},
        {"Dell Axim X5", 202, 197},
        {"Dell Axim X30", 193, 193},
        {"Dell Axim X30", 194, 193},
        {"Dell Axim X30", 197, 196},
        {"Pocket Loox", 200, 194},
        {"Pocket Loox", 202, 196},
        {"Pocket Loox", 203, 197},
        {"HP iPAQ rz17", 13, 0},
        {"HP iPAQ rz17", 200, 193},
        {"HP iPAQ rz17", 134, 13},  // remapped before the final drop
        {"HP iPAQ rz17", 205, 205},
        {"HP iPAQ hx2790", 205, 195},
        {"HP iPAQ hx2790", 193, 0},
        {"HP iPAQ hx2790", 201, 0},
        {"HP iPAQ hx2790", 197, 197},
        {"HP iPAQ hx2790", 202, 202},
        {"HP iPAQ hx2790", 206, 196},
        {"HP iPAQ rx37", 198, 193},
        {"HP iPAQ rx37", 202, 197},
        {"HP iPAQ hx47", 202, 196},
        {"HP iPAQ hx47", 205, 195},
        {"HP iPAQ hw65", 16, 0},
        {"HP iPAQ hw65", 242, 0},
        {"HP iPAQ hw65", 115, 196},
        {"HP iPAQ hw65", 118, kVkDown},
        {"HP iPAQ hw65", 203, 195},
        {"PH20B", 16, 0},
        {"PH20B", 117, kVkUp},
        {"PH20B", 200, 197},
        {"PH20B", 199, 199},
        {"Quanta", 114, 194},
        {"Quanta", 194, 197},
        {"Quanta", 193, 197},
        {"ACER_D100", 193, 194},
        {"ACER_D100", 194, 193},
        {"ACER_D100", 195, 117},
        {"ACER_D100", 198, 195},
        {"HTC", 202, 202},  // no table
        {"HTC", 91, 0},
    };
    // State is reset for each case so earlier keys cannot trigger the remembered-key rules.
    for (const Case& c : cases) {
        ResetInputState();
        IdentifyDevice(c.oem);
        EXPECT_EQ(Down(c.vk), c.result) << c.oem << " key " << c.vk;
    }
}

TEST_F(Input, RepeatsAndKey135AreDropped) {
    IdentifyDevice("generic");
    // A key-down carrying the repeat bit is dropped, while the matching key-up passes.
    EXPECT_EQ(TranslateDeviceKey(kMsgKeyDown, 65, host::kKeyRepeatBit | 1), 0u);
    EXPECT_EQ(TranslateDeviceKey(kMsgKeyDown, 65, 1), 65u);
    EXPECT_EQ(TranslateDeviceKey(kMsgKeyUp, 65, host::kKeyRepeatBit | 1), 65u);  // its key-up arrives
    // Key 135 is dropped whatever its lParam.
    EXPECT_EQ(TranslateDeviceKey(kMsgKeyDown, 135, 0), 0u);
}

TEST_F(Input, Device1SwallowsTheSecondMessage) {
    // On this model a translated key-down arms the dropping of the next message. 209 becomes 195,
    // the 195 that follows is dropped, and after that 195 passes again. Key-ups work the same way.
    IdentifyDevice("ASUS");
    EXPECT_EQ(Down(209), 195u);
    EXPECT_EQ(Down(195), 0u);  // the device's own second message
    EXPECT_EQ(Down(195), 195u);
    EXPECT_EQ(Down(213), 193u);
    EXPECT_EQ(Down(197), 0u);  // B swallows too, and clears A
    EXPECT_EQ(Down(193), 193u);
    EXPECT_EQ(Up(212), 194u);
    EXPECT_EQ(Up(194), 0u);
}

TEST_F(Input, Device11DropsQuickSecondKey115) {
    IdentifyDevice("PH10B");
    // Times are absolute milliseconds on the headless clock. The 115 rule compares against the
    // previous message, whether that message was dropped or passed.
    host::headless::SetTime(5000);
    EXPECT_EQ(Down(115), 196u);
    host::headless::Advance(9);
    EXPECT_EQ(Down(115), 0u);  // key-down of 115 less than 10 ms ago
    host::headless::Advance(9);
    EXPECT_EQ(Up(115), 0u);  // the dropped message still counts as the previous one
    host::headless::Advance(9);
    EXPECT_EQ(Down(115), 196u);  // previous was a key-up
    host::headless::Advance(10);
    EXPECT_EQ(Down(115), 196u);  // 10 ms is too late
    host::headless::Advance(1);
    EXPECT_EQ(Down(114), 193u);
    EXPECT_EQ(Down(115), 196u);  // the last passed key was 114
    // Keys other than 115 still go through this model's table: 16 is dropped, and 193 and 196 are
    // remapped.
    EXPECT_EQ(Down(16), 0u);
    EXPECT_EQ(Down(193), 195u);
    EXPECT_EQ(Down(196), 197u);
}

TEST_F(Input, KeyMapReplacesTheBuiltInRemapping) {
    // The upper-cased text contains both IPAQ and HP IPAQ HX27. The section that comes first in
    // the file is taken, so 202 becomes 193.
    LoadKeyMap("hp iPAQ hx2790b",
               "key = 0, 0, 202, 150, 0\n"  // unnamed: never chosen
               "[HTC]\n"
               "key = 0, 0, 202, 160, 0\n"
               "[IPAQ]\n"
               "key = 0, 0, 202, 193, 0\n"
               "[HP IPAQ HX27]\n"
               "key = 0, 0, 202, 194, 0\n");
    ASSERT_EQ(KeyMap::RuleCount(), 1);
    EXPECT_EQ(DeviceModel, 6);
    EXPECT_EQ(Down(202), 193u);
    EXPECT_EQ(Down(205), 205u);  // no built-in remapping
    EXPECT_EQ(Down(91), 91u);    // and no final drop
    // Under a key map, 135 is still dropped, as are key-downs with the repeat bit.
    EXPECT_EQ(Down(135), 0u);
    EXPECT_EQ(TranslateDeviceKey(kMsgKeyDown, 202, host::kKeyRepeatBit), 0u);
}

TEST_F(Input, KeyMapSectionChoice) {
    struct Case {
        const char* oem;
        const char* text;
        int32_t rules;
    } cases[] = {
        {"HP iPAQ hx2790", "[HP IPAQ HX27]\nkey=0,0,1,2,0\nkey=0,0,3,4,0\n[IPAQ]\nkey=0,0,5,6,0\n", 2},
        {"HP iPAQ hx2790", "[IPAQ]\nkey=0,0,5,6,0\n[HP IPAQ HX27]\nkey=0,0,1,2,0\nkey=0,0,3,4,0\n", 1},
        {"HP iPAQ hx2790", "[ipaq]\nkey=0,0,5,6,0\n", 0},  // section names compare case-sensitively
        {"Generic", "[IPAQ]\nkey=0,0,5,6,0\n", 0},
        {"Generic", "key=0,0,5,6,0\n", 0},
        {"HP iPAQ", "[IPAQ]\nother=1\n", 0},
        {"HP iPAQ", "[IPAQ]\nkey=0,0,5,6\nkey\nkey = ;\nkey=1\n", 2},
    };
    // Only the first section whose name occurs in the upper-cased OEM text is read. Key lines
    // outside any section, other names and some malformed key lines add no rules; in the last case
    // only two of the four key lines make rules.
    for (const Case& c : cases) {
        ResetInputState();
        LoadKeyMap(c.oem, c.text);
        EXPECT_EQ(KeyMap::RuleCount(), c.rules) << c.oem << "\n" << c.text;
    }

    ResetInputState();
    std::string many = "[IPAQ]\n";
    // Seventy rules are written, more than the map keeps.
    for (int i = 0; i < 70; ++i) many += "key = 0, 0, " + std::to_string(1000 + i) + ", " + std::to_string(2000 + i) + ", 0\n";
    LoadKeyMap("HP iPAQ", many);
    // Loading stops at 64 rules and keeps the first ones, so rule 63 is key 1063 and 1064 passes
    // unchanged.
    ASSERT_EQ(KeyMap::RuleCount(), 64);
    EXPECT_EQ(KeyMap::Rule(63).virtualKey, 1063);
    EXPECT_EQ(Down(1063), 2063u);
    EXPECT_EQ(Down(1064), 1064u);

    // A second load starts empty; without a file the map stays empty.
    TheFileSystem = nullptr;
    KeyMap::Load();
    EXPECT_EQ(KeyMap::RuleCount(), 0);
}

TEST_F(Input, KeyMapRuleFields) {
    // Fields are read in the order: condition, previous key, key, result, unused.
    LoadKeyMap("HP iPAQ", "[IPAQ]\nkey = 1, 2, 3, 4, 5\nkey = 0, 0, 80\n");
    ASSERT_EQ(KeyMap::RuleCount(), 2);
    const KeyMapRule& r = KeyMap::Rule(0);
    EXPECT_EQ(r.condition, 1);
    EXPECT_EQ(r.previousKey, 2);
    EXPECT_EQ(r.virtualKey, 3);
    EXPECT_EQ(r.resultKey, 4);
    EXPECT_EQ(r.unused, 5);
    EXPECT_EQ(KeyMap::Rule(1).resultKey, 0);  // missing values read as 0
    // A result of 0 drops the key.
    EXPECT_EQ(Down(80), 0u);
}

TEST_F(Input, KeyMapConditions) {
    LoadKeyMap("HP iPAQ",
               "[IPAQ]\n"
               "key = 1, 0, 65, 0, 0\n"   // A shortly after a key-down: dropped
               "key = 2, 0, 66, 67, 0\n"  // B shortly after a key-up: C
               "key = 0, 68, 69, 70, 0\n" // E after D was passed on: F
               "key = 0, 0, 71, 0, 0\n"   // G: always dropped
               "key = 0, 0, 72, 73, 0\n"  // H: I
               "key = 0, 0, 72, 74, 0\n");
    struct Step {
        uint32_t advance;
        bool down;
        uint32_t vk;
        uint32_t result;
    } steps[] = {
        {0, true, 65, 65},   // the first message: no previous key-down
        {9, true, 65, 0},    // 9 ms after a key-down
        {9, true, 65, 0},    // the dropped message counts as the previous one
        {10, true, 65, 65},  // 10 ms is too late
        {0, false, 65, 0},   // a key-up follows a key-down within the window
        {5, true, 66, 67},   // 5 ms after a key-up
        {5, true, 66, 66},   // after a key-down
        {20, false, 66, 66},
        {0, true, 69, 69},  // the last passed key is 66
        {0, true, 68, 68},
        {0, true, 71, 0},  // a dropped key leaves the last passed key as it was
        {0, true, 69, 70},
        {100, false, 69, 69},  // the last passed key is now the incoming 69, not its result
        {0, true, 72, 73},  // the first matching rule wins
        {0, true, 75, 75},
    };
    // Step times add up from 20000. The first three key-downs of 65 land at 20000, 20009 and
    // 20018, so the second and third each come 9 ms after a key-down and are dropped. The fourth,
    // at 20028, comes 10 ms after and passes.
    host::headless::SetTime(20000);
    int i = 0;
    for (const Step& s : steps) {
        host::headless::Advance(s.advance);
        uint32_t got = s.down ? Down(s.vk) : Up(s.vk);
        EXPECT_EQ(got, s.result) << "step " << i;
        ++i;
    }
}

TEST_F(Input, RotateArrowKey) {
    struct Case {
        int32_t rotation;
        uint32_t left, up, right, down;
    } cases[] = {
        {1, kVkLeft, kVkUp, kVkRight, kVkDown},
        {2, kVkUp, kVkRight, kVkDown, kVkLeft},
        {3, kVkRight, kVkDown, kVkLeft, kVkUp},
        {4, kVkDown, kVkLeft, kVkUp, kVkRight},
    };
    // Rotation r turns each arrow by r - 1 steps around the cycle left, up, right, down. 0x24 and
    // 0x29 sit just outside the arrow codes 0x25 to 0x28 and are left alone, like other keys.
    for (const Case& c : cases) {
        FrameRotation = c.rotation;
        EXPECT_EQ(RotateArrowKey(kVkLeft), c.left) << c.rotation;
        EXPECT_EQ(RotateArrowKey(kVkUp), c.up) << c.rotation;
        EXPECT_EQ(RotateArrowKey(kVkRight), c.right) << c.rotation;
        EXPECT_EQ(RotateArrowKey(kVkDown), c.down) << c.rotation;
        EXPECT_EQ(RotateArrowKey(0x24), 0x24u);
        EXPECT_EQ(RotateArrowKey(0x29), 0x29u);
        EXPECT_EQ(RotateArrowKey(0xC1), 0xC1u);
    }
    // The landscape build: the left arrow arrives at screens as game key 3 (down).
    FrameRotation = 4;
    EXPECT_EQ(MapKeyToGameKey(RotateArrowKey(kVkLeft)), 3);
}

TEST_F(Input, MapKeyToGameKey) {
    const std::vector<std::pair<uint32_t, int32_t>> table = {
        {0x25, 0}, {0x27, 1}, {0x26, 2},  {0x28, 3},  {0x20, 4}, {0x08, 15}, {0x1B, 5},
        {0x0D, 6}, {0xC1, 8}, {0xC2, 9}, {0xC3, 10}, {0xC4, 11}, {0xC5, 7},  {0x41, 0x41},
        {0xC6, 0xC6}, {0, 0},
    };
    // Keys outside the table, 0 included, come back as their own code.
    for (const auto& [vk, game] : table) EXPECT_EQ(MapKeyToGameKey(vk), game) << vk;
}

TEST_F(Input, MapStylusPoint) {
    struct Case {
        int32_t scale, rotation;
        int32_t x, y;
        int32_t fx, fy;
    } cases[] = {
        {0, 1, 17, 300, 17, 300},
        {1, 1, 479, 639, 239, 319},
        {1, 1, 3, 5, 1, 2},
        {1, 1, -3, -1, -1, 0},  // signed halving
        {0, 4, 0, 0, 0, 239},
        {0, 4, 239, 319, 319, 0},
        {0, 4, 10, 20, 20, 229},
        {1, 4, 479, 639, 319, 0},
        {0, 2, 10, 20, 299, 10},
        {0, 2, 0, 0, 319, 0},
        {0, 3, 10, 20, 10, 20},
    };
    // Scale 1 halves first, truncating towards zero, so -3 gives -1 and -1 gives 0. Rotation 4
    // then maps (x, y) to (y, 239 - x), rotation 2 maps it to (319 - y, x), and rotations 1 and 3
    // leave it as it is. For example, at scale 1 and rotation 4, 479,639 halves to 239,319 and
    // turns to 319,0.
    for (const Case& c : cases) {
        DisplayScale = c.scale;
        FrameRotation = c.rotation;
        int32_t x = c.x, y = c.y;
        MapStylusPoint(x, y);
        EXPECT_EQ(x, c.fx) << c.scale << "/" << c.rotation << " " << c.x << "," << c.y;
        EXPECT_EQ(y, c.fy) << c.scale << "/" << c.rotation << " " << c.x << "," << c.y;
    }
}

}  // namespace
