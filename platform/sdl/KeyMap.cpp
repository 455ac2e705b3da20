// The scancode table: USB HID keyboard usages to virtual-key codes.
#include "platform/sdl/KeyMap.h"

namespace {

// Maps a scancode to a virtual-key code: runs of consecutive scancodes by arithmetic, the rest by
// a linear search of the table, and 0 when neither knows it. The runs are tested first, so a table
// entry inside one would never be reached. Several scancodes may share a key, as both Shifts do,
// so the mapping cannot be reversed.
struct Entry {
    int scancode;
    WORD key;
};

constexpr Entry kKeys[] = {
    {0x28, VK_RETURN},    {0x58, VK_RETURN},  // Enter, keypad Enter
    {0x29, VK_ESCAPE},    {0x2A, VK_BACK},      {0x2B, VK_TAB},        {0x2C, VK_SPACE},
    {0x2D, VK_OEM_MINUS}, {0x2E, VK_OEM_PLUS},  {0x2F, VK_OEM_4},      {0x30, VK_OEM_6},
    {0x31, VK_OEM_5},     {0x32, VK_OEM_5},     {0x33, VK_OEM_1},      {0x34, VK_OEM_7},
    {0x35, VK_OEM_3},     {0x36, VK_OEM_COMMA}, {0x37, VK_OEM_PERIOD}, {0x38, VK_OEM_2},
    {0x39, VK_CAPITAL},   {0x46, VK_SNAPSHOT},  {0x47, VK_SCROLL},     {0x48, VK_PAUSE},
    {0x49, VK_INSERT},    {0x4A, VK_HOME},      {0x4B, VK_PRIOR},      {0x4C, VK_DELETE},
    {0x4D, VK_END},       {0x4E, VK_NEXT},      {0x4F, VK_RIGHT},      {0x50, VK_LEFT},
    {0x51, VK_DOWN},      {0x52, VK_UP},        {0x53, VK_NUMLOCK},    {0x54, VK_DIVIDE},
    {0x55, VK_MULTIPLY},  {0x56, VK_SUBTRACT},  {0x57, VK_ADD},        {0x63, VK_DECIMAL},
    {0x64, VK_OEM_5},     {0x65, VK_APPS},      {0x9C, VK_CLEAR},      {0xE0, VK_CONTROL},
    {0xE4, VK_CONTROL},  // left, right
    {0xE1, VK_SHIFT},     {0xE5, VK_SHIFT},     {0xE2, VK_MENU},       {0xE6, VK_MENU},
    {0xE3, VK_LWIN},      {0xE7, VK_RWIN},
};

}  // namespace

WORD VirtualKeyOfScancode(int s) {
    if (s >= 0x04 && s <= 0x1D) {  // A..Z
        // Virtual-key codes of letters and digits are their ASCII codes: 0x06 gives 'A' + 2, 'C'.
        return static_cast<WORD>('A' + (s - 0x04));
    }
    if (s >= 0x1E && s <= 0x26) {  // 1..9; 0 follows them
        return static_cast<WORD>('1' + (s - 0x1E));
    }
    // Continuing the run above would give '1' + 9, which is ':'.
    if (s == 0x27) {
        return '0';
    }
    if (s >= 0x3A && s <= 0x45) {  // F1..F12
        return static_cast<WORD>(VK_F1 + (s - 0x3A));
    }
    if (s >= 0x68 && s <= 0x73) {  // F13..F24
        return static_cast<WORD>(VK_F1 + 12 + (s - 0x68));
    }
    if (s >= 0x59 && s <= 0x61) {  // keypad 1..9; keypad 0 follows them
        return static_cast<WORD>(VK_NUMPAD0 + 1 + (s - 0x59));
    }
    // Here the run above would give VK_NUMPAD0 + 10, which is VK_MULTIPLY.
    if (s == 0x62) {
        return VK_NUMPAD0;
    }
    // Each scancode is listed once, so the order of entries does not matter.
    for (const Entry& e : kKeys) {
        if (e.scancode == s) {
            return e.key;
        }
    }
    return 0;
}
