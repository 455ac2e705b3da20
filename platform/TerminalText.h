// Text from outside the program (what a user typed, an environment variable, a byte of a file)
// made safe to show on a terminal: nothing in it can drive the terminal the message lands on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the character at text[at] if it may reach a terminal as it is: printable
// ASCII, or a well-formed UTF-8 sequence of a printable character (no C1 control, surrogate or
// overlong form). 0 for a byte that must be shown escaped.
std::size_t PrintableAt(std::string_view text, std::size_t at);

// text with every byte that may not reach a terminal as it is written as \xNN, and a backslash
// as \\, so that the escaped form reads back one way: printable non-ASCII (Cyrillic names)
// stays as it is, a raw 0x9b (a C1 CSI to some terminals) or its UTF-8 form does not.
std::string EscapeForTerminal(std::string_view text);

// 'text', escaped; past 80 bytes cut, with its whole length: 'abc'... (100000 bytes). A
// character that does not fit whole is cut with the rest.
std::string QuoteForTerminal(std::string_view text);
