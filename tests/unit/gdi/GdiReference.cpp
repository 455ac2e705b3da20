// Feeds records to GdiLines.exe under wine through files in the build folder and reads its
// pictures back; the paths of the program, of wine and of the prefix come from the build.
#include "tests/unit/gdi/GdiReference.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "tests/unit/ShellText.h"

GdiPictures DrawWithGdi(const std::vector<GdiRecord>& records, const std::string& name) {
    const std::string exe = TETRA_GDI_LINES;
    const std::string wine = TETRA_WINE;
    if (exe.empty()) {
        return {{},
                "The GDI reference cannot be built: x86_64-w64-mingw32-g++-posix was not found "
                "when the build was configured. Install g++-mingw-w64-x86-64-posix (./test.sh "
                "does) and configure again."};
    }
    if (wine.empty()) {
        return {{},
                "The GDI reference cannot be run: wine was not found when the build was "
                "configured. Install wine and wine64 (./test.sh does) and configure again."};
    }
    // The process in the name too: a test runs alone and again inside its whole binary, and
    // the two may run at once.
    const std::string stem =
        std::string(TETRA_GDI_WORK) + "/" + name + "-" + std::to_string(getpid());
    {
        std::ofstream in(stem + ".in", std::ios::binary | std::ios::trunc);
        for (const GdiRecord& r : records) {
            in << r.width << ' ' << r.height << ' ' << r.steps.size();
            for (const GdiStep& s : r.steps) {
                in << (s.line ? " L " : " M ") << s.x << ' ' << s.y;
            }
            in << '\n';
        }
        if (!in.flush()) {
            return {{}, "cannot write " + stem + ".in"};
        }
    }
    // Headless: a DIB section needs no display. Without Mono and Gecko, a new prefix is made
    // in seconds and without asking anything.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY WINEPREFIX=" + ShellQuoted(TETRA_WINEPREFIX) +
        " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' " + ShellQuoted(wine) + " " +
        ShellQuoted(exe) + " < " + ShellQuoted(stem + ".in") + " > " + ShellQuoted(stem + ".out") +
        " 2> " + ShellQuoted(stem + ".err");
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const int code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return {{},
                "wine " + exe + " ended with exit code " + std::to_string(code) +
                    (code == 127 ? " (is wine still installed at " + wine + "?)" : "") +
                    "; its errors:\n" + ReadWholeFile(stem + ".err")};
    }
    GdiPictures pictures;
    std::istringstream out(ReadWholeFile(stem + ".out"));
    for (const GdiRecord& r : records) {
        std::vector<std::string> grid;
        std::string row;
        for (int y = 0; y < r.height && std::getline(out, row); ++y) {
            if (row.size() != static_cast<std::size_t>(r.width)) {
                return {{},
                        "GdiLines.exe wrote a row of " + std::to_string(row.size()) +
                            " pixels for a buffer " + std::to_string(r.width) + " wide"};
            }
            grid.push_back(row);
        }
        if (grid.size() != static_cast<std::size_t>(r.height)) {
            return {{},
                    "GdiLines.exe wrote " + std::to_string(pictures.grids.size()) +
                        " whole pictures of " + std::to_string(records.size())};
        }
        pictures.grids.push_back(std::move(grid));
    }
    return pictures;
}
