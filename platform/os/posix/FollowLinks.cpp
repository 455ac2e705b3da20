// Links are resolved through descriptors, so a long relative link works wherever its folder
// can be opened, and a path longer than the kernel takes in one lookup is opened in steps.
#include "platform/os/posix/FollowLinks.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/os/WholeFileError.h"

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

namespace {

[[noreturn]] void Fail(int error) {
    throw WholeFileError(WholeFileStep::kFind, error);
}

// The folder dir, relative to at; a path the kernel would refuse as too long (PATH_MAX) is
// opened a piece at a time, each piece ending at a slash.
Fd OpenFolder(int at, const std::string& dir) {
    Fd folder;
    std::size_t start = 0;
    while (start < dir.size()) {
        std::size_t length = dir.size() - start;
        if (length >= PATH_MAX) {
            const std::size_t slash = dir.rfind('/', start + PATH_MAX - 1);
            if (slash == std::string::npos || slash < start) {
                Fail(ENAMETOOLONG);
            }
            length = slash == start ? 1 : slash - start;
        }
        const std::string piece = dir.substr(start, length);
        const int fd = openat(folder.get() >= 0 ? folder.get() : at, piece.c_str(),
                              O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            Fail(errno);
        }
        folder = Fd(fd);
        start += length;
        while (start < dir.size() && dir[start] == '/') {
            ++start;
        }
    }
    return folder;
}

bool OnProc(int folder) {
    struct statfs fs {};
    return fstatfs(folder, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// dir as text, as seen from the folder base names.
std::string JoinShown(const std::string& base, const std::string& dir) {
    if (dir.empty()) {
        return base.empty() ? "." : base;
    }
    if (dir[0] == '/' || base.empty() || base == ".") {
        return dir;
    }
    return base + (base.back() == '/' ? "" : "/") + dir;
}

}  // namespace

LinkEnd FollowLinks(const std::string& path) {
    Fd linkFolder;        // the folder of the last link read, which its target is relative to
    int at = AT_FDCWD;    // where rest is looked up from
    std::string atShown;  // that folder as text
    std::string rest = path;
    for (int hops = 0;; ++hops) {
        if (rest.empty()) {
            Fail(ENOENT);
        }
        const std::size_t slash = rest.rfind('/');
        const std::string name = slash == std::string::npos ? rest : rest.substr(slash + 1);
        if (name.empty() || name == "." || name == "..") {
            struct stat st {};
            Fail(fstatat(at, rest.c_str(), &st, 0) != 0 ? errno
                 : S_ISDIR(st.st_mode)                  ? EISDIR
                                                        : ENOTDIR);
        }
        LinkEnd end;
        end.name = name;
        if (slash == std::string::npos) {
            end.folder = OpenFolder(at, ".");
            end.folderShown = JoinShown(atShown, "");
        } else {
            const std::string dir = slash == 0 ? "/" : rest.substr(0, slash);
            end.folder = OpenFolder(at, dir);
            end.folderShown = JoinShown(atShown, dir);
        }
        struct stat st {};
        if (fstatat(end.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                Fail(errno);
            }
            return end;
        }
        if (!S_ISLNK(st.st_mode)) {
            return end;
        }
        if (OnProc(end.folder.get())) {
            end.procLink = true;
            return end;
        }
        if (hops == 40) {
            Fail(ELOOP);
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t n = readlinkat(end.folder.get(), name.c_str(), target.data(), target.size());
        if (n < 0) {
            Fail(errno);
        }
        target.resize(static_cast<std::size_t>(n));
        if (!target.empty() && target[0] == '/') {
            at = AT_FDCWD;
            atShown.clear();
        } else {
            linkFolder = std::move(end.folder);
            at = linkFolder.get();
            atShown = end.folderShown;
        }
        rest = target;
    }
}
