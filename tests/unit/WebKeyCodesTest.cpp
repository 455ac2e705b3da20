// The page's key table against the window's: a KeyboardEvent.code names the USB HID usage of
// its key (as the UI Events code tables list them), and both must give the same virtual key.
// The keys the page keeps from the browser against what the real main form does with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/CommandKeys.h"
#include "platform/sdl/KeyMap.h"
#include "platform/web/KeyCodes.h"
#include "tests/unit/ProgramFixture.h"

namespace {

std::map<std::string, int> HidUsages() {
    std::map<std::string, int> usages = {
        {"Digit0", 0x27},
        {"Enter", 0x28},
        {"Escape", 0x29},
        {"Backspace", 0x2A},
        {"Tab", 0x2B},
        {"Space", 0x2C},
        {"Minus", 0x2D},
        {"Equal", 0x2E},
        {"BracketLeft", 0x2F},
        {"BracketRight", 0x30},
        {"Backslash", 0x31},
        {"Semicolon", 0x33},
        {"Quote", 0x34},
        {"Backquote", 0x35},
        {"Comma", 0x36},
        {"Period", 0x37},
        {"Slash", 0x38},
        {"CapsLock", 0x39},
        {"PrintScreen", 0x46},
        {"ScrollLock", 0x47},
        {"Pause", 0x48},
        {"Insert", 0x49},
        {"Home", 0x4A},
        {"PageUp", 0x4B},
        {"Delete", 0x4C},
        {"End", 0x4D},
        {"PageDown", 0x4E},
        {"ArrowRight", 0x4F},
        {"ArrowLeft", 0x50},
        {"ArrowDown", 0x51},
        {"ArrowUp", 0x52},
        {"NumLock", 0x53},
        {"NumpadDivide", 0x54},
        {"NumpadMultiply", 0x55},
        {"NumpadSubtract", 0x56},
        {"NumpadAdd", 0x57},
        {"NumpadEnter", 0x58},
        {"Numpad0", 0x62},
        {"NumpadDecimal", 0x63},
        {"IntlBackslash", 0x64},
        {"ContextMenu", 0x65},
        {"ControlLeft", 0xE0},
        {"ShiftLeft", 0xE1},
        {"AltLeft", 0xE2},
        {"MetaLeft", 0xE3},
        {"ControlRight", 0xE4},
        {"ShiftRight", 0xE5},
        {"AltRight", 0xE6},
        {"MetaRight", 0xE7},
    };
    for (int i = 0; i < 26; ++i) {
        usages[std::string("Key") + static_cast<char>('A' + i)] = 0x04 + i;
    }
    for (int i = 1; i <= 9; ++i) {
        usages["Digit" + std::to_string(i)] = 0x1D + i;
        usages["Numpad" + std::to_string(i)] = 0x58 + i;
    }
    for (int i = 1; i <= 12; ++i) {
        usages[std::string("F").append(std::to_string(i))] = 0x39 + i;
        usages[std::string("F").append(std::to_string(12 + i))] = 0x67 + i;
    }
    return usages;
}

TEST(WebKeyCodes, EachCodeGivesTheWindowsKeyOfItsPhysicalKey) {
    const auto usages = HidUsages();
    for (const WebKeyCode& k : WebKeyCodes()) {
        const std::string code(k.code);
        if (code == "NumpadClear") {  // the keypad's Clear has a usage of its own, 0xD8
            EXPECT_EQ(k.key, VK_CLEAR);
            continue;
        }
        const auto usage = usages.find(code);
        ASSERT_NE(usage, usages.end()) << code << " is not a key of a keyboard";
        EXPECT_EQ(k.key, VirtualKeyOfScancode(usage->second)) << code;
        EXPECT_EQ(VirtualKeyOfCode(code), k.key) << code;
    }
    for (const auto& [code, usage] : usages) {
        EXPECT_NE(VirtualKeyOfCode(code), 0) << code << " is missing";
    }
}

TEST(WebKeyCodes, UnknownCodesAndOtherNamesGiveNoKey) {
    for (const char* code : {"", "Unidentified", "KeyÄ", "keya", "F25", "Enter "}) {
        EXPECT_EQ(VirtualKeyOfCode(code), 0) << code;
    }
}

// Every code 0..255 pressed on the program's main form, offscreen, from its start each time:
// most draw the axes alone, and the keys that act are those whose picture differs from theirs
// or that close the form. The page keeps exactly those from the browser and has a button for
// each (the buttons are the published command keys, each under the code of its own key).
using KeptKeys = ProgramFixture;

TEST_F(KeptKeys, AreExactlyTheKeysThatDrawTheFigureOrCloseTheForm) {
    struct Group {
        PixelBuffer picture;
        std::vector<WORD> keys;
    };
    std::vector<Group> groups;
    std::set<WORD> closing;
    for (int code = 0; code <= 255; ++code) {
        const auto key = static_cast<WORD>(code);
        *Tetra = Tetraedr(100, 100, 100);
        Form1->Show();  // opens it again after a key that closed it
        Press(key);
        if (Form1->Closed()) {
            closing.insert(key);
        }
        const PixelBuffer& shown = Form1->Canvas->Pixels();
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&shown](const Group& g) { return g.picture == shown; });
        if (group == groups.end()) {
            groups.push_back({shown, {}});
            group = groups.end() - 1;
        }
        group->keys.push_back(key);
    }
    const auto axesAlone = std::max_element(
        groups.begin(), groups.end(),
        [](const Group& a, const Group& b) { return a.keys.size() < b.keys.size(); });
    ASSERT_GT(axesAlone->keys.size(), 200u) << "most keys draw the same picture";
    std::set<WORD> acting = closing;
    for (auto g = groups.begin(); g != groups.end(); ++g) {
        if (g != axesAlone) {
            acting.insert(g->keys.begin(), g->keys.end());
        }
    }
    ASSERT_FALSE(closing.empty()) << "a key closes the form";
    ASSERT_GE(groups.size(), 2u) << "a key draws the figure";

    std::set<WORD> kept;
    for (int code = 0; code <= 255; ++code) {
        if (KeptFromBrowser(static_cast<WORD>(code))) {
            kept.insert(static_cast<WORD>(code));
        }
    }
    EXPECT_EQ(kept, acting);
    std::set<WORD> buttons;
    for (const TCommandKey& c : CommandKeys()) {
        buttons.insert(c.key);
        EXPECT_EQ(VirtualKeyOfCode(CodeOfVirtualKey(c.key)), c.key) << c.name;
        EXPECT_NE(std::string(c.russian), "") << c.name;
        EXPECT_NE(std::string(c.english), "") << c.name;
    }
    EXPECT_EQ(buttons, acting);
}

}  // namespace
