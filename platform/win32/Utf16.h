// Text between the class library (UTF-8) and the wide Windows API (UTF-16).
#pragma once

#include <string>
#include <string_view>

std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);
