// Why a file could not be written whole or not at all: the facts, carried up from the step
// that failed to where the error is reported, which makes the user's message of them.
#pragma once

#include <string>

// The step of writing a file that failed.
enum class WholeFileStep {
    kFind,     // following the path, and its links, to the file it names
    kOpen,     // opening the file to replace, or what is written in place
    kCreate,   // creating the temporary file in the file's folder
    kWrite,    // writing the bytes and flushing them to disk, the old file's mode given
    kReplace,  // putting the temporary file under the name
};

// What was wrong, where it was not simply the system's refusal of the step.
enum class WholeFileProblem {
    kRefused,        // the system refused the step, for the reason code says
    kFolderRefused,  // the folder refused the step (code): no file may be made or moved in it
    kNameTaken,      // something else took the name meanwhile (code), and is kept
    kSocket,         // the name is a socket, which cannot be opened by its name
    kNoNameHere,     // a descriptor's file has no name in this folder tree to replace it under
    kNotUtf8,        // the name is not UTF-8 (Windows, whose names are UTF-16)
    kLoneSurrogate,  // the name holds a lone surrogate, which is not Unicode text (Windows)
};

struct WholeFileError {
    WholeFileError(WholeFileStep failed, int systemCode,
                   WholeFileProblem what = WholeFileProblem::kRefused)
        : step(failed), problem(what), code(systemCode) {}

    std::string path;  // as it was given: set where the writing was asked for
    WholeFileStep step;
    WholeFileProblem problem;
    int code;            // errno, or on Windows the system's error code; 0 for none
    std::string folder;  // with kFolderRefused or leftOver: the folder, as reached from path
    // With kNameTaken: the temporary name in folder under which a file of someone else's is
    // left, one that held the name before and could neither be put back nor be deleted.
    std::string leftOver;
};

// The system's own words for code, an errno or on Windows an error code.
std::string SystemReason(int code);
