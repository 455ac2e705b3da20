// How SIGINT and SIGTERM end the window program, at every moment: by the signal's own action
// before the window is shown, even inside a display server that never answers; with exit code 0
// at once while it is shown, as closing it would, even blocked on a stopped server or an error
// box. An error box's process never outlives the program.
#pragma once

// Before SDL starts: SDL's handlers only queue a quit event, which nothing blocked ever reads.
void KeepSignalsFromSdl();
// From a shown window on, the signals end the program with 0; before and after, their own
// action. A signal the program was started with ignored stays ignored.
void EndOnSignalWhileShown(bool shown);

// While one lives, a process forked by SDL (its error box) is killed when the program ends.
class ChildrenEndWithTheProgram {
  public:
    ChildrenEndWithTheProgram();
    ~ChildrenEndWithTheProgram();
    ChildrenEndWithTheProgram(const ChildrenEndWithTheProgram&) = delete;
    ChildrenEndWithTheProgram& operator=(const ChildrenEndWithTheProgram&) = delete;
};
