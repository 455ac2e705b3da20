// Conversions through the system's own converter; invalid input becomes U+FFFD.
#include "platform/win32/Utf16.h"

#include "platform/win32/Win32.h"

// Converts in two passes, the first measuring and the second filling a string of that size.
std::wstring Utf16(std::string_view utf8) {
    // The system call rejects a length of 0, so empty text is answered here.
    if (utf8.empty()) {
        return {};
    }
    const int inLength = static_cast<int>(utf8.size());
    // With an explicit length no terminator is needed or counted: the two bytes of "é" measure 1,
    // a four-byte emoji 2.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inLength, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inLength, out.data(), length);
    return out;
}

std::string Utf8(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int inLength = static_cast<int>(utf16.size());
    // The last two arguments must be null for CP_UTF8.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inLength, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inLength, out.data(), length, nullptr, nullptr);
    return out;
}
