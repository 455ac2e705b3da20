// UTF-8 to UTF-16 and back, for the wide Windows API, and the system's text for an error.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Nothing if text is not valid UTF-8: for names, which must not turn into other names.
std::optional<std::wstring> Widen(const std::string& text);
// Whether text holds the three bytes NarrowName keeps a lone surrogate as: a name Widen refuses
// that is a Windows name, though not Unicode text.
bool HoldsLoneSurrogate(const std::string& text);
// Bytes that are not UTF-8 become U+FFFD: for text that is only shown.
std::wstring WidenText(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Narrow(const wchar_t* text);
// For names that must not turn into other names: an unpaired surrogate (valid in a Windows file
// name, but not Unicode text) keeps its own three bytes, 0xED 0xA0-0xBF 0xXX, which are not
// UTF-8, so that Widen refuses the name and a message shows those bytes escaped.
std::string NarrowName(const wchar_t* text);
// FormatMessageW's text for a Win32 error code or HRESULT, without the line end.
std::string SystemMessage(DWORD error);
