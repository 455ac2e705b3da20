// Windows virtual-key codes of the browser's physical keys, named as KeyboardEvent.code names
// them; keys are mapped by position, so a Russian layout gives the same codes as a Latin one.
#pragma once

#include <span>
#include <string_view>

#include "platform/SysTypes.h"

struct WebKeyCode {
    std::string_view code;  // KeyboardEvent.code
    WORD key;
};

// Every key the page knows; a code not in it is delivered as 0.
std::span<const WebKeyCode> WebKeyCodes();
WORD VirtualKeyOfCode(std::string_view code);
// The first code that gives key (the main Enter, not the keypad's); empty if none does.
std::string_view CodeOfVirtualKey(WORD key);
// The program's command keys (CommandKeys), kept from the browser's own use (F1 would open
// help); every other key is left to the browser, so reloading and moving the focus keep working.
bool KeptFromBrowser(WORD key);
