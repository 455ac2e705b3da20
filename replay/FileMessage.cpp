// One place for the messages of output files, alike on every system but for the system's own
// words for an error code.
#include "replay/FileMessage.h"

#include "platform/TerminalText.h"

namespace {

// What was wrong: the system's reason, and what it means here.
std::string Reason(const WholeFileError& e) {
    // Only some problems carry a system code worth showing; the others are told in fixed words and
    // leave e.code unused.
    switch (e.problem) {
        case WholeFileProblem::kRefused:
            break;
        case WholeFileProblem::kFolderRefused:
            // The step picks the verb: kCreate reads "to create a file in its folder", and every
            // other step reads "to replace".
            return SystemReason(e.code) +
                   (e.step == WholeFileStep::kCreate ? " to create" : " to replace") +
                   " a file in its folder " + QuoteForTerminal(e.folder);
        case WholeFileProblem::kNameTaken:
            // A left-over name means the earlier file still exists under another name, so the user
            // must be told where to find it.
            if (!e.leftOver.empty()) {
                return SystemReason(e.code) +
                       " (something else took the name meanwhile, and is kept; the file that "
                       "held the name before it is left as " +
                       QuoteForTerminal(e.leftOver) + " in its folder " +
                       QuoteForTerminal(e.folder) + ")";
            }
            return SystemReason(e.code) + " (something else took the name meanwhile, and is kept)";
        case WholeFileProblem::kSocket:
            return "it is a socket, which cannot be opened by its name (a descriptor open on one "
                   "can be given as /dev/fd/N)";
        case WholeFileProblem::kNoNameHere:
            return "the file it leads to has no name here to replace it under (moved to another "
                   "folder tree, or its name deleted while other names stay); give one of its "
                   "names";
        case WholeFileProblem::kNotUtf8:
            return "not valid UTF-8";
        case WholeFileProblem::kLoneSurrogate:
            return "the name holds a lone surrogate, which is not Unicode text";
    }
    // Reached for kRefused, where the system's reason says enough without a hint.
    return SystemReason(e.code);
}

}  // namespace

std::string FileErrorMessage(const WholeFileError& error) {
    // Reason quotes the folder and left-over names itself, so its text is joined on as it stands;
    // quoting it again would escape those quotes' contents twice.
    return "cannot write " + QuoteForTerminal(error.path) + ": " + Reason(error);
}

std::string WaitingMessage(const std::string& path) {
    return "waiting for a reader of " + QuoteForTerminal(path);
}
