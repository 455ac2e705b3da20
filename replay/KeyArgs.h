// The command line of tetra-replay: options, and the keys to replay, by name or code.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/SysTypes.h"
#include "replay/Framing.h"

// A command line the tool cannot run: exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct KeyStep {
    WORD code = 0;
    TShiftState shift;
    long count = 1;
    std::string name;  // "F1", "Shift+Enter", "Key 186"
};

struct ReplayOptions {
    std::string png;  // empty: none; "-": standard output
    std::string svg;
    std::string gif;
    std::string csv;  // the step table in other forms
    std::string markdown;
    std::string latex;
    FramingOptions framing;
    std::optional<int> delay;  // milliseconds between the GIF's frames
    bool json = false;
    bool help = false;
    bool version = false;
    std::vector<KeyStep> keys;
};

// Throws UsageError naming what is wrong.
KeyStep ParseKey(const std::string& text);
ReplayOptions ParseArguments(const std::vector<std::string>& args);

// The name a key is shown by, without shift prefixes.
std::string KeyName(WORD code);
