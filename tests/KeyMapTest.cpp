// Physical keys of the window backend to the virtual-key codes the form receives.
#include <gtest/gtest.h>

#include <utility>

#include "platform/sdl/KeyMap.h"

namespace {

// Scancodes are USB HID keyboard usages, a fixed published table.
TEST(KeyMap, PhysicalKeysToVirtualKeyCodes) {
    const std::pair<int, WORD> cases[] = {
        {0x04, 'A'},        {0x1D, 'Z'},       {0x1E, '1'},        {0x26, '9'},
        {0x27, '0'},        {0x28, VK_RETURN}, {0x58, VK_RETURN},  {0x29, VK_ESCAPE},
        {0x3A, VK_F1},      {0x3B, VK_F2},     {0x45, VK_F12},     {0x68, 124},
        {0x73, VK_F24},     {0x2C, VK_SPACE},  {0xE1, VK_SHIFT},   {0xE5, VK_SHIFT},
        {0xE0, VK_CONTROL}, {0xE2, VK_MENU},   {0x50, VK_LEFT},    {0x52, VK_UP},
        {0x4F, VK_RIGHT},   {0x51, VK_DOWN},   {0x62, VK_NUMPAD0}, {0x61, 0x69},
        {0x2A, VK_BACK},    {0x2B, VK_TAB},    {0x00, 0},          {0x82, 0},
        {0x1FF, 0},
    };
    for (const auto& [scancode, key] : cases) {
        EXPECT_EQ(VirtualKeyOfScancode(scancode), key) << std::hex << scancode;
    }
}

}  // namespace
