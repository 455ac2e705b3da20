// The keys a program acts on, as it publishes them for the platform, which cannot look into the
// program's key handler: the page keeps them from the browser's own use and shows a button for
// each, with what the key does as the button's tooltip.
#pragma once

#include <span>

#include "platform/SysTypes.h"

struct TCommandKey {
    WORD key;          // the virtual-key code the key handler acts on
    const char* name;  // as written on the key: "Enter", "F1", "Esc"
    // What the key does, in a word, in each language the program speaks (UTF-8).
    const char* russian;
    const char* english;
};

// Called from a static initialiser of the module whose key handler acts on the keys, as
// resources are registered; the keys must outlive the program's run. A later call replaces them.
bool RegisterCommandKeys(std::span<const TCommandKey> keys);
// The keys registered, in the order given; none if the program registered none.
std::span<const TCommandKey> CommandKeys();
