// Reads the text form of an icon. Words are read by hand, not by a string stream, which would
// bring the C++ library's locales into every program, two thirds of the web page's code.
#include "platform/Icon.h"

#include <charconv>
#include <map>
#include <string_view>

namespace {

template <class T>
bool WholeNumber(std::string_view word, T& value, int base) {
    const char* const end = word.data() + word.size();
    const auto [ptr, error] = std::from_chars(word.data(), end, value, base);
    return !word.empty() && error == std::errc{} && ptr == end;
}

// The text as whitespace-separated words.
class Words {
  public:
    explicit Words(std::string_view text) : text_(text) {}

    // The next character that is not whitespace, or '\0' at the end.
    char Character() {
        SkipSpace();
        return at_ < text_.size() ? text_[at_++] : '\0';
    }
    // The next word; empty at the end.
    std::string_view Word() {
        SkipSpace();
        const std::size_t start = at_;
        while (at_ < text_.size() && !IsSpace(text_[at_])) {
            ++at_;
        }
        return text_.substr(start, at_ - start);
    }
    // The next word as a decimal number, which must be all of it.
    bool Number(int& value) { return WholeNumber(Word(), value, 10); }

  private:
    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_])) {
            ++at_;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

PixelBuffer ReadIcon(std::span<const unsigned char> bytes) {
    Words in(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    PixelBuffer icon;
    int w = 0;
    int h = 0;
    int colours = 0;
    if (!in.Number(w) || !in.Number(h) || !in.Number(colours) || w <= 0 || h <= 0 || w > 256 ||
        h > 256 || colours <= 0) {
        return icon;
    }
    std::map<char, std::uint32_t> palette;
    for (int i = 0; i < colours; ++i) {
        const char c = in.Character();
        const std::string_view hex = in.Word();
        std::uint32_t value = 0;
        if (c == '\0' || hex.size() != 8 || !WholeNumber(hex, value, 16)) {
            return icon;
        }
        palette[c] = value;
    }
    PixelBuffer out;
    out.Resize(w, h);
    for (int y = 0; y < h; ++y) {
        const std::string_view row = in.Word();
        if (static_cast<int>(row.size()) != w) {
            return icon;
        }
        for (int x = 0; x < w; ++x) {
            const auto it = palette.find(row[static_cast<std::size_t>(x)]);
            if (it == palette.end()) {
                return icon;
            }
            out.At(x, y) = it->second;
        }
    }
    return out;
}
