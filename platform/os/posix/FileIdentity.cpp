// Linux: names compared by what the system resolves them to, and by inode.
#include "platform/os/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

bool NamesStandardOutput(const std::string& path) {
    // Matched as text first, so these names count even when standard output is a terminal or
    // /dev/null, which the type test below turns away.
    if (path == "/dev/stdout" || path == "/dev/fd/1" || path == "/proc/self/fd/1") {
        return true;
    }
    struct stat named {};
    struct stat out {};
    return stat(path.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
           named.st_dev == out.st_dev && named.st_ino == out.st_ino &&
           (S_ISREG(named.st_mode) || S_ISFIFO(named.st_mode) || S_ISSOCK(named.st_mode));
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    namespace fs = std::filesystem;
    // Resolves links in the part that exists and tidies the rest as text, so "new.png" and
    // "./new.png" match before either is created.
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ea), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    if (!ea && !eb && ca == cb) {
        return true;
    }
    // Hard links keep different canonical paths, so device and inode decide; a missing file gives
    // false.
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
