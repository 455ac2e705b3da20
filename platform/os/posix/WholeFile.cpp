// Linux: the path is resolved to a folder descriptor and every step is relative to it (openat,
// renameat2), so a temporary name costs 13 bytes whatever the length of the path. Nothing is
// removed or put back that is not proven, by its device and inode, to be what it should be.
#include "platform/os/WholeFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/os/posix/FollowLinks.h"

namespace {

// Every signal whose default action ends the program, the real-time ones added at run time.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                  SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                  SIGPROF, SIGPOLL, SIGPWR,    SIGSYS};

// The one temporary file that exists at a time, for the signal handler: its folder, its name
// and what it is. Set and cleared only with the signals blocked, so the handler sees all or
// none; the file is held open meanwhile, so that its inode is no other file's.
volatile std::sig_atomic_t gTempFolder = -1;
char gTempName[16];
dev_t gTempDevice = 0;
ino_t gTempInode = 0;

// Whether name in folder is the file st describes.
bool Holds(int folder, const char* name, const struct stat& st) {
    struct stat now {};
    return fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameInode(now, st);
}

// Whether name in folder is the temporary file itself.
bool HoldsTemporary(int folder, const char* name) {
    struct stat now {};
    return fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == gTempDevice &&
           now.st_ino == gTempInode;
}

// Removes the temporary file, if its name still holds it: async-signal-safe.
void RemoveTemporary() {
    if (gTempFolder >= 0 && HoldsTemporary(gTempFolder, gTempName)) {
        unlinkat(gTempFolder, gTempName, 0);
    }
}

extern "C" void RemoveTempAndDie(int signal) {
    RemoveTemporary();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    raise(signal);  // delivered once this handler returns, with the default action
}

// Keeps every signal that can be blocked blocked while it lives.
class SignalsBlocked {
  public:
    SignalsBlocked() {
        sigset_t set;
        sigfillset(&set);
        sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

  private:
    sigset_t saved_{};
};

[[noreturn]] void Fail(WholeFileStep step, int error,
                       WholeFileProblem problem = WholeFileProblem::kRefused) {
    throw WholeFileError(step, error, problem);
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
            if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a descriptor handed over non-blocking
                pollfd ready{fd, POLLOUT, 0};
                poll(&ready, 1, -1);
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

[[noreturn]] void FailOnSocket() {
    Fail(WholeFileStep::kOpen, 0, WholeFileProblem::kSocket);
}

// Writes all of bytes to fd and closes it; throws on the first failure.
void WriteAndClose(int fd, std::string_view bytes) {
    if (const int error = WriteAll(fd, bytes)) {
        close(fd);
        Fail(WholeFileStep::kWrite, error);
    }
    if (close(fd) != 0 && errno != EINTR) {
        Fail(WholeFileStep::kWrite, errno);
    }
}

// name in folder, opened for writing as it is. A FIFO without a reader is waited for, said
// first to waiting where given.
int OpenInPlace(const LinkEnd& end, const struct stat& st, int flags,
                const std::function<void()>& waiting) {
    flags |= O_WRONLY | O_NOCTTY | O_CLOEXEC;
    if (S_ISFIFO(st.st_mode)) {
        const int fd = openat(end.folder.get(), end.name.c_str(), flags | O_NONBLOCK);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO) {
            Fail(WholeFileStep::kOpen, errno);
        }
        if (waiting) {
            waiting();
        }
    }
    for (;;) {
        const int fd = openat(end.folder.get(), end.name.c_str(), flags);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EINTR) {
            Fail(WholeFileStep::kOpen, errno);
        }
    }
}

// The descriptor of this program that a link of /proc names (/proc/self/fd/N, so /dev/fd/N),
// when it is open for writing on the object the link leads to; else -1.
int OwnWritableDescriptor(const LinkEnd& end, const struct stat& object) {
    const std::string& n = end.name;
    if (n.empty() || n.size() > 9 ||
        !std::all_of(n.begin(), n.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    const int fd = std::stoi(n);
    struct stat own {};
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fstat(fd, &own) != 0 || !SameInode(own, object) ||
        (flags & O_ACCMODE) == O_RDONLY) {
        return -1;
    }
    return fd;
}

// A step of making or moving a file in the folder: a refusal of the folder, not of the file,
// which the error names.
[[noreturn]] void FailInFolder(WholeFileStep step, int error, const LinkEnd& end) {
    if (error == EACCES || error == EPERM) {
        WholeFileError refused(step, error, WholeFileProblem::kFolderRefused);
        refused.folder = end.folderShown;
        throw refused;
    }
    Fail(step, error);
}

// Creates .tetra-XXXXXX in the folder with mode 0600, registered for the signal handler.
// pin receives a second descriptor of it, kept open until the file is in place or gone.
int CreateTemp(const LinkEnd& end, Fd& pin) {
    const int folder = end.folder.get();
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
            struct stat st {};
            pin = Fd(fcntl(fd, F_DUPFD_CLOEXEC, 0));
            if (pin.get() < 0 || fstat(fd, &st) != 0) {
                const int error = errno;
                unlinkat(folder, name, 0);  // made by O_EXCL a moment ago: this program's own
                close(fd);
                Fail(WholeFileStep::kCreate, error);
            }
            std::memcpy(gTempName, name, sizeof name);
            gTempDevice = st.st_dev;
            gTempInode = st.st_ino;
            gTempFolder = folder;
            return fd;
        }
        if (errno != EEXIST) {
            FailInFolder(WholeFileStep::kCreate, errno, end);
        }
    }
    Fail(WholeFileStep::kCreate, EEXIST);
}

void ForgetTemp(bool remove) {
    const SignalsBlocked blocked;
    if (remove) {
        RemoveTemporary();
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

// The errno of a file system (or kernel) without the rename asked for.
bool RenameUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

int Exchange(const LinkEnd& end) {
    const int folder = end.folder.get();
    return renameat2(folder, gTempName, folder, end.name.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

int RenameNoReplace(const LinkEnd& end) {
    const int folder = end.folder.get();
    return renameat2(folder, gTempName, folder, end.name.c_str(), RENAME_NOREPLACE) == 0 ? 0
                                                                                         : errno;
}

// Where the file system has no rename that refuses a taken name: a hard link refuses it too.
// Without hard links either, the plain rename, once the name is seen free; what takes it in
// the instant between is replaced.
int LinkInPlace(const LinkEnd& end) {
    const int folder = end.folder.get();
    const char* name = end.name.c_str();
    if (linkat(folder, gTempName, folder, name, 0) == 0) {
        RemoveTemporary();  // the picture is under the name as well
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        return errno;
    }
    struct stat there {};
    if (fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    if (errno != ENOENT) {
        return errno;
    }
    return renameat(folder, gTempName, folder, name) == 0 ? 0 : errno;
}

// Where the file system has no exchanging rename: the plain one, over the old file once the name
// is seen to hold it still; what takes the name in the instant between is replaced.
int RenameOver(const LinkEnd& end, const struct stat& old) {
    const int folder = end.folder.get();
    const char* name = end.name.c_str();
    struct stat there {};
    if (fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? LinkInPlace(end) : errno;  // the old file gone: a new name
    }
    if (!SameInode(there, old)) {
        return EEXIST;
    }
    return renameat(folder, gTempName, folder, name) == 0 ? 0 : errno;
}

// After the exchange the temporary name holds what was under the name: the old file, which
// goes, or something put there meanwhile, which is given its name back: by a second exchange
// only while the name is seen to hold the temporary file, or into the name if it is free. What
// comes back must be the temporary file; anything else (another program renamed a file onto
// the name in the instant between) stays under the temporary name, leftOver, never deleted.
int AfterExchange(const LinkEnd& end, const struct stat& old, bool& leftOver) {
    const int folder = end.folder.get();
    if (Holds(folder, gTempName, old)) {
        unlinkat(folder, gTempName, 0);
        return 0;
    }
    const bool givenBack = HoldsTemporary(folder, end.name.c_str())
                               ? Exchange(end) == 0 && HoldsTemporary(folder, gTempName)
                               : RenameNoReplace(end) == 0;
    leftOver = !givenBack;
    return EEXIST;
}

// Puts the temporary file under the name: over the very file old describes (existing), or
// where the name is still free; whatever took the name meanwhile (a FIFO, a link, another
// program's file, another writer's picture) is kept: EEXIST. Called with the signals blocked,
// and the folder locked where it can be. 0, or the errno.
int PutInPlace(const LinkEnd& end, const struct stat* old, bool& leftOver) {
    if (old != nullptr) {
        const int exchanged = Exchange(end);
        if (exchanged == 0) {
            return AfterExchange(end, *old, leftOver);
        }
        if (exchanged != ENOENT) {
            return RenameUnsupported(exchanged) ? RenameOver(end, *old) : exchanged;
        }
        // The old file is gone meanwhile: the name is taken as a new one.
    }
    const int renamed = RenameNoReplace(end);
    return RenameUnsupported(renamed) ? LinkInPlace(end) : renamed;
}

// The folder's lock, which writers of this program take in turn to put a file in place, so
// that no other is between its exchange and the check of what came back: each of two writers
// would put back the other's picture. A folder that cannot be read, or a file system without
// such locks, goes unlocked.
class FolderLock {
  public:
    explicit FolderLock(const LinkEnd& end)
        : folder_(openat(end.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        while (folder_.get() >= 0 && flock(folder_.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    int Folder() const { return folder_.get(); }  // open for reading, or -1
    void Unlock() const {
        if (folder_.get() >= 0) {
            flock(folder_.get(), LOCK_UN);
        }
    }

  private:
    Fd folder_;  // the lock goes with it
};

// Writes a new name in the folder, or replaces the regular file there, whole or not at all.
void Replace(const LinkEnd& end, std::string_view bytes, bool existing) {
    struct stat old {};
    Fd held;  // the old file, open until it is replaced, so that its inode is not reused
    if (existing) {
        // The rights of the user on the file itself, not on its folder, decide; no O_TRUNC.
        held = Fd(openat(end.folder.get(), end.name.c_str(),
                         O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (held.get() < 0 || fstat(held.get(), &old) != 0) {
            Fail(WholeFileStep::kOpen, errno);
        }
        if (!S_ISREG(old.st_mode)) {
            Fail(WholeFileStep::kOpen, EEXIST, WholeFileProblem::kNameTaken);
        }
    }
    Fd pin;  // the temporary file, open until it is in place or gone
    int fd = CreateTemp(end, pin);
    bool leftOver = false;  // someone else's file is under the temporary name
    // Removes the temporary file, then throws the error of step.
    auto abandon = [&](WholeFileStep step, int error) {
        if (fd >= 0) {
            close(fd);
        }
        const std::string temporary = gTempName;
        ForgetTemp(true);
        if (step == WholeFileStep::kReplace && error == EEXIST) {
            WholeFileError taken(step, error, WholeFileProblem::kNameTaken);
            if (leftOver) {
                taken.folder = end.folderShown;
                taken.leftOver = temporary;
            }
            throw taken;
        }
        if (step == WholeFileStep::kReplace) {
            FailInFolder(step, error, end);
        }
        Fail(step, error);
    };
    if (const int error = WriteAll(fd, bytes)) {
        abandon(WholeFileStep::kWrite, error);
    }
    if (existing) {
        if (const int error = KeepOwnerAndMode(fd, old)) {
            abandon(WholeFileStep::kWrite, error);
        }
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        if (fchmod(fd, 0666 & ~mask) != 0) {
            abandon(WholeFileStep::kWrite, errno);
        }
    }
    if (fsync(fd) != 0) {
        abandon(WholeFileStep::kWrite, errno);
    }
    const int closed = close(fd);
    fd = -1;
    if (closed != 0) {
        abandon(WholeFileStep::kWrite, errno);
    }
    const FolderLock lock(end);
    {
        const SignalsBlocked blocked;
        if (const int error = PutInPlace(end, existing ? &old : nullptr, leftOver)) {
            abandon(WholeFileStep::kReplace, error);
        }
        gTempFolder = -1;
    }
    lock.Unlock();
    // The rename itself on disk; a folder that cannot be read, so not synced, is no failure.
    if (lock.Folder() >= 0) {
        fsync(lock.Folder());
    }
}

// A name that is not a symbolic link: a regular or new file is replaced whole, a directory
// refused, anything else written in place.
void WriteAt(const LinkEnd& end, std::string_view bytes, const std::function<void()>& waiting) {
    struct stat st {};
    if (fstatat(end.folder.get(), end.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            Fail(WholeFileStep::kFind, errno);
        }
        Replace(end, bytes, false);
    } else if (S_ISDIR(st.st_mode)) {
        Fail(WholeFileStep::kOpen, EISDIR);
    } else if (S_ISSOCK(st.st_mode)) {
        FailOnSocket();
    } else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
        Replace(end, bytes, true);  // a link put there meanwhile is refused (O_NOFOLLOW)
    } else {
        const int fd = OpenInPlace(end, st, O_NOFOLLOW, waiting);
        struct stat opened {};
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
            close(
                fd);  // replaced by a plain file meanwhile: that one is written whole or not at all
            Replace(end, bytes, true);
        } else {
            WriteAndClose(fd, bytes);
        }
    }
}

// A link of /proc, followed by the kernel to the object itself: a descriptor handed to the
// program (/dev/fd/N, a shell's >(...)) is written through; a pipe, FIFO or device is opened
// through the link; a regular file is replaced whole under the name the system gives it, if
// that name still leads to it; a deleted file, which no name leads to, is written in place,
// as nothing else could be replaced and no reader can see it half-written by a name.
void WriteThroughProcLink(const LinkEnd& end, std::string_view bytes,
                          const std::function<void()>& waiting) {
    struct stat st {};
    if (fstatat(end.folder.get(), end.name.c_str(), &st, 0) != 0) {
        Fail(WholeFileStep::kFind, errno);
    }
    struct stat folder {};
    if (S_ISDIR(st.st_mode)) {
        // /dev/fd/N for a number that was not open, and is now the folder's own descriptor.
        const bool ours = end.name == std::to_string(end.folder.get()) &&
                          fstat(end.folder.get(), &folder) == 0 && SameInode(folder, st);
        Fail(WholeFileStep::kFind, ours ? ENOENT : EISDIR);
    }
    if (!S_ISREG(st.st_mode)) {
        const int own = OwnWritableDescriptor(end, st);
        if (own >= 0) {
            const int fd = fcntl(own, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) {
                Fail(WholeFileStep::kOpen, errno);
            }
            WriteAndClose(fd, bytes);
        } else if (S_ISSOCK(st.st_mode)) {
            FailOnSocket();
        } else {
            WriteAndClose(OpenInPlace(end, st, 0, waiting), bytes);
        }
        return;
    }
    if (st.st_nlink == 0) {
        WriteAndClose(OpenInPlace(end, st, O_TRUNC, waiting), bytes);
        return;
    }
    std::string named(PATH_MAX, '\0');
    const ssize_t n = readlinkat(end.folder.get(), end.name.c_str(), named.data(), named.size());
    if (n > 0 && named[0] == '/') {
        named.resize(static_cast<std::size_t>(n));
        LinkEnd file = FollowLinks(named);
        struct stat there {};
        if (!file.procLink &&
            fstatat(file.folder.get(), file.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameInode(there, st)) {
            Replace(file, bytes, true);
            return;
        }
    }
    Fail(WholeFileStep::kFind, 0, WholeFileProblem::kNoNameHere);
}

}  // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes,
                    const std::function<void()>& waiting) {
    try {
        const LinkEnd end = FollowLinks(path);
        if (end.procLink) {
            WriteThroughProcLink(end, bytes, waiting);
        } else {
            WriteAt(end, bytes, waiting);
        }
    } catch (WholeFileError& e) {
        e.path = path;  // the steps know the file only as they reached it
        throw;
    }
}

void RemoveTemporaryFileOnSignals() {
    std::vector<int> signals(std::begin(kEndingSignals), std::end(kEndingSignals));
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
        signals.push_back(s);
    }
    for (int s : signals) {
        struct sigaction old {};
        // Ignored ones stay ignored, and a handler already there (a sanitizer's) stays.
        if (sigaction(s, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
            old.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = RemoveTempAndDie;
        sigfillset(&action.sa_mask);
        sigaction(s, &action, nullptr);
    }
}

std::string SystemReason(int code) {
    return std::strerror(code);
}
