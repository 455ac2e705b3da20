// Conversions through MultiByteToWideChar and WideCharToMultiByte with CP_UTF8.
#include "platform/os/win32/Utf16.h"

#include <cstdio>

// 0xED then 0xA0-0xBF starts the three bytes of a surrogate (see NarrowName); in UTF-8 0xED is
// followed by 0x80-0x9F only.
bool HoldsLoneSurrogate(const std::string& text) {
    // Bounded by i + 1 rather than size() - 1, which would wrap round on empty text; a 0xED as the
    // last byte is not counted.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (static_cast<unsigned char>(text[i]) == 0xed && next >= 0xa0 && next <= 0xbf) {
            return true;
        }
    }
    return false;
}

std::optional<std::wstring> Widen(const std::string& text) {
    // The system call fails on a length of zero, which would pass for invalid text below.
    if (text.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(text.size());
    // The first call only counts the UTF-16 units, and fails on any malformed byte; the second
    // fills a string of just that size.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (n <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), n);
    return wide;
}

std::wstring WidenText(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    return wide;
}

std::string Narrow(const wchar_t* text) {
    // A length of -1 reads up to the terminating zero and counts it, so n is 1 for empty text and
    // 0 on failure: both give an empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) {
        return {};
    }
    std::string narrow(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), n, nullptr, nullptr);
    narrow.pop_back();  // the terminating zero
    return narrow;
}

std::string NarrowName(const wchar_t* text) {
    std::string out;
    std::size_t start = 0;
    const std::wstring_view all(text);
    auto flush = [&](std::size_t end) {
        if (end > start) {
            // Copied because Narrow needs a terminating zero, which a slice of the view does not
            // have.
            out += Narrow(std::wstring(all.substr(start, end - start)).c_str());
        }
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        const unsigned c = all[i];
        const bool high = c >= 0xd800 && c <= 0xdbff;
        const bool low = c >= 0xdc00 && c <= 0xdfff;
        if (high && i + 1 < all.size() && all[i + 1] >= 0xdc00 && all[i + 1] <= 0xdfff) {
            ++i;  // a pair: one character, converted with the rest
        } else if (high || low) {
            // The text before the surrogate goes out first, to keep the order; start then skips
            // the surrogate, so that Narrow never sees it.
            flush(i);
            // The plain three-byte UTF-8 pattern: 0xD83D alone gives 0xED 0xA0 0xBD.
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
            start = i + 1;
        }
    }
    flush(all.size());
    return out;
}

std::string SystemMessage(DWORD error) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores its own buffer's address in buffer, hence the cast
    // and the LocalFree; IGNORE_INSERTS leaves marks such as %1 alone, as no arguments are given.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string message;
    if (n > 0 && buffer != nullptr) {
        message = Narrow(buffer);
    }
    LocalFree(buffer);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    // No text for this code, or nothing left after the trimming: 5 would give "error 0x00000005".
    if (message.empty()) {
        char code[32];
        std::snprintf(code, sizeof code, "error 0x%08lx", static_cast<unsigned long>(error));
        message = code;
    }
    return message;
}
