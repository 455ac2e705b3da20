// Escaping works on UTF-8 sequences, so printable non-ASCII names (Cyrillic folders) show as
// they are while a raw 0x9b (a C1 CSI to some terminals) or its UTF-8 form cannot pass.
#include "replay/ArgText.h"

#include <cstdio>

namespace {

constexpr std::size_t kShownBytes = 80;

// Length of the well-formed, printable UTF-8 sequence at s[i], or 0.
std::size_t PrintableSequence(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b >= 0x20 && b < 0x7f) {
        return b == '\\' ? 0 : 1;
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
    if (i + n > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    const unsigned int least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = cp < least[n];
    const bool c1 = cp >= 0x80 && cp <= 0x9f;
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    return overlong || c1 || surrogate || cp > 0x10ffff ? 0 : n;
}

}  // namespace

std::string ShowArgument(std::string_view text) {
    std::string out = "'";
    std::size_t i = 0;
    while (i < text.size() && i < kShownBytes) {
        const std::size_t n = PrintableSequence(text, i);
        if (n > 0 && i + n > kShownBytes) {
            break;  // a character that does not fit whole is cut with the rest
        }
        if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else if (text[i] == '\\') {
            out += "\\\\";
            ++i;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[i]));
            out += hex;
            ++i;
        }
    }
    out += '\'';
    if (i < text.size()) {
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}
