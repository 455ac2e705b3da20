// What a command-line tool needs from the system at start-up: its arguments in UTF-8 and a
// standard output that writes bytes as given.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name, in UTF-8 whatever the system's code page.
std::vector<std::string> CommandLineArguments(int argc, char** argv);
// Standard output writes "\n" as one byte, on every system.
void SetBinaryStandardOutput();
