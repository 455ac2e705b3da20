// tetra-replay as its users run it: the numbers, the pictures, and every way it can fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "replay/KeyArgs.h"
#include "tests/ProgramFixture.h"
#include "tests/ReadPng.h"
#include "tests/RecordingCanvas.h"
#include "tests/ShellText.h"

namespace fs = std::filesystem;

namespace {

// Runs the tetra-replay program through a shell and checks its exit code, signal, output, error
// text and the files it leaves behind. Replay puts the command together and Shell runs it, handing
// everything back as a Result. TempDir gives a test an empty folder and a main form in this
// process, so the tool's pictures can be compared with the same keys pressed here. The exit codes
// expected are 0 for success, 1 for a failed write and 2 for bad usage. ParseKey is called
// directly and not through the tool.
struct Result {
    int status = -1;  // exit code, or -1 if a signal ended it
    int signal = 0;
    std::string out;
    std::string err;
};

// Runs a shell script with its output and errors caught; stdoutTo redirects its output instead.
Result Shell(const std::string& script, const std::string& stdoutTo = "") {
    // The process id keeps test processes running side by side apart. Within one process the same
    // two files are reused, so calls must not overlap.
    const fs::path dir = fs::temp_directory_path() / ("replay-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string out = (dir / "out").string();
    const std::string err = (dir / "err").string();
    // The braces make the redirections cover the whole script. stdoutTo goes in unquoted so that
    // "&-" forms ">&-", which closes standard output; a caller passing a path must therefore quote
    // it.
    const std::string command = "{ " + script + "; } >" +
                                (stdoutTo.empty() ? ShellQuoted(out) : stdoutTo) + " 2>" +
                                ShellQuoted(err);
    const int raw = std::system(command.c_str());  // one shell, so a signal's status shows
    Result r;
    // The value from system is a wait status, not an exit code, and has to be taken apart with the
    // macros.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    r.out = ReadWholeFile(out);
    r.err = ReadWholeFile(err);
    // Otherwise a later run with its output redirected elsewhere would read this run's output as
    // its own.
    fs::remove(out);
    return r;
}

// Runs the tool through the shell, so a test can set limits or redirect first.
Result Replay(const std::string& args, const std::string& before = "",
              const std::string& stdoutTo = "") {
    // With exec the tool replaces the shell, so the exit code or signal seen is the tool's own.
    // Commands in before have to end with their own semicolon.
    return Shell(before + " exec " + ShellQuoted(TETRA_REPLAY) + " " + args, stdoutTo);
}

// A folder of its own for each test, and the main form as the program starts with it, for
// comparing the tool's pictures with the same keys pressed here.
class TempDir : public ProgramFixture {
  protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        dir_ = fs::temp_directory_path() /
               ("replay-files-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an earlier run may already have this name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Directory order is unspecified, hence the sort. Hidden names are listed too, so a forgotten
    // temporary file shows up; subfolders are named but not entered.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

// Expected lines: vertices from an independent evaluation of the model's arithmetic, written
// as the shortest decimals that read back as the same floats; points from the projection.
TEST(ReplayJson, MatchesTheFiguresOfKnownSequences) {
    struct Case {
        const char* keys;
        std::string lastLine;
    };
    // Only the last line of each run is compared. A repeat count makes that many separate steps,
    // so f1*113 ends at step 113, and Shift is absent from the F1 result in "shift+f1 esc" because
    // the last key is Esc.
    const Case cases[] = {
        {"f1",
         R"({"step":1,"key":"F1","code":112,"vertices":[[0,-5.552698,99.84572],[0,99.84572,5.552698],)"
         R"([100,0,0],[100,94.29302,105.398415]],"points":[[130,275],[197,103],[300,200],[226,179]]})"},
        {"f1*113", R"({"step":113,"key":"F1","code":112,"vertices":[[0,0.54075557,99.998604],)"
                   R"([0,99.998604,-0.54075557],[100,0,0],[100,100.53935,99.45789]],)"
                   R"("points":[[130,269],[200,100],[300,200],[230,169]]})"},
        {"f2 F2",
         R"({"step":2,"key":"F2","code":113,"vertices":[[0,0,100],[0,100,0],[100,0,0],[100,100,100]],)"
         R"("points":[[130,270],[200,100],[300,200],[230,170]]})"},
        {"shift+f1 esc", R"({"step":2,"key":"Esc","code":27,"vertices":[[0,-5.552698,99.84572],)"
                         R"([0,99.84572,5.552698],[100,0,0],[100,94.29302,105.398415]],)"
                         R"("points":[[130,275],[197,103],[300,200],[226,179]]})"},
        // Past a quarter turn vertex 0 is behind the picture plane (z < 0): up and to the right.
        {"f1*40 a", R"({"step":41,"key":"A","code":65,"vertices":[[0,-79.522026,-60.632107],)"
                    R"([0,-60.632107,79.522026],[100,0,0],[100,-140.15413,18.889915]],)"
                    R"("points":[[242,237],[144,316],[300,200],[287,353]]})"},
    };
    for (const Case& c : cases) {
        const Result r = Replay(std::string("--json ") + c.keys);
        ASSERT_EQ(r.status, 0) << c.keys << ": " << r.err;
        ASSERT_FALSE(r.out.empty());
        std::string last = r.out.substr(0, r.out.size() - 1);
        // The final newline is already cut off, so this finds the one before the last line. With a
        // single line rfind gives npos, and npos + 1 wraps to 0, which keeps the whole text.
        last = last.substr(last.rfind('\n') + 1);
        EXPECT_EQ(last, c.lastLine) << c.keys;
        EXPECT_EQ(r.err, "");
    }
}

TEST(ReplayJson, OneLinePerKeyAndNothingElse) {
    // One line for Enter, three for F1, then one each for Shift+Enter, X and 112 make seven. The
    // bare number 112 is a key code and is reported as F1.
    const Result r = Replay("--json enter f1*3 shift+enter x 112");
    ASSERT_EQ(r.status, 0);
    std::istringstream lines(r.out);
    std::string line;
    int n = 0;
    const std::regex shape(
        R"(\{"step":(\d+),"key":"[^"]+","code":\d+,"vertices":\[(\[[^\]]+\],?){4}\],"points":\[(\[-?\d+,-?\d+\],?){4}\]\})");
    while (std::getline(lines, line)) {
        ++n;
        std::smatch m;
        // Fatal, because the captured step number is read from the match right after.
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
        EXPECT_EQ(std::stoi(m[1]), n);
    }
    EXPECT_EQ(n, 7);
    EXPECT_NE(r.out.find(R"("key":"Shift+Enter","code":13)"), std::string::npos);
    EXPECT_NE(r.out.find(R"("step":7,"key":"F1","code":112)"), std::string::npos);
}

TEST(ReplayTable, Layout) {
    const Result r = Replay("enter f2");
    ASSERT_EQ(r.status, 0);
    // The matrix is printed for the F2 step but not for Enter. Screen rows grow downwards from an
    // origin at (200, 200): vertex 1 at y = 100 lands on row 100, and once F2 has negated y it
    // lands on row 300.
    EXPECT_EQ(r.out,
              "step 1: Enter (code 13)\n"
              "  vertex               x             y             z    screen X    screen Y\n"
              "  0                  0             0           100         130         270\n"
              "  1                  0           100             0         200         100\n"
              "  2                100             0             0         300         200\n"
              "  3                100           100           100         230         170\n"
              "\n"
              "step 2: F2 (code 113)\n"
              "  matrix               1             0             0\n"
              "                       0            -1             0\n"
              "                       0             0             1\n"
              "  vertex               x             y             z    screen X    screen Y\n"
              "  0                  0             0           100         130         270\n"
              "  1                  0          -100             0         200         300\n"
              "  2                100             0             0         300         200\n"
              "  3                100          -100           100         230         370\n"
              "\n");
}

TEST_F(TempDir, PngIsTheClientAreaPixelForPixel) {
    const Result r = Replay("--png " + ShellQuoted(Path("a.png")) + " f1*5 f2 enter");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::optional<PixelBuffer> png = ReadPng(Path("a.png"));
    ASSERT_TRUE(png.has_value());
    // The same keys in the same order as given to the tool: a turn followed by a reflection is not
    // the same as a reflection followed by a turn.
    for (int i = 0; i < 5; ++i) {
        Press(VK_F1);
    }
    Press(VK_F2);
    Press(VK_RETURN);
    const PixelBuffer& client = Form1->Canvas->Pixels();
    // The sizes are checked separately because equal pixel lists alone would not tell a 2 by 8
    // picture from a 4 by 4 one.
    EXPECT_EQ(png->width, Form1->Width);
    EXPECT_EQ(png->height, Form1->Height);
    EXPECT_TRUE(png->pixels == client.pixels);
    EXPECT_EQ(Files(), std::vector<std::string>{"a.png"});
}

TEST_F(TempDir, SvgHoldsTheStrokesSinceTheLastClear) {
    const Result r = Replay("--svg " + ShellQuoted(Path("a.svg")) + " --png " +
                            ShellQuoted(Path("a.png")) + " enter f1");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = ReadWholeFile(Path("a.svg"));
    const std::string size = "width=\"" + std::to_string(Form1->Width) + "\" height=\"" +
                             std::to_string(Form1->Height) + "\"";
    // Room for '#', six hex digits and the terminating zero.
    char fill[8];
    const TColor c = ColorToRGB(Form1->Color);
    // A TColor keeps red in its lowest byte, so the shifts go upwards to give the red, green, blue
    // order of SVG.
    std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    EXPECT_NE(svg.find(R"(<svg xmlns="http://www.w3.org/2000/svg" )" + size), std::string::npos)
        << svg;
    EXPECT_NE(svg.find(R"(<rect x="0" y="0" )" + size + R"( fill=")" + fill + R"("/>)"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find(R"(shape-rendering="crispEdges")"), std::string::npos);
    // Each line is one LineTo from the pen position before it.
    const std::regex line(
        R"re(<line x1="(-?\d+)" y1="(-?\d+)" x2="(-?\d+)" y2="(-?\d+)" stroke="#000000"/>)re");
    std::vector<std::string> strokes;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator();
         ++it) {
        strokes.push_back((*it)[1].str() + "," + (*it)[2].str() + "-" + (*it)[3].str() + "," +
                          (*it)[4].str());
    }
    // Enter is pressed before the recorder is attached, so only the strokes of F1 are recorded,
    // just as the SVG should hold only those drawn after the last clear.
    Press(VK_RETURN);
    RecordingCanvas rec(Form1->Canvas);
    Press(VK_F1);
    std::vector<std::string> expected;
    std::string pen;
    for (const std::string& call : rec.calls) {
        // Keeps what stands between the parentheses. For "LineTo(200,100)" the bracket is at 6 and
        // the length is 15, so 15 - 6 - 2 = 7 characters remain: "200,100".
        const std::string at = call.substr(call.find('(') + 1, call.size() - call.find('(') - 2);
        if (call.rfind("LineTo", 0) == 0) {
            expected.push_back(pen);
            expected.back() += "-" + at;
        }
        // The pen follows every recorded call, so a MoveTo sets the start of the next stroke and a
        // LineTo leaves the pen at its own end.
        pen = at;
    }
    EXPECT_EQ(strokes, expected);
    EXPECT_EQ(strokes.size(), 9u) << "three axis strokes and six edges";
}

TEST_F(TempDir, UsageErrorsExitWithTwo) {
    const char* const bad[] = {
        "",
        "nosuchkey",
        "f1*0",
        "f1*1000001",
        "f1*",
        "f1*x",
        "255",
        "00",
        "f25",
        "esc enter",
        "esc*2",
        "--nope enter",
        "--png",
        "shift+",
        "f1 --png",
        // Codes: vk1..vk254, bare 10..254, never with leading zeros.
        "vk0",
        "vk255",
        "vk08",
        "vk",
        "vk+1",
        "01",
        "09",
        "010",
        // An option where a file name belongs; one option twice; one file twice.
        "--png --json f1",
        "--svg --png a f1",
        "--png -x f1",
        "--png a --png b f1",
        "--svg a --svg a f1",
        "--png a --svg a f1",
        "--png a --svg ./a f1",
        "--png a --svg x/../a f1",
        // Two things on standard output.
        "--png - --svg - f1",
        "--json --png - f1",
        "--json --svg /dev/stdout f1",
        "--png /dev/stdout --svg /dev/fd/1 f1",
    };
    for (const char* args : bad) {
        // Several of these name relative files, so the arguments have to be refused before
        // anything is opened; the empty output also shows that no step was printed.
        const Result r = Replay(args);
        EXPECT_EQ(r.status, 2) << "'" << args << "'";
        EXPECT_EQ(r.err.rfind("tetra-replay: ", 0), 0u) << args << ": " << r.err;
        EXPECT_EQ(r.out, "") << args;
    }
    EXPECT_NE(Replay("esc enter").err.find("esc must be the last key"), std::string::npos);
    EXPECT_NE(Replay("f1*0").err.find("repeat count"), std::string::npos);
    EXPECT_NE(Replay("Blah").err.find("unknown key 'Blah'"), std::string::npos);
    EXPECT_NE(
        Replay("--png --json f1").err.find("--png needs a file name, not the option '--json'"),
        std::string::npos);
    EXPECT_NE(Replay("--png a --png b f1").err.find("--png is given twice"), std::string::npos);

    // The same file under two names is seen through links too; nothing is written.
    std::ofstream(Path("a")) << "old";
    // A hard link shares the inode and a symbolic link leads to it, so comparing the path texts
    // would miss both.
    fs::create_hard_link(Path("a"), Path("hard"));
    fs::create_symlink("a", Path("soft"));
    for (const char* other : {"hard", "soft"}) {
        const Result r = Replay("--png " + ShellQuoted(Path("a")) + " --svg " +
                                ShellQuoted(Path(other)) + " f1");
        EXPECT_EQ(r.status, 2) << other;
        EXPECT_NE(r.err.find("name the same file"), std::string::npos) << r.err;
    }
    // The old content proves the file was not even truncated before the clash was noticed.
    EXPECT_EQ(ReadWholeFile(Path("a")), "old");
    EXPECT_EQ(Files(), (std::vector<std::string>{"a", "hard", "soft"}));
}

// What a user typed reaches the terminal escaped and cut, whichever message shows it.
TEST_F(TempDir, BadArgumentsAreShownEscapedAndCut) {
    const std::string longKey(100, 'k');
    struct Case {
        std::string args;
        std::string shown;
    };
    // Control characters and invalid bytes become \x escapes and a backslash is doubled. The pair
    // c2 9b is well-formed UTF-8 but encodes a control character, so it is escaped, while d0 96 is
    // a printable letter and passes unchanged. The 100-byte key is cut after 80 bytes and its full
    // length is given.
    const Case cases[] = {
        {ShellQuoted("\x1b[31mred"), "unknown key '\\x1b[31mred'"},
        {ShellQuoted("--\x07x"), "unknown option '--\\x07x'"},
        {ShellQuoted("f1*\r9"), "repeat count in 'f1*\\x0d9'"},
        {ShellQuoted("a\\b\xc2\x9b\xff\xd0\x96"), "'a\\\\b\\xc2\\x9b\\xff\xd0\x96'"},
        {longKey, "'" + longKey.substr(0, 80) + "'... (100 bytes)"},
        {"--png " + ShellQuoted(Path("no/\n.png")) + " f1",
         "cannot write '" + Path("no/") + "\\x0a.png'"},
    };
    for (const Case& c : cases) {
        const Result r = Replay(c.args);
        EXPECT_NE(r.err.find(c.shown), std::string::npos) << c.shown << " in " << r.err;
        for (char ch : r.err) {
            // Where char is signed, bytes from 0x80 up are negative and fail the first comparison,
            // so the last condition admits them as parts of UTF-8 letters.
            EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch != 0x7f) || (ch & 0x80) != 0)
                << "control byte " << int(ch) << " in " << c.args;
        }
    }
    EXPECT_EQ(Replay(longKey).err.find(longKey), std::string::npos) << "not shown whole";
}

TEST_F(TempDir, FileErrorsExitWithOneAndLeaveNoPartialFile) {
    std::ofstream(Path("old.png")) << "old";
    struct Case {
        const char* what;
        std::string args;
        std::string before;
    };
    // Ignoring XFSZ survives exec, so a write beyond the limit fails with an error the tool can
    // report, where the default action would kill it. The limit is kept tiny so that the picture
    // cannot fit.
    const Case cases[] = {
        {"missing folder", "--png " + ShellQuoted(Path("no/such/dir/a.png")) + " enter", ""},
        {"a file where a folder should be",
         "--svg " + ShellQuoted(Path("old.png") + "/a.svg") + " enter", ""},
        // A file size limit stands in for a full disk: the write fails part way.
        {"disk full", "--png " + ShellQuoted(Path("old.png")) + " enter",
         "trap '' XFSZ; ulimit -f 1;"},
        {"disk full, svg", "--svg " + ShellQuoted(Path("b.svg")) + " enter f1",
         "trap '' XFSZ; ulimit -f 1;"},
    };
    for (const Case& c : cases) {
        const Result r = Replay(c.args, c.before);
        EXPECT_EQ(r.status, 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << c.what << ": " << r.err;
        // Neither a half-written picture nor a temporary file may remain beside the file that was
        // there before.
        EXPECT_EQ(Files(), std::vector<std::string>{"old.png"}) << c.what;
    }
    std::ifstream in(Path("old.png"));
    std::string content;
    in >> content;
    EXPECT_EQ(content, "old") << "the file under the asked name is untouched";
    // Root is not held back by permission bits, so this part would prove nothing there.
    if (geteuid() != 0) {
        fs::create_directories(Path("ro"));
        fs::permissions(Path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(Replay("--png " + ShellQuoted(Path("ro/a.png")) + " enter").status, 1);
        // Write permission is given back so that TearDown can clear the folder.
        fs::permissions(Path("ro"), fs::perms::owner_all);
    }
    // On /dev/full every write fails for lack of space, although opening it succeeds.
    const Result full = Replay("enter", "", "/dev/full");
    EXPECT_EQ(full.status, 1) << "stdout that cannot be written";
    EXPECT_NE(full.err.find("cannot write to standard output"), std::string::npos) << full.err;
}

// Uses lstat, so a symbolic link is reported as a link and not as its target. A missing path gives
// 0, which matches no file type.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// As the root user may write any file, a refusal is seen through an ordinary user's eyes.
constexpr const char* kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

// Standard output, a picture sent there, and its file are one: the bytes of --png FILE.
TEST_F(TempDir, DashAndDevStdoutAreStandardOutput) {
    // These two files supply the reference bytes; the cases below have to reproduce them exactly.
    ASSERT_EQ(Replay("--png " + ShellQuoted(Path("a.png")) + " --svg " +
                     ShellQuoted(Path("a.svg")) + " f1")
                  .status,
              0);
    const std::string png = ReadWholeFile(Path("a.png"));
    const std::string svg = ReadWholeFile(Path("a.svg"));
    struct Case {
        std::string args;
        std::string stdoutTo;
        // A reference to one of the two strings above, which must outlive the table.
        const std::string& expected;
    };
    // In the last case the shell has already opened out.png as standard output and --png names the
    // same file. The table must then be left out, or it would be mixed into the picture.
    const Case cases[] = {
        {"--png - f1", "", png},
        {"--svg /dev/stdout f1", "", svg},
        {"--png " + ShellQuoted(Path("b.png")) + " --svg - f1", "", svg},
        {"--png " + ShellQuoted(Path("out.png")) + " f1", ShellQuoted(Path("out.png")), png},
    };
    for (const Case& c : cases) {
        const Result r = Replay(c.args, "", c.stdoutTo);
        ASSERT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_TRUE((c.stdoutTo.empty() ? r.out : ReadWholeFile(Path("out.png"))) == c.expected)
            << c.args << ": the picture alone, no table";
    }
    EXPECT_TRUE(ReadWholeFile(Path("b.png")) == png);
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.png", "a.svg", "b.png", "out.png"}));
}

TEST_F(TempDir, NotPlainFilesAreWrittenInPlace) {
    ASSERT_EQ(Replay("--svg " + ShellQuoted(Path("a.svg")) + " enter f1").status, 0);
    const std::string svg = ReadWholeFile(Path("a.svg"));

    // A character device: a null device of our own where we may make one, then /dev/null.
    std::vector<std::string> devices;
    // Making a device node needs privileges, so a refusal is simply passed over. Major 1, minor 3
    // is the null device on Linux.
    if (mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        devices.push_back(Path("null"));
    }
    devices.push_back("/dev/null");
    // Our own node comes first. If the tool replaced it with a plain file, the fatal checks below
    // would end the test before the system's /dev/null was tried.
    for (const std::string& device : devices) {
        const Result r = Replay("--svg " + ShellQuoted(device) + " enter f1");
        EXPECT_EQ(r.status, 0) << device << ": " << r.err;
        struct stat st {};
        ASSERT_EQ(stat(device.c_str(), &st), 0);
        ASSERT_TRUE(S_ISCHR(st.st_mode)) << device << " is still a character device";
        EXPECT_EQ(st.st_rdev, makedev(1, 3)) << device;
    }

    // A FIFO: its reader gets the whole picture, and it stays a FIFO.
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    std::string received;
    // The reader needs a thread of its own because opening a FIFO blocks until the other end is
    // opened as well.
    std::thread reader([&] {
        const int fd = open(Path("fifo").c_str(), O_RDONLY);
        char buffer[4096];
        // Ends when read returns 0, which happens once the writer has closed its end, or at once
        // if the open failed.
        for (ssize_t n = 0; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) {
            received.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
    });
    const Result fifo = Replay("--svg " + ShellQuoted(Path("fifo")) + " enter f1");
    // Joined before received is looked at, since the thread appends to it without a lock.
    reader.join();
    EXPECT_EQ(fifo.status, 0) << fifo.err;
    EXPECT_TRUE(received == svg) << "the reader got " << received.size() << " bytes";
    EXPECT_TRUE(S_ISFIFO(ModeOf(Path("fifo"))));

    // A socket cannot be opened: a failure, and the socket is left alone.
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sockPath = Path("sock");
    // sun_path is a short fixed array, so a long temporary path has to stop the test before the
    // copy below, which includes the terminating zero.
    ASSERT_LT(sockPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, sockPath.c_str(), sockPath.size() + 1);
    // Binding is what creates the socket's entry in the folder; closing the descriptor later does
    // not remove it.
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const Result r = Replay("--png " + ShellQuoted(sockPath) + " enter");
    close(sock);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write '" + sockPath + "': No such device or address"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(S_ISSOCK(ModeOf(sockPath)));

    fs::create_directories(Path("folder"));
    const Result folder = Replay("--png " + ShellQuoted(Path("folder")) + " enter");
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("Is a directory"), std::string::npos) << folder.err;
    EXPECT_TRUE(fs::is_empty(Path("folder")));

    std::vector<std::string> expected = {"a.svg", "fifo", "folder", "sock"};
    if (devices.size() == 2) {
        // Index 3 lies between "folder" and "sock", which keeps the list in the sorted order Files
        // returns.
        expected.insert(expected.begin() + 3, "null");
    }
    EXPECT_EQ(Files(), expected) << "no temporary file left";
}

TEST_F(TempDir, ReplacingFollowsLinksAndKeepsModeAndOwner) {
    fs::create_directories(Path("real"));
    std::ofstream(Path("real/target.png")) << "old";
    std::ofstream(Path("hard.png")) << "old";
    fs::create_hard_link(Path("hard.png"), Path("other-name.png"));
    fs::create_symlink("real/target.png", Path("link.png"));
    fs::create_symlink("link.png", Path("link-to-link.png"));
    fs::create_symlink("real/new.png", Path("dangling.png"));
    // An unusual mode, so that a newly created file could not have it by chance.
    chmod(Path("real/target.png").c_str(), 0604);
    const bool root = geteuid() == 0;
    if (root) {
        // Only root may give a file away, so the check that ownership is kept runs only for root.
        ASSERT_EQ(chown(Path("hard.png").c_str(), 65534, 65534), 0);
    }
    struct Case {
        std::string target;   // as given
        std::string written;  // the file that must hold the picture
        mode_t mode;
    };
    // The umask of 027 applies to new files only: 0666 without those bits is 0640. A replaced file
    // keeps the mode it had, though the same umask is in force.
    const Case cases[] = {
        {"link-to-link.png", "real/target.png", 0604},
        {"dangling.png", "real/new.png", 0640},  // new: 0666 less the umask 027
        {"hard.png", "hard.png", 0644},
    };
    for (const Case& c : cases) {
        const Result r = Replay("--png " + ShellQuoted(Path(c.target)) + " f1", "umask 027;");
        ASSERT_EQ(r.status, 0) << c.target << ": " << r.err;
        EXPECT_TRUE(ReadPng(Path(c.written)).has_value()) << c.written;
        // ModeOf does not follow links, so this also proves that a regular file stands at the
        // written path.
        EXPECT_EQ(ModeOf(Path(c.written)), S_IFREG | c.mode) << c.written;
    }
    // The links themselves must be left as they were; the picture goes to the end of the chain.
    EXPECT_EQ(fs::read_symlink(Path("link.png")), "real/target.png");
    EXPECT_EQ(fs::read_symlink(Path("link-to-link.png")), "link.png");
    EXPECT_EQ(fs::read_symlink(Path("dangling.png")), "real/new.png");
    // Whole-or-nothing replaces the inode: the other name keeps the old bytes.
    EXPECT_EQ(ReadWholeFile(Path("other-name.png")), "old");
    // The count falls from 2 to 1 because the new picture is a new inode, known by this name
    // alone.
    EXPECT_EQ(fs::hard_link_count(Path("hard.png")), 1u);
    if (root) {
        struct stat st {};
        ASSERT_EQ(stat(Path("hard.png").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"dangling.png", "hard.png", "link-to-link.png",
                                                 "link.png", "other-name.png", "real"}));
    std::vector<std::string> inReal;
    for (const auto& e : fs::directory_iterator(Path("real"))) {
        inReal.push_back(e.path().filename().string());
    }
    std::sort(inReal.begin(), inReal.end());
    EXPECT_EQ(inReal, (std::vector<std::string>{"new.png", "target.png"}));
}

// The folder is writable, the file is not: a rename would succeed, and must not be tried.
TEST_F(TempDir, AFileTheUserMayNotWriteIsRefused) {
    std::ofstream(Path("theirs.png")) << "old";
    std::string as;
    // Root could write the file regardless, so the tool runs as another user. Mode 0644 lets that
    // user only read the file, and 0777 on the folder lets them create and rename entries in it.
    // An ordinary user takes away their own write permission instead.
    if (geteuid() == 0) {
        as = std::string(kAsNobody) + " ";
        chmod(Path("theirs.png").c_str(), 0644);
        chmod(dir_.c_str(), 0777);
    } else {
        chmod(Path("theirs.png").c_str(), 0444);
    }
    // Shell is called directly because the switch of user has to stand between exec and the
    // program, where Replay has no place for it.
    const Result r = Shell("exec " + as + ShellQuoted(TETRA_REPLAY) + " --png " +
                           ShellQuoted(Path("theirs.png")) + " enter");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
    EXPECT_EQ(ReadWholeFile(Path("theirs.png")), "old");
    EXPECT_EQ(Files(), std::vector<std::string>{"theirs.png"});
}

TEST_F(TempDir, TemporaryNamesFitAndNeverStay) {
    // Only five bytes are left below the limit, so a temporary name made by adding a longer suffix
    // to the target's name would be refused.
    const std::string longest(250, 'n');  // NAME_MAX is 255
    const Result r = Replay("--png " + ShellQuoted(Path(longest)) + " f1");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Files(), std::vector<std::string>{longest});

    // A file size limit whose signal is not ignored ends the program part way through a write.
    std::ofstream(Path("a.png")) << "old";
    const Result killed = Replay("--png " + ShellQuoted(Path("a.png")) + " f1", "ulimit -f 1;");
    // Here XFSZ keeps its default action, unlike in the disk full cases, so the run ends by the
    // signal and not with exit code 1.
    EXPECT_EQ(killed.signal, SIGXFSZ);
    EXPECT_EQ(ReadWholeFile(Path("a.png")), "old");
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.png", longest}));
}

// strace holds the program in its fsync for a while, from outside: the temporary file exists,
// complete, not yet renamed, when the signal comes.
TEST_F(TempDir, SigintOrSigtermWhileWritingRemovesTheTemporaryFile) {
    for (int signal : {SIGINT, SIGTERM}) {
        std::ofstream(Path("a.png")) << "old";
        // Without this the second round could read the process id left by the first.
        fs::remove(Path("pid"));
        // The shell writes its own process id and then becomes the tool through exec, so the
        // number in the file is the tool's.
        const std::string script = "echo $$ >" + ShellQuoted(Path("pid")) + "; exec " +
                                   ShellQuoted(TETRA_REPLAY) + " --png " +
                                   ShellQuoted(Path("a.png")) + " f1 >/dev/null";
        const pid_t strace = fork();
        ASSERT_GE(strace, 0);
        if (strace == 0) {
            // An ignored signal stays ignored across exec, so a setting inherited from whatever
            // started the tests would keep the tool from being ended.
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            // The delay is in microseconds, so fsync is held up for 3 seconds, which is the time
            // the loop below has to find the file and send the signal.
            execl(STRACE, "strace", "-f", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                  "inject=fsync:delay_enter=3000000", "sh", "-c", script.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only if strace could not be started. _exit skips the exit handlers and
            // stream buffers copied from the test process.
            _exit(127);
        }
        std::string temp;
        // At most 20000 rounds with a pause of a millisecond each, so a tool that never creates
        // the file fails the test after some 20 seconds and does not hang it.
        for (int i = 0; i < 20000 && temp.empty(); ++i) {
            for (const std::string& name : Files()) {
                if (name.rfind(".tetra-", 0) == 0) {
                    temp = name;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Seven characters of ".tetra-" and six that vary make 13.
        EXPECT_EQ(temp.size(), 13u) << "the temporary file appears, named .tetra-XXXXXX";
        // The leading 0 turns an empty file into the number 0, where stol would throw.
        const pid_t replay = static_cast<pid_t>(std::stol("0" + ReadWholeFile(Path("pid"))));
        // An id of 0 would send the signal to the test's own process group.
        if (!temp.empty() && replay > 0) {
            kill(replay, signal);
        }
        int status = 0;
        ASSERT_EQ(waitpid(strace, &status, 0), strace);
        // strace ends itself with the signal that ended the program it ran, so its wait status
        // tells how the tool ended.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << strsignal(signal) << ": status " << status;
        EXPECT_EQ(ReadWholeFile(Path("a.png")), "old");
        EXPECT_EQ(Files(), (std::vector<std::string>{"a.png", "pid"})) << strsignal(signal);
    }
}

TEST_F(TempDir, EveryWriteToStandardOutputIsChecked) {
    struct Case {
        const char* args;
        const char* stdoutTo;
        const char* reason;
    };
    // /dev/full accepts the open and refuses the data, while "&-" leaves the tool with no standard
    // output at all. The two must be told apart by the system's reason in the message.
    const Case cases[] = {
        {"--help", "/dev/full", "No space left on device"},
        {"--version", "/dev/full", "No space left on device"},
        {"--version", "&-", "Bad file descriptor"},
        {"enter", "&-", "Bad file descriptor"},
        {"--png - enter", "&-", "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        const Result r = Replay(c.args, "", c.stdoutTo);
        EXPECT_EQ(r.status, 1) << c.args << " >" << c.stdoutTo;
        EXPECT_EQ(r.err,
                  std::string("tetra-replay: cannot write to standard output: ") + c.reason + "\n")
            << c.args << " >" << c.stdoutTo;
    }

    // Closed standard output: a picture file opened later must not take its place.
    const Result closed = Replay("--svg " + ShellQuoted(Path("a.svg")) + " enter f1", "", "&-");
    // With descriptor 1 closed, the next file opened would normally get that number, and the table
    // would be written into the picture.
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(ReadWholeFile(Path("a.svg")).rfind("<?xml", 0), 0u) << "the picture is still written";

    // A reader that is gone: a billion steps would take hours, the first failed write ends it.
    std::string keys;
    // A thousand arguments of a million steps each make the billion.
    for (int i = 0; i < 1000; ++i) {
        keys += " f1*1000000";
    }
    const std::string status = ShellQuoted(Path("status"));
    // A pipeline returns the status of its last command, here true, so the tool's own status
    // travels through a file. Ignoring PIPE turns the lost reader into a write error, and timeout
    // gives 124 if the tool is still running after 60 seconds.
    const Result early = Shell("trap '' PIPE; { timeout 60 " + ShellQuoted(TETRA_REPLAY) + keys +
                               "; echo $? >" + status + "; } | true; exit $(cat " + status + ")");
    EXPECT_EQ(early.status, 1) << "124: it went on computing";
    EXPECT_EQ(early.err, "tetra-replay: cannot write to standard output: Broken pipe\n");

    // A picture asked for is written even so, whatever the caller did with SIGPIPE.
    const std::string script = "{ " + ShellQuoted(TETRA_REPLAY) + " --png " +
                               ShellQuoted(Path("a.png")) + " f1*3000; echo $? >" + status +
                               "; } | true; exit $(cat " + status + ")";
    // With the empty prefix SIGPIPE has its inherited setting and with the other it is ignored;
    // the result must be the same. The 3000 steps print far more than a pipe can hold, so a write
    // is sure to meet the closed end.
    for (const char* pipe : {"", "trap '' PIPE;"}) {
        // A picture from the first round would otherwise satisfy the check in the second.
        fs::remove(Path("a.png"));
        const Result r = Shell(pipe + script);
        EXPECT_EQ(r.status, 1) << pipe;
        EXPECT_EQ(r.err, "tetra-replay: cannot write to standard output: Broken pipe\n") << pipe;
        EXPECT_TRUE(ReadPng(Path("a.png")).has_value()) << pipe;
    }
}

TEST(ReplayOptions, HelpAndVersion) {
    const Result help = Replay("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: tetra-replay [--png FILE] [--svg FILE] [--json] KEY...\n", 0),
              0u);
    const Result version = Replay("--version");
    EXPECT_EQ(version.status, 0);
    // Only the program's name is compared, so a new version number does not break the test.
    EXPECT_EQ(version.out.rfind("tetra-replay ", 0), 0u);
}

TEST(KeyNames, ParseToCodesAndShiftStates) {
    struct Case {
        const char* text;
        WORD code;
        bool shift, ctrl;
        long count;
        const char* name;
    };
    // Names are read without regard to case and reported in one fixed spelling, without the repeat
    // count. A single bare digit is the digit key, so "9" is 57, while "vk9" is code 9, Tab; from
    // 10 up a bare number is a code. Function keys count on from F1 = 112, so F24 is 112 + 23 =
    // 135. A code without a name is shown as "Key" and its number.
    const Case cases[] = {
        {"enter", 13, false, false, 1, "Enter"},
        {"ESC", 27, false, false, 1, "Esc"},
        {"F1", 112, false, false, 1, "F1"},
        {"f24", 135, false, false, 1, "F24"},
        {"a", 65, false, false, 1, "A"},
        {"Z", 90, false, false, 1, "Z"},
        {"0", 48, false, false, 1, "0"},
        {"9", 57, false, false, 1, "9"},
        {"space", 32, false, false, 1, "Space"},
        {"tab", 9, false, false, 1, "Tab"},
        {"backspace", 8, false, false, 1, "Backspace"},
        {"shift", 16, false, false, 1, "Shift"},
        {"ctrl", 17, false, false, 1, "Ctrl"},
        {"alt", 18, false, false, 1, "Alt"},
        {"left", 37, false, false, 1, "Left"},
        {"up", 38, false, false, 1, "Up"},
        {"right", 39, false, false, 1, "Right"},
        {"down", 40, false, false, 1, "Down"},
        {"pageup", 33, false, false, 1, "PageUp"},
        {"pagedown", 34, false, false, 1, "PageDown"},
        {"home", 36, false, false, 1, "Home"},
        {"end", 35, false, false, 1, "End"},
        {"insert", 45, false, false, 1, "Insert"},
        {"delete", 46, false, false, 1, "Delete"},
        {"10", 10, false, false, 1, "Key 10"},
        {"vk1", 1, false, false, 1, "Key 1"},
        {"vk8", 8, false, false, 1, "Backspace"},
        {"VK9", 9, false, false, 1, "Tab"},
        {"vk48", 48, false, false, 1, "0"},
        {"shift+vk254*2", 254, true, false, 2, "Shift+Key 254"},
        {"254", 254, false, false, 1, "Key 254"},
        {"113", 113, false, false, 1, "F2"},
        {"Shift+F1*3", 112, true, false, 3, "Shift+F1"},
        {"ctrl+enter", 13, false, true, 1, "Ctrl+Enter"},
        {"f1*1000000", 112, false, false, 1000000, "F1"},
        {"ctrl+shift+a", 65, true, true, 1, "Ctrl+Shift+A"},
    };
    for (const Case& c : cases) {
        const KeyStep k = ParseKey(c.text);
        EXPECT_EQ(k.code, c.code) << c.text;
        EXPECT_EQ(k.shift.Contains(ssShift), c.shift) << c.text;
        EXPECT_EQ(k.shift.Contains(ssCtrl), c.ctrl) << c.text;
        EXPECT_EQ(k.count, c.count) << c.text;
        EXPECT_EQ(k.name, c.name) << c.text;
    }
}

}  // namespace
