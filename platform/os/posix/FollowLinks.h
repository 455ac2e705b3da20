// Finding where an output path leads on POSIX, one folder descriptor at a time: each relative
// link is read from the descriptor of its own folder, never joined to it as text.
#pragma once

#include <sys/stat.h>

#include <string>
#include <utility>

// An owned file descriptor, closed when it goes.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }

  private:
    int fd_ = -1;
};

// The end of a chain of symbolic links: a name in a folder, which exists as something other
// than a symbolic link, or does not exist (a new file, or what a dangling link names).
struct LinkEnd {
    Fd folder;                // an O_PATH descriptor of the folder that holds name
    std::string name;         // one component: not empty, not "." or ".."
    std::string folderShown;  // that folder as text, as it was reached from the path given
    // name is a link of /proc (such as /proc/self/fd/N) that the kernel follows to an object
    // of its own, a pipe or a file perhaps deleted, whatever its text says.
    bool procLink = false;
};

// Follows the symbolic links that path ends in, at most 40. A path that ends in '/', ".", or
// ".." names a folder or nothing: it fails with EISDIR, ENOTDIR or ENOENT, as the system's own
// lookup of it says. Throws WholeFileError at step kFind.
LinkEnd FollowLinks(const std::string& path);

// Whether a and b are one file.
inline bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
