// Start-up's allocations through operator new end the program with the message in place of an
// uncaught std::bad_alloc (or, with no memory left to throw one, std::terminate). C allocations
// inside SDL and Xlib fail in their own ways (no video device, a lost connection, SDL's "Out of
// memory"), so those failures ask whether memory is short before they blame anything else.
#include "platform/sdl/StartupMemory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/Application.h"

namespace {

// More than what the window's start takes beyond any point where it can fail (about 4 MB),
// far less than what any system without a limit has free.
constexpr std::size_t kHeadroom = std::size_t{8} << 20;

bool ended = false;

// Formats into the caller's buffer: the message is written with no memory to spare.
std::size_t Format(char* out, std::size_t size) {
    rlimit limit{};
    int n = 0;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        n = std::snprintf(out, size,
                          "not enough memory to start the program (the address space is "
                          "limited to %llu kB, see ulimit -v)",
                          static_cast<unsigned long long>(limit.rlim_cur / 1024));
    } else {
        n = std::snprintf(out, size, "not enough memory to start the program");
    }
    return n < 0 ? 0 : std::min(static_cast<std::size_t>(n), size - 1);
}

[[noreturn]] void EndForWantOfMemory() {
    char message[200];
    Format(message, sizeof message);
    char line[256];
    const int n = std::snprintf(line, sizeof line, "%s: %s\n", kDefaultTitle, message);
    if (n > 0) {
        (void)!write(STDERR_FILENO, line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
    }
    _exit(1);
}

}  // namespace

void BeginStartUp() {
    std::set_new_handler(EndForWantOfMemory);
}

void EndStartUp() {
    if (!ended) {
        ended = true;
        std::set_new_handler(nullptr);
    }
}

bool StartUpEnded() {
    return ended;
}

bool MemoryIsShort() {
    void* const probe =
        mmap(nullptr, kHeadroom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) {
        return true;
    }
    munmap(probe, kHeadroom);
    return false;
}

std::string NoMemoryMessage() {
    char message[200];
    return {message, Format(message, sizeof message)};
}
