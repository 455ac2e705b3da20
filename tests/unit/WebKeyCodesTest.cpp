// The page's key table against the window's: a KeyboardEvent.code names the USB HID usage of
// its key (as the UI Events code tables list them), and both must give the same virtual key.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/sdl/KeyMap.h"
#include "platform/web/KeyCodes.h"

namespace {

std::map<std::string, int> HidUsages() {
    std::map<std::string, int> usages = {
        {"Digit0", 0x27},
        {"Enter", 0x28},
        {"Escape", 0x29},
        {"Backspace", 0x2A},
        {"Tab", 0x2B},
        {"Space", 0x2C},
        {"Minus", 0x2D},
        {"Equal", 0x2E},
        {"BracketLeft", 0x2F},
        {"BracketRight", 0x30},
        {"Backslash", 0x31},
        {"Semicolon", 0x33},
        {"Quote", 0x34},
        {"Backquote", 0x35},
        {"Comma", 0x36},
        {"Period", 0x37},
        {"Slash", 0x38},
        {"CapsLock", 0x39},
        {"PrintScreen", 0x46},
        {"ScrollLock", 0x47},
        {"Pause", 0x48},
        {"Insert", 0x49},
        {"Home", 0x4A},
        {"PageUp", 0x4B},
        {"Delete", 0x4C},
        {"End", 0x4D},
        {"PageDown", 0x4E},
        {"ArrowRight", 0x4F},
        {"ArrowLeft", 0x50},
        {"ArrowDown", 0x51},
        {"ArrowUp", 0x52},
        {"NumLock", 0x53},
        {"NumpadDivide", 0x54},
        {"NumpadMultiply", 0x55},
        {"NumpadSubtract", 0x56},
        {"NumpadAdd", 0x57},
        {"NumpadEnter", 0x58},
        {"Numpad0", 0x62},
        {"NumpadDecimal", 0x63},
        {"IntlBackslash", 0x64},
        {"ContextMenu", 0x65},
        {"ControlLeft", 0xE0},
        {"ShiftLeft", 0xE1},
        {"AltLeft", 0xE2},
        {"MetaLeft", 0xE3},
        {"ControlRight", 0xE4},
        {"ShiftRight", 0xE5},
        {"AltRight", 0xE6},
        {"MetaRight", 0xE7},
    };
    for (int i = 0; i < 26; ++i) {
        usages[std::string("Key") + static_cast<char>('A' + i)] = 0x04 + i;
    }
    for (int i = 1; i <= 9; ++i) {
        usages["Digit" + std::to_string(i)] = 0x1D + i;
        usages["Numpad" + std::to_string(i)] = 0x58 + i;
    }
    for (int i = 1; i <= 12; ++i) {
        usages["F" + std::to_string(i)] = 0x39 + i;
        usages["F" + std::to_string(12 + i)] = 0x67 + i;
    }
    return usages;
}

TEST(WebKeyCodes, EachCodeGivesTheWindowsKeyOfItsPhysicalKey) {
    const auto usages = HidUsages();
    for (const WebKeyCode& k : WebKeyCodes()) {
        const std::string code(k.code);
        if (code == "NumpadClear") {  // the keypad's Clear has a usage of its own, 0xD8
            EXPECT_EQ(k.key, VK_CLEAR);
            continue;
        }
        const auto usage = usages.find(code);
        ASSERT_NE(usage, usages.end()) << code << " is not a key of a keyboard";
        EXPECT_EQ(k.key, VirtualKeyOfScancode(usage->second)) << code;
        EXPECT_EQ(VirtualKeyOfCode(code), k.key) << code;
    }
    for (const auto& [code, usage] : usages) {
        EXPECT_NE(VirtualKeyOfCode(code), 0) << code << " is missing";
    }
}

TEST(WebKeyCodes, UnknownCodesAndOtherNamesGiveNoKey) {
    for (const char* code : {"", "Unidentified", "KeyÄ", "keya", "F25", "Enter "}) {
        EXPECT_EQ(VirtualKeyOfCode(code), 0) << code;
    }
}

}  // namespace
