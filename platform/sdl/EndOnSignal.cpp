// SIGINT and SIGTERM end the window program within a moment whatever it waits on; a shown
// window has nothing to save, and the display server frees what the program held.
#include "platform/sdl/EndOnSignal.h"

#include <SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr int kCount = sizeof kSignals / sizeof kSignals[0];

struct sigaction before[kCount];
bool replaced[kCount] = {};

void EndShown(int /*signal*/) {
    _exit(0);
}

volatile bool childrenEnd = false;
pid_t parent = 0;

void InChild() {
    if (childrenEnd) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended before the line above.
        if (getppid() != parent) {
            _exit(0);
        }
    }
}

}  // namespace

void KeepSignalsFromSdl() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void EndOnSignalWhileShown(bool shown) {
    for (int i = 0; i < kCount; ++i) {
        if (shown && !replaced[i]) {
            struct sigaction end {};
            end.sa_handler = EndShown;
            sigemptyset(&end.sa_mask);
            if (sigaction(kSignals[i], nullptr, &before[i]) == 0 &&
                (before[i].sa_flags & SA_SIGINFO) == 0 && before[i].sa_handler == SIG_DFL) {
                replaced[i] = sigaction(kSignals[i], &end, nullptr) == 0;
            }
        } else if (!shown && replaced[i]) {
            sigaction(kSignals[i], &before[i], nullptr);
            replaced[i] = false;
        }
    }
}

ChildrenEndWithTheProgram::ChildrenEndWithTheProgram() {
    static const bool registered = pthread_atfork(nullptr, nullptr, InChild) == 0;
    (void)registered;
    parent = getpid();
    childrenEnd = true;
}

ChildrenEndWithTheProgram::~ChildrenEndWithTheProgram() {
    childrenEnd = false;
}
