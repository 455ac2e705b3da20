// Decoding of the Windows-1251 (Cyrillic) code page, in which form descriptions store text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 text of the bytes, or nothing if a byte has no character in the code page (0x98).
std::optional<std::string> Cp1251ToUtf8(std::string_view bytes);
