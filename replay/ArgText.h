// Command-line text as it is shown in a message: quoted, control bytes escaped, long text cut,
// so that nothing a user typed can drive the terminal the message lands on.
#pragma once

#include <string>
#include <string_view>

// 'text' with control characters, C1 controls, backslashes and bytes that are not UTF-8 as
// \xNN (a backslash as \\); past 80 bytes cut, with its whole length: 'abc'... (100000 bytes).
std::string ShowArgument(std::string_view text);
