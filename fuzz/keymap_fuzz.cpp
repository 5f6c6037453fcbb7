// Reads the key map: the input's first line is the device's OEM text (at most 99 bytes, as the
// device's 100-byte buffer holds), the rest is "QLkeymap.txt". After KeyMap::Load the rules of
// the section chosen for that text translate every key they name, and a few others, as
// key-downs and key-ups close together and far apart, both through KeyMap::Translate and
// through the whole device translation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/keymap_fuzz_support.h"
#include "host/host.h"
#include "device/input.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// A key passes unchanged or becomes the result of a rule for it.
void CheckTranslation(uint32_t key, uint32_t result) {
    if (result == key) return;
    for (int32_t i = 0; i < KeyMap::RuleCount(); ++i) {
        const KeyMapRule& rule = KeyMap::Rule(i);
        if (static_cast<uint32_t>(rule.virtualKey) == key && static_cast<uint32_t>(rule.resultKey) == result) return;
    }
    Check(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    std::string oem = input.substr(0, lineEnd);
    oem = oem.substr(0, oem.find('\0')).substr(0, 99);
    keymap_fuzz::SetKeyMapFile(lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1));

    ResetInputState();
    IdentifyDevice(oem.c_str());
    KeyMap::Load();
    Check(KeyMap::RuleCount() >= 0 && KeyMap::RuleCount() <= 64);

    std::vector<uint32_t> keys = {13, 37, 38, 39, 40, 0x86, 0xC1, 0xC5, 0x5B};
    for (int32_t i = 0; i < KeyMap::RuleCount(); ++i) {
        keys.push_back(static_cast<uint32_t>(KeyMap::Rule(i).virtualKey));
        keys.push_back(static_cast<uint32_t>(KeyMap::Rule(i).previousKey));
    }
    static constexpr uint32_t kGaps[] = {0, 3, 9, 10, 11, 500};
    size_t step = 0;
    for (uint32_t key : keys) {
        for (uint32_t msg : {host::kMsgKeyDown, host::kMsgKeyUp}) {
            keymap_fuzz::AdvanceTime(kGaps[step++ % 6]);
            CheckTranslation(key, KeyMap::Translate(msg, key));
            keymap_fuzz::AdvanceTime(kGaps[step++ % 6]);
            const uint32_t lParam = msg == host::kMsgKeyDown ? 1u : 0xC0000001u;
            const uint32_t device = TranslateDeviceKey(msg, key, lParam);
            if (device != 0) MapKeyToGameKey(RotateArrowKey(device));
        }
    }
    return 0;
}
