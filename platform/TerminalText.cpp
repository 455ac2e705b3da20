// One rule for what may reach a terminal, read off UTF-8 sequence by sequence.
#include "platform/TerminalText.h"

#include <cstdio>

namespace {

constexpr std::size_t kQuotedBytes = 80;

// Escapes text from its start up to limit bytes, never splitting a character; returns the bytes
// consumed.
std::size_t AppendEscaped(std::string& out, std::string_view text, std::size_t limit) {
    std::size_t i = 0;
    while (i < text.size() && i < limit) {
        // A backslash is printable, so it is forced to 0 to reach the doubling below; otherwise a
        // typed \x1b would look like an escaped ESC byte.
        const std::size_t n = text[i] == '\\' ? 0 : PrintableAt(text, i);
        // With limit 80, a two-byte character at 79 stops here and 79 is returned.
        if (n > 0 && i + n > limit) {
            break;
        }
        if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        if (text[i] == '\\') {
            out += "\\\\";
        } else {
            // Four characters and the closing null; without the cast a signed char 0x9b would
            // print as ffffff9b.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[i]));
            out += hex;
        }
        // Only one byte is passed, so whatever follows a broken lead byte is judged afresh.
        ++i;
    }
    return i;
}

}  // namespace

// at must be below text.size(): the first byte is read before any length check.
std::size_t PrintableAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(at);
    if (b >= 0x20 && b < 0x7f) {
        return 1;
    }
    std::size_t n = 0;
    unsigned int cp = 0;
    if (b >= 0xc2 && b <= 0xdf) {
        n = 2, cp = b & 0x1f;
    } else if (b >= 0xe0 && b <= 0xef) {
        n = 3, cp = b & 0x0f;
    } else if (b >= 0xf0 && b <= 0xf4) {
        n = 4, cp = b & 0x07;
    } else {
        return 0;
    }
    if (at + n > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(at + k) & 0xc0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (byte(at + k) & 0x3f);
    }
    // Smallest code point that needs n bytes: e0 80 80 decodes to 0, below 0x800, so it is
    // overlong.
    const unsigned int least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = cp < least[n];
    // c2 9b is well formed but decodes to 0x9b, so both bytes end up escaped.
    const bool c1 = cp >= 0x80 && cp <= 0x9f;
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    return overlong || c1 || surrogate || cp > 0x10ffff ? 0 : n;
}

std::string EscapeForTerminal(std::string_view text) {
    std::string out;
    AppendEscaped(out, text, text.size());
    return out;
}

std::string QuoteForTerminal(std::string_view text) {
    std::string out = "'";
    const std::size_t shown = AppendEscaped(out, text, kQuotedBytes);
    out += '\'';
    // Compares input bytes, so text that only grew through escaping gets no length note.
    if (shown < text.size()) {
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}
