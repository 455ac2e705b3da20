// The main form's stored description, and how faults in a description are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "app/TFORM1.res.h"
#include "app/Unit1.h"
#include "platform/Cp1251.h"
#include "platform/FormLoader.h"
#include "platform/FormReader.h"
#include "platform/Icon.h"
#include "platform/Resources.h"
#include "tests/unit/ProgramFixture.h"

namespace {

// The length comes from sizeof, so the text needs no terminating zero, and the view points into
// the resource array without copying it.
std::string_view Stored() {
    return {reinterpret_cast<const char*>(kTFORM1Resource), sizeof kTFORM1Resource};
}

// The caption as its readers see it: the comment line beside the bytes, # Caption: "...".
std::string ReadableCaption() {
    // The match results keep iterators into this string, so it must be a named local that lives as
    // long as m; regex_search does not accept a temporary here.
    const std::string text(Stored());
    std::smatch m;
    // The first group lets the comment stand on the first line or after any line break. Group 2 is
    // the caption, up to a quote that directly precedes the line's end.
    const std::regex line("(^|\n)# Caption: \"([^\n]*)\"\n");
    // Without a match the placeholder text is returned, so the comparison with the caption fails
    // with a message that tells why.
    return std::regex_search(text, m, line) ? m[2].str() : std::string("(no caption comment)");
}

TEST(MainFormDescription, ItsReadableCaptionIsItsWindows1251Bytes) {
    const FormDescription d = ReadFormDescription("TFORM1", Stored());
    const auto caption = std::find_if(d.properties.begin(), d.properties.end(),
                                      [](const FormProperty& p) { return p.name == "Caption"; });
    // Stops the test here, because the next check dereferences the iterator.
    ASSERT_NE(caption, d.properties.end());
    // The decoder returns an optional: a caption with an unassigned byte gives an empty one, which
    // equals no string, so the check fails rather than throws.
    EXPECT_EQ(Cp1251ToUtf8(caption->value.text), ReadableCaption());
}

using MainForm = ProgramFixture;

// Every setting of the description reaches the form.
TEST_F(MainForm, IsBuiltFromItsDescription) {
    // The expected values are read from the stored description, not repeated here, so moving or
    // resizing the form needs no edit in this test.
    const FormSettings s = CheckFormDescription(*TForm1::ClassType(), "TFORM1",
                                                ReadFormDescription("TFORM1", Stored()));
    TForm1* form = ShowMainForm();
    EXPECT_EQ(Application->MainForm, form);
    EXPECT_EQ(form->Left, s.Left);
    EXPECT_EQ(form->Top, s.Top);
    EXPECT_EQ(form->Width, s.Width);
    EXPECT_EQ(form->Height, s.Height);
    EXPECT_EQ(form->Caption, s.Caption);
    EXPECT_EQ(form->Color, s.Color);
    EXPECT_EQ(form->Canvas->Font.Charset, s.Font.Charset);
    EXPECT_EQ(form->Canvas->Font.Color, s.Font.Color);
    EXPECT_EQ(form->Canvas->Font.Height, s.Font.Height);
    EXPECT_EQ(form->Canvas->Font.Name, s.Font.Name);
    EXPECT_EQ(form->Canvas->Font.Style, s.Font.Style);
    EXPECT_EQ(form->OldCreateOrder, s.OldCreateOrder);
    EXPECT_EQ(form->PixelsPerInch, s.PixelsPerInch);
    EXPECT_EQ(form->TextHeight, s.TextHeight);
    // The description's values differ from the class's defaults, so the checks above see them.
    const TFormProperties defaults;
    EXPECT_NE(s.Width, defaults.Width);
    EXPECT_NE(s.PixelsPerInch, defaults.PixelsPerInch);
    EXPECT_NE(s.TextHeight, defaults.TextHeight);
    // The handler is only checked for being set, in the settings and then on the form; which
    // method it calls is left to the keyboard tests.
    ASSERT_NE(s.OnKeyDown, nullptr);
    EXPECT_TRUE(static_cast<bool>(form->OnKeyDown));
    // Offscreen there is no frame: the client area has the outer size.
    EXPECT_EQ(form->ClientWidth(), s.Width);
    EXPECT_EQ(form->ClientHeight(), s.Height);
    // No system colour scheme here (nor under the tests' wine prefix, whose button face is set
    // to the same): the button face of the platform the program comes from.
    EXPECT_EQ(ColorToRGB(form->Color), kDefaultButtonFace);
    // A fatal check, since the next line reads through the pointer.
    ASSERT_NE(form->Icon, nullptr);
    EXPECT_EQ(form->Icon->width, 32);
}

TEST(Cp1251, DecodesTheWholeCodePage) {
    // The literal is split after \xB9 because a hex escape takes in every hex digit that follows:
    // \xB93 would be a single value too large for a char.
    EXPECT_EQ(Cp1251ToUtf8("\xCB\xE0\xE1 \xB9"
                           "3 \xA8\xB8\xC0\xFF"),
              "Лаб №3 ЁёАя");
    // Bytes outside the Russian alphabet. 0xA0 becomes a no-break space, written as an escape
    // because it looks like a plain space in the source.
    EXPECT_EQ(Cp1251ToUtf8("\x80\x88\x96\xA0"), "Ђ€–\u00A0");
    // One unassigned byte empties the whole result, even though "ok" before it decodes.
    EXPECT_FALSE(Cp1251ToUtf8("ok\x98").has_value()) << "0x98 is unassigned";
}

// One faulty description: what labels a failure, text is the input, and message is the complete
// text the exception must carry.
struct BadCase {
    const char* what;
    std::string text;
    std::string message;
};

std::string Described(const std::string& body) {
    return "object Form1: TForm1\n" + body + "end\n";
}

TEST(FormDescription, FaultsNameTheLineAndTheProblem) {
    const BadCase cases[] = {
        {"empty", "", "TFORM1, line 1: no object is described"},
        {"no end", "object Form1: TForm1\n  Left = 1\n", "TFORM1, line 3: the object has no 'end'"},
        {"not an object", "thing Form1: TForm1\nend\n",
         "TFORM1, line 1: expected 'object', found 'thing'"},
        {"no colon", "object Form1 TForm1\nend\n",
         "TFORM1, line 1: expected ':' between the object's name and its class, found 'T'"},
        {"unknown class", "# c\nobject Form1: TForm2\nend\n",
         "TFORM1, line 2: unknown class TForm2 (expected TForm1)"},
        {"unknown property", Described("  Left = 1\n  Wide = 3\n"),
         "TFORM1, line 3: unknown property Wide"},
        {"unknown value", Described("  Color = clPink\n"),
         "TFORM1, line 2: unknown value clPink for property Color"},
        {"unknown method", Described("  OnKeyDown = FormKeyUp\n"),
         "TFORM1, line 2: unknown method FormKeyUp for OnKeyDown: TForm1 publishes no such method"},
        {"wrong kind", Described("  Width = \"wide\"\n"),
         "TFORM1, line 2: property Width needs an integer"},
        {"out of range", Described("  Width = 0\n"),
         "TFORM1, line 2: property Width is 0, outside 1..16384"},
        {"overflow", Described("  Left = 99999999999\n"),
         "TFORM1, line 2: the number is out of range"},
        {"twice", Described("  Top = 1\n  Top = 2\n"),
         "TFORM1, line 3: property Top is given twice"},
        {"open string", Described("  Caption = \"abc\n"),
         "TFORM1, line 2: the string is not closed"},
        {"bad escape", Described("  Caption = \"\\q\"\n"),
         "TFORM1, line 2: unknown escape \\q in a string"},
        {"short hex", Described("  Caption = \"\\xC\"\n"),
         "TFORM1, line 2: \\x must be followed by two hex digits"},
        {"raw byte", Described("  Caption = \"\xCB\"\n"),
         "TFORM1, line 2: byte 0xCB in a string: write bytes outside printable ASCII as \\xHH"},
        {"not cp1251", Described("  Caption = \"\\x98\"\n"),
         "TFORM1, line 2: property Caption holds a byte that is not Windows-1251 text"},
        {"bad set", Described("  Font.Style = [fsBold, fsWide]\n"),
         "TFORM1, line 2: unknown value fsWide for property Font.Style"},
        {"open set", Described("  Font.Style = [fsBold\n"),
         "TFORM1, line 2: expected ']' to close the set, found the end of the line"},
        {"child", Described("  object Button1: TButton\n"),
         "TFORM1, line 2: child objects are not supported"},
        {"after end", Described("") + "Left = 3\n",
         "TFORM1, line 3: text after 'end': a description holds one object"},
        {"trailing", Described("  Left = 3 4\n"), "TFORM1, line 2: unexpected '4' after the value"},
        {"no value", Described("  Left =\n"), "TFORM1, line 2: a value is missing"},
        {"no equals", Described("  Left 3\n"),
         "TFORM1, line 2: expected '=' after the property name, found '3'"},
        {"nul byte", Described(std::string("  Left = 1\0", 11) + "\n"),
         "TFORM1, line 2: unexpected byte 0x00 after the value"},
    };
    for (const BadCase& c : cases) {
        try {
            // Reading and checking share the try block, so a case passes whichever of the two
            // steps throws.
            CheckFormDescription(*TForm1::ClassType(), "TFORM1",
                                 ReadFormDescription("TFORM1", c.text));
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const Exception& e) {
            // The whole message is compared, including the name passed in and the line number. An
            // exception of another type is not caught here and would end the test before the later
            // cases.
            EXPECT_EQ(e.Message, c.message) << c.what;
        }
    }
}

TEST(FormDescription, AcceptsCommentsBlankLinesAndCrLf) {
    // After the C++ escapes, the caption line reads "a\"b\\c\xE0", so it covers an escaped quote,
    // an escaped backslash and a hex byte. Every line ends in CR LF, which must not be taken as
    // text after a value.
    const std::string text =
        "# a form\r\n\r\nobject F: TForm1\r\n  Font.Style = [fsBold, fsItalic]\r\n"
        "  Left = -5\r\n  # inside\r\n  Caption = \"a\\\"b\\\\c\\xE0\"\r\nend\r\n\r\n";
    const FormSettings s =
        CheckFormDescription(*TForm1::ClassType(), "T", ReadFormDescription("T", text));
    // A style set is a bit mask in which each style's enumerator is its bit number.
    EXPECT_EQ(s.Font.Style, (1 << fsBold) | (1 << fsItalic));
    EXPECT_EQ(s.Left, -5);
    // The last letter is the Cyrillic а, byte 0xE0 in Windows-1251, and not the Latin a at the
    // start: the settings hold the caption as UTF-8.
    EXPECT_EQ(s.Caption, "a\"b\\cа");
}

TEST(Icon, MainIconIsAReadableImage) {
    const auto bytes = FindResource("MAINICON");
    ASSERT_TRUE(bytes.has_value());
    const PixelBuffer icon = ReadIcon(*bytes);
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    // The top eight bits of a pixel are its alpha: 0 is fully transparent, 0xFF fully opaque.
    EXPECT_EQ(icon.At(0, 0) >> 24, 0u) << "transparent corner";
    EXPECT_EQ(icon.At(16, 16) >> 24, 0xFFu);
    const std::string bad = "2 1 1\n# FF000000\n#x\n";
    // A malformed picture is answered with width 0, not with an exception, so callers have to look
    // at the width. The text is a named string because ReadIcon is given only a pointer to its
    // bytes and their count.
    EXPECT_EQ(ReadIcon({reinterpret_cast<const unsigned char*>(bad.data()), bad.size()}).width, 0);
}

}  // namespace
