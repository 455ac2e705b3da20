// A request the operating system refused, with its own reason as the message.
#pragma once

#include <stdexcept>

struct OsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
