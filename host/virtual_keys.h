// The virtual-key codes of the device's keys: what a host sends in its key messages and what the
// device layer turns into game keys. Digit and letter keys send their ASCII capitals ('0', 'A').
#pragma once

#include <cstdint>

namespace host {

constexpr uint32_t kVkBack = 0x08;
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkEscape = 0x1B;
constexpr uint32_t kVkSpace = 0x20;
constexpr uint32_t kVkLeft = 0x25;
constexpr uint32_t kVkUp = 0x26;
constexpr uint32_t kVkRight = 0x27;
constexpr uint32_t kVkDown = 0x28;
// Application keys 1 to 5, the handheld's hardware buttons.
constexpr uint32_t kVkApp1 = 0xC1;
constexpr uint32_t kVkApp2 = 0xC2;
constexpr uint32_t kVkApp3 = 0xC3;
constexpr uint32_t kVkApp4 = 0xC4;
constexpr uint32_t kVkApp5 = 0xC5;

}  // namespace host
