// POSIX: the arguments are bytes already, UTF-8 on any system this runs on, and standard
// output never translates line ends.
#include "platform/os/CommandLine.h"

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

void SetBinaryStandardOutput() {}
