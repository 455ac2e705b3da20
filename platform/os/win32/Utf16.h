// UTF-8 to UTF-16 and back, for the wide Windows API, and the system's text for an error.
#pragma once

#include <windows.h>

#include <string>

// Throws OsError if text is not valid UTF-8.
std::wstring Widen(const std::string& text);
// Unpaired surrogates become U+FFFD.
std::string Narrow(const wchar_t* text);
// FormatMessageW's text for a Win32 error code or HRESULT, without the line end.
std::string SystemMessage(DWORD error);
