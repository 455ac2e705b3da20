// Physical keys of the window backend to the virtual-key codes the form receives, for the keys
// that the window tests cannot press through the X server (they send the rest as real events).
#include <gtest/gtest.h>

#include <utility>

#include "platform/sdl/KeyMap.h"

namespace {

// Scancodes are USB HID keyboard usages, codes the Windows virtual-key table: both published.
TEST(KeyMap, KeysWithoutAnXKeysym) {
    const std::pair<int, WORD> cases[] = {
        {0x68, 0x7C},  // F13: the first of the upper function keys
        {0x73, 0x87},  // F24: the last
        {0x00, 0},     // no key
        {0x82, 0},     // locking Caps Lock: no virtual-key equivalent
        {0x1FF, 0},    // beyond the usage table
    };
    for (const auto& [scancode, key] : cases) {
        EXPECT_EQ(VirtualKeyOfScancode(scancode), key) << std::hex << scancode;
    }
}

}  // namespace
