// What the tests that run commands through the shell share: quoting a word for sh, and reading
// back the whole file a command wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The word in single quotes, each ' inside written as '\'': sh reads it back unchanged.
inline std::string ShellQuoted(const std::string& s) {
    std::string q = "'";
    for (const char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// The file's bytes; empty if it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
    const std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
