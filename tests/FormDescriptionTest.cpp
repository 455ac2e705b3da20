// The main form's stored description, and how faults in a description are reported.
#include <gtest/gtest.h>

#include "app/TFORM1.res.h"
#include "app/Unit1.h"
#include "platform/Cp1251.h"
#include "platform/FormLoader.h"
#include "platform/FormReader.h"
#include "platform/Icon.h"
#include "platform/Resources.h"
#include "tests/ProgramFixture.h"

namespace {

// Follows a form from its text to the live object. ReadFormDescription parses the text into names
// and an ordered property list, CheckFormDescription resolves that list against the form class
// into FormSettings, and ShowMainForm yields the form carrying the stored values. The stored
// resource is examined both as parsed properties and through the built form, while the fault table
// runs parsing and checking inside one try block, so it does not matter which of them throws. Code
// page decoding and icon reading are tested on their own.
const char* const kCaption =
    "Лабораторная работа №3 : Enter - начало, F1 - поворот, F2 - отражение, Esc - выход ";

// The length comes from sizeof, which is right only while kTFORM1Resource is an array whose size
// is visible here; for a pointer it would give the pointer's size.
std::string_view Stored() {
    return {reinterpret_cast<const char*>(kTFORM1Resource), sizeof kTFORM1Resource};
}

TEST(MainFormDescription, HoldsExactlyTheFormsProperties) {
    const FormDescription d = ReadFormDescription("TFORM1", Stored());
    EXPECT_EQ(d.objectName, "Form1");
    EXPECT_EQ(d.className, "TForm1");
    std::vector<std::string> names;
    for (const FormProperty& p : d.properties) {
        names.push_back(p.name);
        if (p.name == "Caption") {
            // The parsed value is still in Windows-1251, one byte per character, so 83 is also the
            // character count, with the trailing space included. In UTF-8 each Cyrillic letter
            // would take two bytes.
            EXPECT_EQ(p.value.text.size(), 83u) << "Windows-1251 bytes";
        }
    }
    const std::vector<std::string> expected = {
        "Left",         "Top",           "Width",       "Height",    "Caption",    "Color",
        "Font.Charset", "Font.Color",    "Font.Height", "Font.Name", "Font.Style", "OldCreateOrder",
        "OnKeyDown",    "PixelsPerInch", "TextHeight"};
    // Comparing vectors pins the order as well as the names, so a missing, extra, repeated or
    // moved property fails.
    EXPECT_EQ(names, expected);
}

using MainForm = ProgramFixture;

TEST_F(MainForm, IsBuiltFromItsDescription) {
    TForm1* form = ShowMainForm();
    EXPECT_EQ(Application->MainForm, form);
    EXPECT_EQ(form->Left, 192);
    EXPECT_EQ(form->Top, 121);
    EXPECT_EQ(form->Width, 739);
    EXPECT_EQ(form->Height, 480);
    EXPECT_EQ(form->Caption, kCaption);
    EXPECT_EQ(form->Color, clBtnFace);
    // clBtnFace names a system colour, so it is resolved to RGB here to pin the shade that really
    // reaches the canvas.
    EXPECT_EQ(ColorToRGB(form->Color), RGB(240, 240, 240));
    EXPECT_EQ(form->Canvas->Font.Charset, DEFAULT_CHARSET);
    EXPECT_EQ(form->Canvas->Font.Color, clWindowText);
    // By the Windows convention a negative height measures the characters themselves, and a
    // positive one the whole text cell.
    EXPECT_EQ(form->Canvas->Font.Height, -13);
    EXPECT_EQ(form->Canvas->Font.Name, "MS Sans Serif");
    EXPECT_EQ(form->Canvas->Font.Style, 0);
    EXPECT_FALSE(form->OldCreateOrder);
    EXPECT_EQ(form->PixelsPerInch, 120);
    EXPECT_EQ(form->TextHeight, 16);
    EXPECT_TRUE(static_cast<bool>(form->OnKeyDown));
    // The client area equals the outer size: the offscreen window takes nothing off for a frame.
    EXPECT_EQ(form->ClientWidth(), 739);
    EXPECT_EQ(form->ClientHeight(), 480);
    ASSERT_NE(form->Icon, nullptr);
    EXPECT_EQ(form->Icon->width, 32);
}

TEST(Cp1251, DecodesTheWholeCodePage) {
    // The literal is split after \xB9 because a hex escape takes every hex digit that follows, and
    // the 3 would become part of it.
    EXPECT_EQ(Cp1251ToUtf8("\xCB\xE0\xE1 \xB9"
                           "3 \xA8\xB8\xC0\xFF"),
              "Лаб №3 ЁёАя");
    EXPECT_EQ(Cp1251ToUtf8("\x80\x88\x96\xA0"), "Ђ€–\u00A0");
    // One unassigned byte rejects the whole string; the decodable "ok" before it is not returned.
    EXPECT_FALSE(Cp1251ToUtf8("ok\x98").has_value()) << "0x98 is unassigned";
}

// The message is compared whole, so a change of wording or of line number fails the case; what
// only labels the failure.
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
            CheckFormDescription(*TForm1::ClassType(), "TFORM1",
                                 ReadFormDescription("TFORM1", c.text));
            // Reached only if both steps accepted the text. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.message) << c.what;
        }
    }
}

TEST(FormDescription, AcceptsCommentsBlankLinesAndCrLf) {
    // Mixes CRLF endings, blank lines, comments outside and inside the object, and text after
    // "end" that is only a blank line, which is allowed.
    const std::string text =
        "# a form\r\n\r\nobject F: TForm1\r\n  Font.Style = [fsBold, fsItalic]\r\n"
        "  Left = -5\r\n  # inside\r\n  Caption = \"a\\\"b\\\\c\\xE0\"\r\nend\r\n\r\n";
    const FormSettings s =
        CheckFormDescription(*TForm1::ClassType(), "T", ReadFormDescription("T", text));
    // A set is held as a bit mask, one bit for each member's ordinal.
    EXPECT_EQ(s.Font.Style, (1 << fsBold) | (1 << fsItalic));
    EXPECT_EQ(s.Left, -5);
    // The last letter is the Cyrillic one decoded from \xE0, not the Latin letter that starts the
    // string.
    EXPECT_EQ(s.Caption, "a\"b\\cа");
}

TEST(Icon, MainIconIsAReadableImage) {
    const auto bytes = FindResource("MAINICON");
    ASSERT_TRUE(bytes.has_value());
    const PixelBuffer icon = ReadIcon(*bytes);
    EXPECT_EQ(icon.width, 32);
    EXPECT_EQ(icon.height, 32);
    // The top byte of a pixel is its alpha: 0 is transparent, 0xFF opaque.
    EXPECT_EQ(icon.At(0, 0) >> 24, 0u) << "transparent corner";
    EXPECT_EQ(icon.At(16, 16) >> 24, 0xFFu);
    const std::string bad = "2 1 1\n# FF000000\n#x\n";
    // A malformed icon comes back as an image of width 0 and not as an exception, so a caller has
    // to look at the width.
    EXPECT_EQ(ReadIcon({reinterpret_cast<const unsigned char*>(bad.data()), bad.size()}).width, 0);
}

}  // namespace
