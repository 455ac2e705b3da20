// The platform's exception classes: every failure of the platform layer is an Exception; a
// FatalException is one the message loop cannot go on from.
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
  public:
    explicit Exception(std::string message) : Message(std::move(message)) {}

    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

// A fault of the window itself (its drawing surface or buffer lost, its events gone): the
// message loop ends, and the program with it, instead of showing it and going on.
class FatalException : public Exception {
  public:
    using Exception::Exception;
};
