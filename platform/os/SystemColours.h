// The colours the system gives its windows, which the class library's system colours (the
// button face, the window text) stand for wherever the system has a colour scheme.
#pragma once

#include <cstdint>
#include <optional>

// The system's colour of a part of a window by its index (8 the window text, 15 the button
// face), 0x00BBGGRR, read anew each time; none where the system has no colour scheme (POSIX,
// the browser), so the class library's own colours hold.
std::optional<std::uint32_t> SystemColour(int index);
