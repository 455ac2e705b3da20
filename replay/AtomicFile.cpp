// POSIX file writing: the folder is opened once and every step is relative to it (openat,
// renameat), so a temporary name costs 13 bytes whatever the length of the path.
#include "replay/AtomicFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "replay/ArgText.h"

namespace {

constexpr std::initializer_list<int> kCleanupSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};

// The one temporary file that exists at a time, for the signal handler: its folder and name.
// Set and cleared only with the signals blocked, so the handler sees both or neither.
volatile std::sig_atomic_t gTempFolder = -1;
char gTempName[16];

extern "C" void RemoveTempAndDie(int signal) {
    if (gTempFolder >= 0) {
        unlinkat(gTempFolder, gTempName, 0);
    }
    std::signal(signal, SIG_DFL);
    raise(signal);  // delivered once this handler returns, with the default action
}

// Keeps the cleanup signals blocked while it lives.
class SignalsBlocked {
  public:
    SignalsBlocked() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kCleanupSignals) {
            sigaddset(&set, s);
        }
        sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

  private:
    sigset_t saved_{};
};

[[noreturn]] void Fail(const std::string& path, int error) {
    throw FileError("cannot write " + ShowArgument(path) + ": " + std::strerror(error));
}

void CloseKeepingErrno(int fd) {
    const int saved = errno;
    close(fd);
    errno = saved;
}

// 0 on success, else the errno of the failed write.
int WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The name at the end of the chain of symbolic links that path starts, relative links read
// from the folder of the link. A dangling link gives the name it points to, to be created.
std::string FollowLinks(const std::string& shown, std::string path) {
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        if (hops == 40) {
            Fail(shown, ELOOP);
        }
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            Fail(shown, errno);
        }
        target.resize(static_cast<std::size_t>(n));
        if (target.empty() || target[0] != '/') {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) {
                target.insert(0, path, 0, slash + 1);
            }
        }
        path = target;
    }
}

// A character device, FIFO or socket: opened as it is and written; nothing to replace.
// Returns false if the file turned out to be a regular file after all.
bool WriteInPlace(const std::string& shown, const std::string& path, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        Fail(shown, errno);
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        close(fd);  // replaced by a plain file meanwhile: that one is written whole or not at all
        return false;
    }
    if (const int error = WriteAll(fd, bytes)) {
        close(fd);
        Fail(shown, error);
    }
    if (close(fd) != 0 && errno != EINTR) {
        Fail(shown, errno);
    }
    return true;
}

// Creates .tetra-XXXXXX in folder with mode 0600, registered for the signal handler.
int CreateTemp(const std::string& shown, int folder) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6] = {};
        if (getrandom(random, sizeof random, 0) != sizeof random) {
            const unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761u + attempt;
            std::memcpy(random, &mix, sizeof random < sizeof mix ? sizeof random : sizeof mix);
        }
        char name[sizeof gTempName] = ".tetra-";
        for (std::size_t k = 0; k < sizeof random; ++k) {
            name[7 + k] = kLetters[random[k] % (sizeof kLetters - 1)];
        }
        const SignalsBlocked blocked;
        const int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            std::memcpy(gTempName, name, sizeof name);
            gTempFolder = folder;
            return fd;
        }
        if (errno != EEXIST) {
            Fail(shown, errno);
        }
    }
    Fail(shown, EEXIST);
}

void ForgetTemp(bool remove) {
    const SignalsBlocked blocked;
    if (remove && gTempFolder >= 0) {
        unlinkat(gTempFolder, gTempName, 0);
    }
    gTempFolder = -1;
}

// Gives the new file the old one's owner where permitted and its mode; a set-id bit survives
// only with the owner or group it belongs to. 0 on success, else the errno.
int KeepOwnerAndMode(int fd, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            mode &= ~S_ISUID;
            if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
                mode &= ~S_ISGID;
            }
        }
    }
    return fchmod(fd, mode) == 0 ? 0 : errno;
}

void Replace(const std::string& shown, const std::string& path, std::string_view bytes,
             bool existing) {
    const std::size_t slash = path.rfind('/');
    const std::string folderName =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") {
        Fail(shown, EISDIR);
    }
    struct stat old {};
    if (existing) {
        // The rights of the user on the file itself, not on its folder, decide; no O_TRUNC.
        const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            Fail(shown, errno);
        }
        const int got = fstat(fd, &old);
        CloseKeepingErrno(fd);
        if (got != 0) {
            Fail(shown, errno);
        }
    }
    int folder = open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 && errno == EACCES) {
        folder = open(folderName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);  // no fsync then
    }
    if (folder < 0) {
        Fail(shown, errno);
    }
    int fd = -1;
    try {
        fd = CreateTemp(shown, folder);
    } catch (...) {
        close(folder);
        throw;
    }
    auto abandon = [&](int error) {
        if (fd >= 0) {
            close(fd);
        }
        ForgetTemp(true);
        close(folder);
        Fail(shown, error);
    };
    if (const int error = WriteAll(fd, bytes)) {
        abandon(error);
    }
    if (existing) {
        if (const int error = KeepOwnerAndMode(fd, old)) {
            abandon(error);
        }
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd, 0666 & ~mask) != 0) {
            abandon(errno);
        }
    }
    if (fsync(fd) != 0) {
        abandon(errno);
    }
    const int closed = close(fd);
    fd = -1;
    if (closed != 0) {
        abandon(errno);
    }
    {
        const SignalsBlocked blocked;
        if (renameat(folder, gTempName, folder, base.c_str()) != 0) {
            abandon(errno);
        }
        gTempFolder = -1;
    }
    fsync(folder);  // the rename itself on disk; a folder that cannot be synced is no failure
    close(folder);
}

}  // namespace

void WriteOutputFile(const std::string& path, std::string_view bytes) {
    const std::string target = FollowLinks(path, path);
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            Fail(path, errno);
        }
        Replace(path, target, bytes, false);
    } else if (S_ISDIR(st.st_mode)) {
        Fail(path, EISDIR);
    } else if (S_ISREG(st.st_mode) || !WriteInPlace(path, target, bytes)) {
        Replace(path, target, bytes, true);
    }
}

void RemoveTemporaryFileOnSignals() {
    for (int s : kCleanupSignals) {
        struct sigaction old {};
        sigaction(s, nullptr, &old);
        if (old.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = RemoveTempAndDie;
        sigfillset(&action.sa_mask);
        sigaction(s, &action, nullptr);
    }
}

bool NamesStandardOutput(const std::string& path) {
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
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ea), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    if (!ea && !eb && ca == cb) {
        return true;
    }
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
