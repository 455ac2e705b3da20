// A strict reader for form descriptions: anything it does not understand is an error.
#include "platform/FormReader.h"

#include <limits>
#include <set>

#include "platform/SysUtils.h"
#include "platform/TerminalText.h"

namespace {

// Plain ranges are used so that the answer does not depend on the locale and a negative char is
// simply refused.
bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsIdentChar(char c) {
    return IsIdentStart(c) || IsDigit(c);
}

// A byte for messages: itself in quotes where a terminal may show it, else its value.
std::string Shown(char c) {
    if (PrintableAt(std::string_view(&c, 1), 0) == 1) {
        return std::string("'") + c + "'";
    }
    // The cast keeps both halves within 0..15 as indexes into the digits: byte 0xE2 gives 14 and
    // 2, shown as E2.
    const auto b = static_cast<unsigned char>(c);
    static const char* const kHex = "0123456789ABCDEF";
    return std::string("byte 0x") + kHex[b >> 4] + kHex[b & 15];
}

// A cursor over one line that only moves forward. It holds views, so the text and the resource
// name must outlive it. Blanks are skipped before each token, but not inside numbers, names or
// strings.
class LineReader {
  public:
    LineReader(std::string_view resource, std::string_view line, int number)
        : resource_(resource), s_(line), number_(number) {}

    [[noreturn]] void Fail(const std::string& what) const { FailAtLine(resource_, number_, what); }

    void SkipSpaces() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) {
            ++pos_;
        }
    }
    bool AtEnd() {
        SkipSpaces();
        return pos_ >= s_.size();
    }
    // Consumes blanks but never the character itself, so several candidates can be tried in turn;
    // the caller steps over a match.
    bool Peek(char c) {
        SkipSpaces();
        return pos_ < s_.size() && s_[pos_] == c;
    }
    void Expect(char c, const char* what) {
        if (!Peek(c)) {
            Fail(std::string("expected ") + what + Found());
        }
        ++pos_;
    }
    // Skips blanks first, so the message names the character that is really in the way.
    std::string Found() {
        SkipSpaces();
        return pos_ < s_.size() ? ", found " + Shown(s_[pos_]) : ", found the end of the line";
    }
    // Stops at the first character that cannot belong to a name. A dot is one, so Font.Height is
    // read in two steps by ReadFormDescription.
    std::string Identifier(const char* what) {
        SkipSpaces();
        if (pos_ >= s_.size() || !IsIdentStart(s_[pos_])) {
            Fail(std::string("expected ") + what + Found());
        }
        const std::size_t start = pos_;
        while (pos_ < s_.size() && IsIdentChar(s_[pos_])) {
            ++pos_;
        }
        return std::string(s_.substr(start, pos_ - start));
    }
    void ExpectEnd() {
        if (!AtEnd()) {
            Fail("unexpected " + Shown(s_[pos_]) + " after the value");
        }
    }

    FormValue Value();

  private:
    std::int32_t Integer();
    std::string String();
    // Gives -1 for anything that is not a hex digit, which String uses to spot a bad escape.
    static int HexDigit(char c) {
        if (IsDigit(c)) {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    }

    std::string_view resource_;
    std::string_view s_;
    int number_;
    // Index of the next unread character. It may equal the length of the line, so it is tested
    // before each read.
    std::size_t pos_ = 0;
};

// The first character alone decides the kind: a minus or digit, a quote, a bracket, or the start
// of a name.
FormValue LineReader::Value() {
    FormValue v;
    SkipSpaces();
    if (pos_ >= s_.size()) {
        Fail("a value is missing");
    }
    const char c = s_[pos_];
    if (c == '-' || IsDigit(c)) {
        v.kind = FormValue::Kind::Integer;
        v.integer = Integer();
    } else if (c == '"') {
        v.kind = FormValue::Kind::String;
        v.text = String();
    } else if (c == '[') {
        v.kind = FormValue::Kind::Set;
        ++pos_;
        // An empty set is allowed. After a comma another name is required, so [fsBold,] is an
        // error.
        if (!Peek(']')) {
            v.items.push_back(Identifier("a set element"));
            while (Peek(',')) {
                ++pos_;
                v.items.push_back(Identifier("a set element"));
            }
        }
        Expect(']', "']' to close the set");
    } else if (IsIdentStart(c)) {
        v.kind = FormValue::Kind::Identifier;
        v.text = Identifier("a value");
    } else {
        Fail("expected a value" + Found());
    }
    return v;
}

// Value calls this with the cursor on a minus sign or a digit, so the first read is within the
// line.
std::int32_t LineReader::Integer() {
    const bool negative = s_[pos_] == '-';
    if (negative) {
        ++pos_;
    }
    if (pos_ >= s_.size() || !IsDigit(s_[pos_])) {
        Fail("expected digits" + Found());
    }
    std::int64_t n = 0;
    while (pos_ < s_.size() && IsDigit(s_[pos_])) {
        n = n * 10 + (s_[pos_] - '0');
        // The limit is one above the largest positive value, so that -2147483648 can be read: its
        // digits are gathered before the sign is applied. Testing after each digit also keeps a
        // very long number from overflowing the 64-bit sum.
        if (n > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) {
            Fail("the number is out of range");
        }
        ++pos_;
    }
    if (negative) {
        n = -n;
    }
    // Catches 2147483648 without a minus, which the looser test in the loop lets through.
    if (n > std::numeric_limits<std::int32_t>::max()) {
        Fail("the number is out of range");
    }
    // Without this, 12px would be read as 12 and the fault reported later as stray text.
    if (pos_ < s_.size() && IsIdentChar(s_[pos_])) {
        Fail("unexpected " + Shown(s_[pos_]) + " in a number");
    }
    return static_cast<std::int32_t>(n);
}

// Returns the bytes as the escapes spell them, without decoding the code page; the form loader
// does that.
std::string LineReader::String() {
    ++pos_;  // opening quote
    std::string out;
    while (true) {
        if (pos_ >= s_.size()) {
            Fail("the string is not closed");
        }
        const char c = s_[pos_++];
        if (c == '"') {
            return out;
        }
        const auto b = static_cast<unsigned char>(c);
        // Control characters are refused too, so a tab inside a string must be written as \x09.
        if (b < 0x20 || b >= 0x7F) {
            Fail(Shown(c) + " in a string: write bytes outside printable ASCII as \\xHH");
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos_ >= s_.size()) {
            Fail("the string is not closed");
        }
        const char e = s_[pos_++];
        if (e == '\\' || e == '"') {
            out += e;
        } else if (e == 'x') {
            // Each position is tested before it is read, so an escape cut off by the end of the
            // line gives -1 and not a read past it. For \xE2 the digits are 14 and 2, and 14 * 16
            // + 2 = 226.
            const int hi = pos_ < s_.size() ? HexDigit(s_[pos_]) : -1;
            const int lo = pos_ + 1 < s_.size() ? HexDigit(s_[pos_ + 1]) : -1;
            if (hi < 0 || lo < 0) {
                Fail("\\x must be followed by two hex digits");
            }
            pos_ += 2;
            out += static_cast<char>(hi * 16 + lo);
        } else {
            Fail("unknown escape \\" + std::string(1, e) + " in a string");
        }
    }
}

}  // namespace

// Both the line reader here and the property checks of the form loader report through this
// function, so their messages look alike.
void FailAtLine(std::string_view resourceName, int line, const std::string& what) {
    throw Exception(std::string(resourceName) + ", line " + std::to_string(line) + ": " + what);
}

// Goes through three states: before the object line, inside the object, and after its end. Each
// line gets its own LineReader, so no value can run on to the next line.
FormDescription ReadFormDescription(std::string_view resourceName, std::string_view text) {
    FormDescription d;
    bool inObject = false;
    bool ended = false;
    std::set<std::string> seen;
    int number = 0;
    std::size_t start = 0;
    // The test is <= so that empty text still counts as one line. When no newline is left, start
    // becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string_view::npos) {
            stop = text.size();
        }
        std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        ++number;
        // Accepts lines that end in CR LF.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        LineReader r(resourceName, line, number);
        // A # starts a comment only as the first character after any blanks. Following a value it
        // is stray text and fails in ExpectEnd. Blank and comment lines are still allowed after
        // the end.
        if (r.AtEnd() || r.Peek('#')) {
            continue;
        }
        if (ended) {
            r.Fail("text after 'end': a description holds one object");
        }
        const std::string word = r.Identifier(inObject ? "a property name or 'end'" : "'object'");
        if (!inObject) {
            if (word != "object") {
                r.Fail("expected 'object', found '" + word + "'");
            }
            d.objectName = r.Identifier("the object's name");
            r.Expect(':', "':' between the object's name and its class");
            d.className = r.Identifier("the object's class");
            r.ExpectEnd();
            d.line = number;
            inObject = true;
            continue;
        }
        // Tested before properties are read, so no property can have a name that begins with the
        // word end on its own.
        if (word == "end") {
            r.ExpectEnd();
            ended = true;
            continue;
        }
        if (word == "object") {
            r.Fail("child objects are not supported");
        }
        FormProperty p;
        p.name = word;
        p.line = number;
        // Joins the parts into one name without blanks, so "Font . Height" and "Font.Height" are
        // the same property, also for the duplicate test below.
        while (r.Peek('.')) {
            r.Expect('.', "'.'");
            p.name += '.';
            p.name += r.Identifier("a property name after '.'");
        }
        r.Expect('=', "'=' after the property name");
        p.value = r.Value();
        r.ExpectEnd();
        // insert reports false in second when the name is already there. The form loader relies on
        // this, as it would otherwise let a later value replace an earlier one.
        if (!seen.insert(p.name).second) {
            r.Fail("property " + p.name + " is given twice");
        }
        d.properties.push_back(std::move(p));
    }
    if (!inObject) {
        FailAtLine(resourceName, number, "no object is described");
    }
    if (!ended) {
        FailAtLine(resourceName, number, "the object has no 'end'");
    }
    return d;
}
