// The one rule for text that reaches a terminal: what passes as it is, what is escaped, and
// where quoted text is cut. Expected forms are worked out by hand from UTF-8's definition.
#include <gtest/gtest.h>

#include <string>

#include "platform/TerminalText.h"

namespace {

// Bytes are escaped one at a time, as \x and two lowercase hex digits, so a refused sequence of
// three bytes gives three escapes. Well-formed UTF-8 is not enough to pass: U+009B is valid as C2
// 9B, yet both its bytes are escaped, while C2 A0 just after it stays.
TEST(TerminalText, EscapesEveryByteATerminalMightObey) {
    struct Case {
        const char* what;
        // A std::string and not a char pointer, so that a case can hold a NUL; such a case must
        // give its length, or the text would end at the NUL.
        std::string text;
        std::string escaped;
    };
    // A hex escape in a literal takes every hex digit after it, so \x9b followed by 31m has to be
    // split into two literals.
    const Case cases[] = {
        {"plain ASCII", "a.png b~", "a.png b~"},
        {"ESC and its sequence", "\x1b[31mred", "\\x1b[31mred"},
        {"BEL, CR, LF, TAB, NUL", std::string("\x07\r\n\t\0", 5), "\\x07\\x0d\\x0a\\x09\\x00"},
        {"DEL", "a\x7f", "a\\x7f"},
        {"a backslash, doubled so the form reads back one way", "a\\x1b", "a\\\\x1b"},
        {"Cyrillic as it is", "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0",
         "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0"},
        {"three and four bytes as they are", "\xe2\x82\xac \xf0\x9f\x98\x80",
         "\xe2\x82\xac \xf0\x9f\x98\x80"},
        {"a raw C1 CSI",
         "\x9b"
         "31m",
         "\\x9b31m"},
        {"a C1 control as UTF-8 (U+009B)", "\xc2\x9b", "\\xc2\\x9b"},
        {"U+00A0, the first after the C1 controls", "\xc2\xa0", "\xc2\xa0"},
        {"bytes that never start UTF-8", "\xff\xfe\xc0\xc1", "\\xff\\xfe\\xc0\\xc1"},
        {"an overlong slash (C0 AF)", "\xc0\xaf", "\\xc0\\xaf"},
        {"an overlong three-byte form of U+007F", "\xe0\x81\xbf", "\\xe0\\x81\\xbf"},
        {"an overlong four-byte form of U+FFFF", "\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},
        {"a surrogate (U+D800)", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a sequence cut by the end", "a\xd0", "a\\xd0"},
        {"a lead byte before ASCII", "\xe2\x82x", "\\xe2\\x82x"},
        {"a lone continuation byte", "\x80", "\\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeForTerminal(c.text), c.escaped) << c.what;
        // This holds only while each text is at most 80 bytes; a longer case would be cut here.
        EXPECT_EQ(QuoteForTerminal(c.text), "'" + c.escaped + "'") << c.what;
    }
}

TEST(TerminalText, QuotedTextIsCutPastEightyBytesWithItsLength) {
    const std::string eighty(80, 'k');
    EXPECT_EQ(QuoteForTerminal(eighty), "'" + eighty + "'");
    // The closing quote comes before the dots, and the number is the length of the whole text, not
    // of the part left out.
    EXPECT_EQ(QuoteForTerminal(eighty + "k"), "'" + eighty + "'... (81 bytes)");
    // A two-byte letter at bytes 80-81 does not fit whole, and goes with the rest.
    const std::string letter = "\xd0\x96";
    EXPECT_EQ(QuoteForTerminal(std::string(79, 'k') + letter),
              "'" + std::string(79, 'k') + "'... (81 bytes)");
    // 78 + 2 = 80 bytes, exactly the limit, so the letter stays and no length is added.
    EXPECT_EQ(QuoteForTerminal(std::string(78, 'k') + letter),
              "'" + std::string(78, 'k') + letter + "'");
    // An escaped byte counts as the one byte it stands for.
    EXPECT_EQ(QuoteForTerminal(std::string(79, 'k') + "\x1b" + "tail"),
              "'" + std::string(79, 'k') + "\\x1b'... (84 bytes)");
    EXPECT_EQ(EscapeForTerminal(std::string(100, 'k')), std::string(100, 'k')) << "never cut";
}

TEST(TerminalText, PrintableAtGivesTheLengthOfACharacterShownAsItIs) {
    // The characters start at bytes 0, 1, 3, 6, 10 and 11, with lengths 1, 2, 3, 4, 1 and 1.
    const std::string text = "a\xd0\x96\xe2\x82\xac\xf0\x9f\x98\x80\x1b\\";
    EXPECT_EQ(PrintableAt(text, 0), 1u);
    EXPECT_EQ(PrintableAt(text, 1), 2u);
    EXPECT_EQ(PrintableAt(text, 2), 0u) << "inside a character";
    EXPECT_EQ(PrintableAt(text, 3), 3u);
    EXPECT_EQ(PrintableAt(text, 6), 4u);
    EXPECT_EQ(PrintableAt(text, 10), 0u) << "ESC";
    EXPECT_EQ(PrintableAt(text, 11), 1u) << "a backslash is printable; escaping doubles it";
}

}  // namespace
