// The key table of the page: KeyboardEvent.code names to virtual-key codes.
#include "platform/web/KeyCodes.h"

#include <algorithm>

#include "platform/CommandKeys.h"

namespace {

// Both lookups scan this one table from the top, so the order of rows matters where several names
// share a key: Enter and NumpadEnter both give VK_RETURN, and left and right Ctrl, Shift and Alt
// give one code a pair. CodeOfVirtualKey returns the upper row, so moving NumpadEnter above Enter
// would change the name handed to the page. Letters and digits have their ASCII values as codes,
// and function keys count on from VK_F1, so F24 is VK_F1 + 23.
constexpr WebKeyCode kKeys[] = {
    {"KeyA", 'A'},
    {"KeyB", 'B'},
    {"KeyC", 'C'},
    {"KeyD", 'D'},
    {"KeyE", 'E'},
    {"KeyF", 'F'},
    {"KeyG", 'G'},
    {"KeyH", 'H'},
    {"KeyI", 'I'},
    {"KeyJ", 'J'},
    {"KeyK", 'K'},
    {"KeyL", 'L'},
    {"KeyM", 'M'},
    {"KeyN", 'N'},
    {"KeyO", 'O'},
    {"KeyP", 'P'},
    {"KeyQ", 'Q'},
    {"KeyR", 'R'},
    {"KeyS", 'S'},
    {"KeyT", 'T'},
    {"KeyU", 'U'},
    {"KeyV", 'V'},
    {"KeyW", 'W'},
    {"KeyX", 'X'},
    {"KeyY", 'Y'},
    {"KeyZ", 'Z'},
    {"Digit0", '0'},
    {"Digit1", '1'},
    {"Digit2", '2'},
    {"Digit3", '3'},
    {"Digit4", '4'},
    {"Digit5", '5'},
    {"Digit6", '6'},
    {"Digit7", '7'},
    {"Digit8", '8'},
    {"Digit9", '9'},
    {"F1", VK_F1},
    {"F2", VK_F2},
    {"F3", VK_F1 + 2},
    {"F4", VK_F1 + 3},
    {"F5", VK_F1 + 4},
    {"F6", VK_F1 + 5},
    {"F7", VK_F1 + 6},
    {"F8", VK_F1 + 7},
    {"F9", VK_F1 + 8},
    {"F10", VK_F1 + 9},
    {"F11", VK_F1 + 10},
    {"F12", VK_F1 + 11},
    {"F13", VK_F1 + 12},
    {"F14", VK_F1 + 13},
    {"F15", VK_F1 + 14},
    {"F16", VK_F1 + 15},
    {"F17", VK_F1 + 16},
    {"F18", VK_F1 + 17},
    {"F19", VK_F1 + 18},
    {"F20", VK_F1 + 19},
    {"F21", VK_F1 + 20},
    {"F22", VK_F1 + 21},
    {"F23", VK_F1 + 22},
    {"F24", VK_F1 + 23},
    {"Numpad0", VK_NUMPAD0},
    {"Numpad1", VK_NUMPAD0 + 1},
    {"Numpad2", VK_NUMPAD0 + 2},
    {"Numpad3", VK_NUMPAD0 + 3},
    {"Numpad4", VK_NUMPAD0 + 4},
    {"Numpad5", VK_NUMPAD0 + 5},
    {"Numpad6", VK_NUMPAD0 + 6},
    {"Numpad7", VK_NUMPAD0 + 7},
    {"Numpad8", VK_NUMPAD0 + 8},
    {"Numpad9", VK_NUMPAD0 + 9},
    {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN},
    {"Escape", VK_ESCAPE},
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"Space", VK_SPACE},
    {"Minus", VK_OEM_MINUS},
    {"Equal", VK_OEM_PLUS},
    {"BracketLeft", VK_OEM_4},
    {"BracketRight", VK_OEM_6},
    {"Backslash", VK_OEM_5},
    {"IntlBackslash", VK_OEM_5},
    {"Semicolon", VK_OEM_1},
    {"Quote", VK_OEM_7},
    {"Backquote", VK_OEM_3},
    {"Comma", VK_OEM_COMMA},
    {"Period", VK_OEM_PERIOD},
    {"Slash", VK_OEM_2},
    {"CapsLock", VK_CAPITAL},
    {"PrintScreen", VK_SNAPSHOT},
    {"ScrollLock", VK_SCROLL},
    {"Pause", VK_PAUSE},
    {"Insert", VK_INSERT},
    {"Home", VK_HOME},
    {"PageUp", VK_PRIOR},
    {"Delete", VK_DELETE},
    {"End", VK_END},
    {"PageDown", VK_NEXT},
    {"ArrowRight", VK_RIGHT},
    {"ArrowLeft", VK_LEFT},
    {"ArrowDown", VK_DOWN},
    {"ArrowUp", VK_UP},
    {"NumLock", VK_NUMLOCK},
    {"NumpadDivide", VK_DIVIDE},
    {"NumpadMultiply", VK_MULTIPLY},
    {"NumpadSubtract", VK_SUBTRACT},
    {"NumpadAdd", VK_ADD},
    {"NumpadDecimal", VK_DECIMAL},
    {"NumpadClear", VK_CLEAR},
    {"ContextMenu", VK_APPS},
    {"ControlLeft", VK_CONTROL},
    {"ControlRight", VK_CONTROL},
    {"ShiftLeft", VK_SHIFT},
    {"ShiftRight", VK_SHIFT},
    {"AltLeft", VK_MENU},
    {"AltRight", VK_MENU},
    {"MetaLeft", VK_LWIN},
    {"MetaRight", VK_RWIN},
};

}  // namespace

// The span views a constant table that lasts as long as the program, so it can be kept.
std::span<const WebKeyCode> WebKeyCodes() {
    return kKeys;
}

// The name must match exactly, case included: "KeyA" gives 'A', 65. The page remembers the answer
// for each name after asking once, so it has to stay the same while the window is open.
WORD VirtualKeyOfCode(std::string_view code) {
    const auto* const found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                           [code](const WebKeyCode& k) { return k.code == code; });
    return found == std::end(kKeys) ? WORD{0} : found->key;
}

// Not a full inverse of VirtualKeyOfCode: "ShiftRight" gives VK_SHIFT, but VK_SHIFT gives back
// "ShiftLeft".
std::string_view CodeOfVirtualKey(WORD key) {
    const auto* const found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                           [key](const WebKeyCode& k) { return k.key == key; });
    // For a command key without a row, the empty name leaves the first field blank in the line
    // that WebBackend::Open builds.
    return found == std::end(kKeys) ? std::string_view() : found->code;
}

// Compares the key alone, so a command key is kept with Ctrl or Alt held too. A name missing from
// the table comes here as 0, which is kept only if some command has key 0.
bool KeptFromBrowser(WORD key) {
    const std::span<const TCommandKey> commands = CommandKeys();
    return std::any_of(commands.begin(), commands.end(),
                       [key](const TCommandKey& c) { return c.key == key; });
}
