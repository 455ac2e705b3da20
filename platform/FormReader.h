// Reads a form description: one object with its properties, in a small line-based text format.
//
//   # comment
//   object Form1: TForm1
//     Left = 192                  integer
//     Caption = "Esc \xE2\xFB"    string; bytes above 0x7F as \xHH, also \\ and \"
//     Color = clBtnFace           identifier
//     Font.Style = [fsBold]       set of identifiers
//   end
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FormValue {
    enum class Kind { Integer, Identifier, String, Set };
    Kind kind = Kind::Integer;
    std::int32_t integer = 0;
    std::string text;  // identifier, or the string's raw bytes
    std::vector<std::string> items;
};

struct FormProperty {
    std::string name;  // may be dotted: Font.Height
    FormValue value;
    int line = 0;
};

struct FormDescription {
    std::string objectName;
    std::string className;
    int line = 0;  // of the object line
    std::vector<FormProperty> properties;
};

// Throws Exception with "<resource>, line N: <what is wrong>".
[[noreturn]] void FailAtLine(std::string_view resourceName, int line, const std::string& what);

// Throws Exception with "<resource>, line N: <what is wrong>".
FormDescription ReadFormDescription(std::string_view resourceName, std::string_view text);
