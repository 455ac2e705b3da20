// Key names are the ones on the keys; case does not matter. vkN (1..254) names any key by
// its code; a bare number 10..254 does too, since a single digit is a digit key.
#include "replay/KeyArgs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>

#include "platform/Graphics.h"
#include "platform/TerminalText.h"

namespace {

// A key's name as the tool spells it, and its virtual-key code.
struct KeySpelling {
    // Spelled as it is shown: KeyName returns it unchanged, while CodeOfName lowers it before
    // comparing.
    const char* name;
    WORD code;
};

// Canonical spellings; letters, digits and F-keys are generated.
constexpr KeySpelling kNames[] = {
    {"Enter", VK_RETURN},   {"Esc", VK_ESCAPE},    {"Space", VK_SPACE},   {"Tab", VK_TAB},
    {"Backspace", VK_BACK}, {"Shift", VK_SHIFT},   {"Ctrl", VK_CONTROL},  {"Alt", VK_MENU},
    {"Left", VK_LEFT},      {"Right", VK_RIGHT},   {"Up", VK_UP},         {"Down", VK_DOWN},
    {"Home", VK_HOME},      {"End", VK_END},       {"Insert", VK_INSERT}, {"Delete", VK_DELETE},
    {"PageUp", VK_PRIOR},   {"PageDown", VK_NEXT},
};

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold for bytes past 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Decimal digits only, so no sign, space or leading '+' slips through from_chars.
bool ParseNumber(const std::string& s, long& out) {
    // The empty string needs its own test, since all_of is true of an empty range.
    if (s.empty() ||
        !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return false;
    }
    // A number too large for long comes back as an error instead of wrapping, so callers need only
    // check the range of what did fit.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && end == s.data() + s.size();
}

// The code of a key name in lower case, or 0.
WORD CodeOfName(const std::string& n) {
    // Expects lower case, as Lower leaves it. A letter's key code is its upper-case character, so
    // "a" gives 65.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') {
        return static_cast<WORD>('A' + (n[0] - 'a'));
    }
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') {
        return static_cast<WORD>(n[0]);
    }
    long f = 0;
    // At least two characters, so a lone "f" has already been taken as the letter. "f12" gives
    // VK_F1 + 11; "f01" and "f25" match nothing here.
    if (n.size() >= 2 && n[0] == 'f' && n[1] != '0' && ParseNumber(n.substr(1), f) && f >= 1 &&
        f <= 24) {
        return static_cast<WORD>(VK_F1 + f - 1);
    }
    for (const KeySpelling& k : kNames) {
        if (n == Lower(k.name)) {
            return k.code;
        }
    }
    // No leading zeros: each code has one spelling, and "0".."9" stay the digit keys.
    long code = 0;
    // The length test comes first so that n[2] is there to read. "vk65" gives 65, the same key as
    // "a".
    if (n.size() > 2 && n.rfind("vk", 0) == 0 && n[2] != '0' && ParseNumber(n.substr(2), code) &&
        code >= 1 && code <= 254) {
        return static_cast<WORD>(code);
    }
    // "65" is the key A by its code, while "5" was returned above as the digit key, code 53.
    if (n.size() >= 2 && n[0] != '0' && ParseNumber(n, code) && code >= 10 && code <= 254) {
        return static_cast<WORD>(code);
    }
    // 0 is free to mean failure because the numeric forms start at 1 and 10.
    return 0;
}

// The file name after --png, --svg, --gif or a table's option: "-" is standard output; anything
// else that starts with
// '-' is an option put where the file name was forgotten (./-x names such a file).
const std::string& FileArgument(const std::vector<std::string>& args, std::size_t i,
                                const std::string& current) {
    // The result refers into args, so it lives only as long as they do. current is what the
    // option's field holds so far; non-empty means the option was seen before.
    const std::string& option = args[i];
    if (!current.empty()) {
        throw UsageError(option + " is given twice: one file each");
    }
    // An empty name is refused like a missing one: an empty field stands for an output not asked
    // for, so the option would be silently lost and a repeat of it go unnoticed.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        throw UsageError(option + " needs a file name");
    }
    const std::string& name = args[i + 1];
    if (name.size() > 1 && name[0] == '-') {
        throw UsageError(option + " needs a file name, not the option " + QuoteForTerminal(name) +
                         " (a file whose name starts with '-' is written ./-name)");
    }
    return name;
}

// The value after an option such as --scale, which must not be missing or be another option.
const std::string& ValueArgument(const std::vector<std::string>& args, std::size_t i,
                                 const std::string& what) {
    // Like FileArgument, this returns a reference into args and leaves it to the caller to step
    // over the value.
    const std::string& option = args[i];
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        throw UsageError(option + " needs " + what);
    }
    const std::string& value = args[i + 1];
    // A negative number such as "-5" is stopped here too, as an option. A lone "-" passes and is
    // left to the option's own parser to refuse.
    if (value.size() > 1 && value[0] == '-') {
        throw UsageError(option + " needs " + what + ", not the option " + QuoteForTerminal(value));
    }
    return value;
}

// Tests whether a value is held, not what it is, so a margin of 0 from --crop=0 still counts as
// given.
template <class T>
void GivenOnce(const std::optional<T>& value, const std::string& option) {
    if (value) {
        throw UsageError(option + " is given twice");
    }
}

// A whole number from least to most, or nothing.
std::optional<long> NumberIn(const std::string& text, long least, long most) {
    // Both ends are included. n is compared only once ParseNumber has succeeded, and the same
    // empty result covers bad text and a number out of range.
    long n = 0;
    if (!ParseNumber(text, n) || n < least || n > most) {
        return std::nullopt;
    }
    return n;
}

// Case does not matter, for the names or the hex digits. Colours are turned into the canvas's
// pixel word here, the form BackgroundChoice holds.
BackgroundChoice ParseBackground(const std::string& text) {
    const std::string name = Lower(text);
    if (name == "none") {
        return {BackgroundChoice::Kind::None};
    }
    if (name == "button-face") {
        return {BackgroundChoice::Kind::Window};
    }
    if (name == "white") {
        return {BackgroundChoice::Kind::Colour, ColorToPixel(clWhite)};
    }
    if (name.size() == 7 && name[0] == '#' &&
        std::all_of(name.begin() + 1, name.end(),
                    [](unsigned char c) { return std::isxdigit(c); })) {
        // Two hex digits from position at, so at most 255. They are checked above, which keeps
        // stoul from throwing. "#ff8000" gives 255, 128 and 0 for positions 1, 3 and 5.
        const auto part = [&name](std::size_t at) {
            return static_cast<std::uint8_t>(std::stoul(name.substr(at, 2), nullptr, 16));
        };
        return {BackgroundChoice::Kind::Colour, RgbToPixel(RGB(part(1), part(3), part(5)))};
    }
    throw UsageError("unknown colour " + QuoteForTerminal(text) +
                     " for --background: give #rrggbb, white, button-face or none");
}

// The outputs that take a file name, by option.
std::string* FileOption(ReplayOptions& o, const std::string& option) {
    // The two arrays are matched by position, so a new output must go in the same place in both.
    // The pointer returned leads into o, and the caller writes the file name through it.
    std::string* const files[] = {&o.png, &o.svg, &o.gif, &o.csv, &o.markdown, &o.latex};
    const char* const names[] = {"--png", "--svg", "--gif", "--csv", "--markdown", "--latex"};
    for (std::size_t k = 0; k < std::size(names); ++k) {
        if (option == names[k]) {
            return files[k];
        }
    }
    return nullptr;
}

// What the picture options shape must be asked for too.
void CheckPictureOptions(const ReplayOptions& o) {
    // Runs after the whole command line is read, since --delay may stand before the --gif it
    // belongs to.
    if (o.delay && o.gif.empty()) {
        throw UsageError("--delay is the time between the GIF's frames: give --gif FILE too");
    }
    const FramingOptions& f = o.framing;
    // Only one option is named in the message, the first given in the order crop, background,
    // scale.
    const char* option = f.cropMargin   ? "--crop"
                         : f.background ? "--background"
                         : f.scale      ? "--scale"
                                        : nullptr;
    if (option != nullptr && o.png.empty() && o.svg.empty() && o.gif.empty()) {
        throw UsageError(std::string(option) +
                         " shapes the pictures: give --png, --svg or --gif too");
    }
}

}  // namespace

// The way back from CodeOfName: letter and digit codes are their own characters, so 65 gives "A".
std::string KeyName(WORD code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
        return std::string(1, static_cast<char>(code));
    }
    if (code >= VK_F1 && code <= VK_F24) {
        std::string name = "F";  // appended, not "F" + ...: GCC 12 warns falsely on that at -O3
        name += std::to_string(code - VK_F1 + 1);
        return name;
    }
    for (const KeySpelling& k : kNames) {
        if (k.code == code) {
            return k.name;
        }
    }
    // Codes without a name of their own are still shown, so 186 gives "Key 186".
    std::string name = "Key ";
    name += std::to_string(code);
    return name;
}

// Taken apart from both ends: first the repeat count after the last '*', then the shift prefixes,
// and what remains must be a key name. "ctrl+f1*10" leaves "f1" with a count of 10.
KeyStep ParseKey(const std::string& text) {
    KeyStep step;
    std::string rest = Lower(text);
    const std::size_t star = rest.rfind('*');
    if (star != std::string::npos) {
        const std::string count = rest.substr(star + 1);
        // The count is parsed straight into step.count, which stays at its default of 1 when there
        // is no '*'. A '*' with nothing after it is an error.
        if (!ParseNumber(count, step.count) || step.count < 1 || step.count > 1000000) {
            throw UsageError("bad repeat count in " + QuoteForTerminal(text) +
                             ": give a whole number from 1 to 1000000");
        }
        rest = rest.substr(0, star);
    }
    // Prefixes may come in either order. The length tests leave a bare "shift+" whole, to be
    // refused as an unknown key, while "shift" without the plus is the Shift key itself.
    while (true) {
        if (rest.rfind("shift+", 0) == 0 && rest.size() > 6) {
            step.shift << ssShift;
            rest = rest.substr(6);
        } else if (rest.rfind("ctrl+", 0) == 0 && rest.size() > 5) {
            step.shift << ssCtrl;
            rest = rest.substr(5);
        } else {
            break;
        }
    }
    step.code = CodeOfName(rest);
    if (step.code == 0) {
        throw UsageError("unknown key " + QuoteForTerminal(text) +
                         " (try --help for the key names)");
    }
    // The name is rebuilt from the code, not copied from the text, so "shift+ctrl+vk13" is shown
    // as "Ctrl+Shift+Enter". The std::string in the middle is what makes + join text here, not add
    // pointers.
    step.name = (step.shift.Contains(ssCtrl) ? "Ctrl+" : "") +
                std::string(step.shift.Contains(ssShift) ? "Shift+" : "") + KeyName(step.code);
    return step;
}

// One pass from left to right; an option that takes a separate value steps i past it. Rules
// between options wait until the end, because options may come in any order.
ReplayOptions ParseArguments(const std::vector<std::string>& args) {
    ReplayOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool* flag = a == "--help" || a == "-h" ? &o.help
                     : a == "--version"         ? &o.version
                     : a == "--json"            ? &o.json
                                                : nullptr;
        if (flag != nullptr) {
            if (*flag) {
                // --help and -h set the same flag, so the message names both, whichever was
                // repeated.
                throw UsageError((flag == &o.help ? std::string("--help (or -h)") : a) +
                                 " is given twice");
            }
            *flag = true;
        } else if (std::string* file = FileOption(o, a)) {
            *file = FileArgument(args, i, *file);
            // Steps over the file name, which would otherwise be read as a key.
            ++i;
        } else if (a == "--crop" || a.rfind("--crop=", 0) == 0) {
            GivenOnce(o.framing.cropMargin, "--crop");
            // Bare --crop takes the default margin. substr(7) is what follows "--crop=", and
            // nothing there is an error, not the default.
            const std::optional<long> margin =
                a == "--crop" ? kDefaultCropMargin : NumberIn(a.substr(7), 0, kMaxCropMargin);
            if (!margin) {
                throw UsageError("bad margin in " + QuoteForTerminal(a) + ": give --crop=MARGIN, " +
                                 "a whole number of pixels from 0 to " +
                                 std::to_string(kMaxCropMargin));
            }
            o.framing.cropMargin = static_cast<int>(*margin);
        } else if (a == "--background") {
            GivenOnce(o.framing.background, a);
            o.framing.background = ParseBackground(
                ValueArgument(args, i, "a colour: #rrggbb, white, button-face or none"));
            ++i;
        } else if (a == "--scale") {
            GivenOnce(o.framing.scale, a);
            const std::string what = "a whole number from 1 to " + std::to_string(kMaxScale);
            const std::string& text = ValueArgument(args, i, what);
            const std::optional<long> scale = NumberIn(text, 1, kMaxScale);
            if (!scale) {
                throw UsageError("bad scale " + QuoteForTerminal(text) + ": give --scale " + what);
            }
            o.framing.scale = static_cast<int>(*scale);
            ++i;
        } else if (a == "--delay") {
            GivenOnce(o.delay, a);
            const std::string what =
                "milliseconds from 20 to 655350 in steps of 10 (a GIF counts hundredths of a "
                "second; browsers show shorter frames for 100 ms)";
            const std::string& text = ValueArgument(args, i, what);
            const std::optional<long> delay = NumberIn(text, 20, 655350);
            // The missing value is tested first, as *delay may be read only when there is one. 25
            // is refused for its remainder of 5. The top, 655350 ms, is 65535 hundredths, the most
            // a GIF's 16-bit delay holds.
            if (!delay || *delay % 10 != 0) {
                throw UsageError("bad delay " + QuoteForTerminal(text) + ": give --delay " + what);
            }
            o.delay = static_cast<int>(*delay);
            ++i;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + QuoteForTerminal(a));
        } else {
            // Looks at the key before this one, so esc is accepted until something follows it.
            // Only the code is compared, so shift+esc counts as esc too.
            if (!o.keys.empty() && o.keys.back().code == VK_ESCAPE) {
                throw UsageError(QuoteForTerminal(a) +
                                 " comes after esc, which closes the window: esc must be the last "
                                 "key");
            }
            o.keys.push_back(ParseKey(a));
            // Checked after parsing, when code and count are known: "esc*2" is refused, "esc*1" is
            // not.
            if (o.keys.back().code == VK_ESCAPE && o.keys.back().count > 1) {
                throw UsageError(QuoteForTerminal(a) +
                                 " repeats esc, which closes the window: esc must be the last key");
            }
        }
    }
    // Help and version need no key and skip the picture check, but errors found in the loop above
    // are still thrown beside them.
    if (!o.help && !o.version && o.keys.empty()) {
        throw UsageError("no key to replay: give at least one KEY, such as enter or f1*10");
    }
    if (!o.help && !o.version) {
        CheckPictureOptions(o);
    }
    return o;
}
