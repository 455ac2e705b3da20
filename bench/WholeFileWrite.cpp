// The yardstick of tetra-replay --png: a process that only writes given bytes whole, as
// tetra-replay writes its pictures (a temporary file in the target's folder, its mode set,
// synced, renamed over the target, the folder synced). It reads the bytes from SOURCE first,
// a small read from the page cache that tetra-replay does not do; it does not open the old
// file, take the folder's lock or check what the rename took off the name, as tetra-replay does.
//   whole-file-write SOURCE TARGET
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: whole-file-write SOURCE TARGET\n");
        return 2;
    }
    std::vector<char> bytes;
    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        std::perror(argv[1]);
        return 1;
    }
    char block[65536];
    for (ssize_t n = 0; (n = read(in, block, sizeof block)) > 0;) {
        bytes.insert(bytes.end(), block, block + n);
    }
    close(in);
    const std::string target = argv[2];
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    std::string temp = folder + "/.tetra-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        std::perror(temp.c_str());
        return 1;
    }
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 ||
        write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        fsync(fd) != 0 || close(fd) != 0 || rename(temp.c_str(), target.c_str()) != 0) {
        std::perror(target.c_str());
        unlink(temp.c_str());
        return 1;
    }
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}
