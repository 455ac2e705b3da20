// tetra-replay as its users run it: the numbers, the pictures, and every way it can fail.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "replay/KeyArgs.h"
#include "replay/Png.h"
#include "tests/support/ReadPng.h"
#include "tests/unit/ProgramFixture.h"
#include "tests/unit/RecordingCanvas.h"
#include "tests/unit/ShellText.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;  // exit code, or -1 if a signal ended it
    int signal = 0;
    std::string out;
    std::string err;
};

// Runs a shell script with its output and errors caught; stdoutTo redirects its output instead.
Result Shell(const std::string& script, const std::string& stdoutTo = "") {
    const fs::path dir = fs::temp_directory_path() / ("replay-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string out = (dir / "out").string();
    const std::string err = (dir / "err").string();
    const std::string command = "{ " + script + "; } >" +
                                (stdoutTo.empty() ? ShellQuoted(out) : stdoutTo) + " 2>" +
                                ShellQuoted(err);
    const int raw = std::system(command.c_str());  // one shell, so a signal's status shows
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    r.out = ReadWholeFile(out);
    r.err = ReadWholeFile(err);
    fs::remove(out);
    return r;
}

// Runs the tool through the shell, so a test can set limits or redirect first.
Result Replay(const std::string& args, const std::string& before = "",
              const std::string& stdoutTo = "") {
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
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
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
        last = last.substr(last.rfind('\n') + 1);
        EXPECT_EQ(last, c.lastLine) << c.keys;
        EXPECT_EQ(r.err, "");
    }
}

TEST(ReplayJson, OneLinePerKeyAndNothingElse) {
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
    for (int i = 0; i < 5; ++i) {
        Press(VK_F1);
    }
    Press(VK_F2);
    Press(VK_RETURN);
    const PixelBuffer& client = Form1->Canvas->Pixels();
    EXPECT_EQ(png->width, Form1->Width);
    EXPECT_EQ(png->height, Form1->Height);
    EXPECT_TRUE(*png == client);
    EXPECT_EQ(Files(), std::vector<std::string>{"a.png"});
}

// The picture after one turn, kept from a separate encoding as 8-bit RGB: the file made now is
// no larger and holds the very same pixels.
TEST_F(TempDir, PngAfterOneTurnIsNoLargerThanTheKnownFileAndTheSamePixels) {
    const Result r = Replay("--png " + ShellQuoted(Path("a.png")) + " f1");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string known = ReadWholeFile(PNG_AFTER_ONE_TURN);
    ASSERT_EQ(known.size(), 3523u);
    EXPECT_LE(ReadWholeFile(Path("a.png")).size(), known.size());
    const std::optional<PixelBuffer> made = ReadPng(Path("a.png"));
    const std::optional<PixelBuffer> kept = ReadPng(PNG_AFTER_ONE_TURN);
    ASSERT_TRUE(made.has_value());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(made->width, kept->width);
    EXPECT_EQ(made->height, kept->height);
    EXPECT_TRUE(*made == *kept);
}

// Pictures of n colours: the smallest exact form, colour-mapped with the fewest bits a pixel
// that hold n indices (PNG allows 1, 2, 4 and 8), 8-bit RGB beyond 256; each reads back the
// same. Colour type and bit depth are bytes 24 and 25 of the file (in its header chunk).
TEST_F(TempDir, PngIsTheSmallestExactFormForItsColours) {
    struct Case {
        int colours;
        int depth;
        int colourType;  // 3 colour-mapped, 2 RGB
    };
    const Case cases[] = {{1, 1, 3},  {2, 1, 3},  {3, 2, 3},   {4, 2, 3},   {5, 4, 3},
                          {16, 4, 3}, {17, 8, 3}, {256, 8, 3}, {257, 8, 2}, {5000, 8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("colours " + std::to_string(c.colours));
        PixelBuffer picture(101, 53);  // rows of odd lengths, so packed rows end inside a byte
        const std::span<std::uint32_t> pixels = picture.Pixels();
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const auto k =
                static_cast<std::uint32_t>((i * 7) % static_cast<std::size_t>(c.colours));
            pixels[i] = RgbToPixel((k * 0x010305u + 0x203040u) & 0xFFFFFFu);
        }
        const std::string file = EncodePng(picture);
        ASSERT_GT(file.size(), 26u);
        EXPECT_EQ(static_cast<unsigned char>(file[24]), c.depth);
        EXPECT_EQ(static_cast<unsigned char>(file[25]), c.colourType);
        { std::ofstream(Path("n.png"), std::ios::binary) << file; }
        const std::optional<PixelBuffer> back = ReadPng(Path("n.png"));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->width, picture.width);
        EXPECT_EQ(back->height, picture.height);
        EXPECT_TRUE(*back == picture);
    }
}

// A canvas drawing in memory a window lends it (the SDL window's surface) is encoded as it is
// shown: the pixels are read through the lent memory, not through storage of the buffer's own.
TEST_F(TempDir, PngOfACanvasDrawingInLentMemoryHoldsWhatItDrew) {
    constexpr int kW = 7;
    constexpr int kH = 4;
    std::vector<std::uint32_t> window(static_cast<std::size_t>(kW) * kH, 0xDEADBEEF);
    TCanvas canvas;
    canvas.Resize(kW, kH, window.data());
    canvas.Fill(RGB(10, 20, 30));
    canvas.MoveTo(1, 2);
    canvas.LineTo(6, 2);  // (1,2) to (5,2): the end pixel is not drawn
    const std::string file = EncodePng(canvas.Pixels());
    { std::ofstream(Path("lent.png"), std::ios::binary) << file; }
    const std::optional<PixelBuffer> back = ReadPng(Path("lent.png"));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->width, kW);
    ASSERT_EQ(back->height, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const bool stroke = y == 2 && x >= 1 && x <= 5;
            EXPECT_EQ(back->At(x, y), RgbToPixel(stroke ? clBlack : RGB(10, 20, 30)))
                << x << "," << y;
        }
    }
}

TEST_F(TempDir, SvgHoldsTheStrokesSinceTheLastClear) {
    const Result r = Replay("--svg " + ShellQuoted(Path("a.svg")) + " --png " +
                            ShellQuoted(Path("a.png")) + " enter f1");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = ReadWholeFile(Path("a.svg"));
    const std::string size = "width=\"" + std::to_string(Form1->Width) + "\" height=\"" +
                             std::to_string(Form1->Height) + "\"";
    char fill[8];
    const TColor c = ColorToRGB(Form1->Color);
    std::snprintf(fill, sizeof fill, "#%02x%02x%02x", unsigned{RedOf(c)}, unsigned{GreenOf(c)},
                  unsigned{BlueOf(c)});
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
    Press(VK_RETURN);
    RecordingCanvas rec(Form1->Canvas);
    Press(VK_F1);
    std::vector<std::string> expected;
    std::string pen;
    for (const std::string& call : rec.calls) {
        const std::string at = call.substr(call.find('(') + 1, call.size() - call.find('(') - 2);
        if (call.rfind("LineTo", 0) == 0) {
            expected.push_back(pen);
            expected.back() += "-" + at;
        }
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
        // A flag twice.
        "--json --json f1",
        "--help --help",
        "-h --help",
        "--version --version",
    };
    for (const char* args : bad) {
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
    EXPECT_NE(Replay("--json f1 --json").err.find("--json is given twice"), std::string::npos);

    // The same file under two names is seen through links too; nothing is written.
    std::ofstream(Path("a")) << "old";
    fs::create_hard_link(Path("a"), Path("hard"));
    fs::create_symlink("a", Path("soft"));
    for (const char* other : {"hard", "soft"}) {
        const Result r = Replay("--png " + ShellQuoted(Path("a")) + " --svg " +
                                ShellQuoted(Path(other)) + " f1");
        EXPECT_EQ(r.status, 2) << other;
        EXPECT_NE(r.err.find("name the same file"), std::string::npos) << r.err;
    }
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
        EXPECT_EQ(Files(), std::vector<std::string>{"old.png"}) << c.what;
    }
    std::ifstream in(Path("old.png"));
    std::string content;
    in >> content;
    EXPECT_EQ(content, "old") << "the file under the asked name is untouched";
    if (geteuid() != 0) {
        fs::create_directories(Path("ro"));
        fs::permissions(Path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(Replay("--png " + ShellQuoted(Path("ro/a.png")) + " enter").status, 1);
        fs::permissions(Path("ro"), fs::perms::owner_all);
    }
    const Result full = Replay("enter", "", "/dev/full");
    EXPECT_EQ(full.status, 1) << "stdout that cannot be written";
    EXPECT_NE(full.err.find("cannot write to standard output"), std::string::npos) << full.err;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// As the root user may write any file, a refusal is seen through an ordinary user's eyes.
constexpr const char* kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

// Standard output, a picture sent there, and its file are one: the bytes of --png FILE.
TEST_F(TempDir, DashAndDevStdoutAreStandardOutput) {
    ASSERT_EQ(Replay("--png " + ShellQuoted(Path("a.png")) + " --svg " +
                     ShellQuoted(Path("a.svg")) + " f1")
                  .status,
              0);
    const std::string png = ReadWholeFile(Path("a.png"));
    const std::string svg = ReadWholeFile(Path("a.svg"));
    struct Case {
        std::string args;
        std::string stdoutTo;
        const std::string& expected;
    };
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
    if (mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        devices.push_back(Path("null"));
    }
    devices.push_back("/dev/null");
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
    std::thread reader([&] {
        const int fd = open(Path("fifo").c_str(), O_RDONLY);
        char buffer[4096];
        for (ssize_t n = 0; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) {
            received.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
    });
    const Result fifo = Replay("--svg " + ShellQuoted(Path("fifo")) + " enter f1");
    reader.join();
    EXPECT_EQ(fifo.status, 0) << fifo.err;
    EXPECT_EQ(fifo.err, "") << "nothing said where no one is at a terminal";
    EXPECT_TRUE(received == svg) << "the reader got " << received.size() << " bytes";
    EXPECT_TRUE(S_ISFIFO(ModeOf(Path("fifo"))));

    // A socket cannot be opened: a failure, and the socket is left alone.
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sockPath = Path("sock");
    ASSERT_LT(sockPath.size(), sizeof address.sun_path);
    sockPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const Result r = Replay("--png " + ShellQuoted(sockPath) + " enter");
    close(sock);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write '" + sockPath + "': it is a socket"), std::string::npos)
        << r.err;
    EXPECT_TRUE(S_ISSOCK(ModeOf(sockPath)));

    fs::create_directories(Path("folder"));
    const Result folder = Replay("--png " + ShellQuoted(Path("folder")) + " enter");
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("Is a directory"), std::string::npos) << folder.err;
    EXPECT_TRUE(fs::is_empty(Path("folder")));

    std::vector<std::string> expected = {"a.svg", "fifo", "folder", "sock"};
    if (devices.size() == 2) {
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
    chmod(Path("real/target.png").c_str(), 0604);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(Path("hard.png").c_str(), 65534, 65534), 0);
    }
    struct Case {
        std::string target;   // as given
        std::string written;  // the file that must hold the picture
        mode_t mode;
    };
    const Case cases[] = {
        {"link-to-link.png", "real/target.png", 0604},
        {"dangling.png", "real/new.png", 0640},  // new: 0666 less the umask 027
        {"hard.png", "hard.png", 0644},
    };
    for (const Case& c : cases) {
        const Result r = Replay("--png " + ShellQuoted(Path(c.target)) + " f1", "umask 027;");
        ASSERT_EQ(r.status, 0) << c.target << ": " << r.err;
        EXPECT_TRUE(ReadPng(Path(c.written)).has_value()) << c.written;
        EXPECT_EQ(ModeOf(Path(c.written)), S_IFREG | c.mode) << c.written;
    }
    EXPECT_EQ(fs::read_symlink(Path("link.png")), "real/target.png");
    EXPECT_EQ(fs::read_symlink(Path("link-to-link.png")), "link.png");
    EXPECT_EQ(fs::read_symlink(Path("dangling.png")), "real/new.png");
    // Whole-or-nothing replaces the inode: the other name keeps the old bytes.
    EXPECT_EQ(ReadWholeFile(Path("other-name.png")), "old");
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
    if (geteuid() == 0) {
        as = std::string(kAsNobody) + " ";
        chmod(Path("theirs.png").c_str(), 0644);
        chmod(dir_.c_str(), 0777);
    } else {
        chmod(Path("theirs.png").c_str(), 0444);
    }
    const Result r = Shell("exec " + as + ShellQuoted(TETRA_REPLAY) + " --png " +
                           ShellQuoted(Path("theirs.png")) + " enter");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
    EXPECT_EQ(ReadWholeFile(Path("theirs.png")), "old");
    EXPECT_EQ(Files(), std::vector<std::string>{"theirs.png"});
}

// A folder the user may write but not read cannot be locked (nor synced): its pictures are
// written all the same, a new one and a replaced one.
TEST_F(TempDir, AFolderTheUserMayNotReadGetsItsPictures) {
    fs::create_directories(Path("wx"));
    std::ofstream(Path("wx/old.png")) << "old";
    chmod(Path("wx/old.png").c_str(), 0666);
    chmod(Path("wx").c_str(), 0333);
    const std::string as = geteuid() == 0 ? std::string(kAsNobody) + " " : "";
    for (const char* file : {"wx/new.png", "wx/old.png"}) {
        const Result r = Shell("exec " + as + ShellQuoted(TETRA_REPLAY) + " --png " +
                               ShellQuoted(Path(file)) + " f1");
        EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    }
    chmod(Path("wx").c_str(), 0755);
    EXPECT_TRUE(ReadPng(Path("wx/new.png")).has_value());
    EXPECT_TRUE(ReadPng(Path("wx/old.png")).has_value());
    std::vector<std::string> inside;
    for (const auto& e : fs::directory_iterator(Path("wx"))) {
        inside.push_back(e.path().filename().string());
    }
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(inside, (std::vector<std::string>{"new.png", "old.png"}));
}

TEST_F(TempDir, TemporaryNamesFitAndNeverStay) {
    const std::string longest(250, 'n');  // NAME_MAX is 255
    const Result r = Replay("--png " + ShellQuoted(Path(longest)) + " f1");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Files(), std::vector<std::string>{longest});

    // A file size limit whose signal is not ignored ends the program part way through a write.
    std::ofstream(Path("a.png")) << "old";
    const Result killed = Replay("--png " + ShellQuoted(Path("a.png")) + " f1", "ulimit -f 1;");
    EXPECT_EQ(killed.signal, SIGXFSZ);
    EXPECT_EQ(ReadWholeFile(Path("a.png")), "old");
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.png", longest}));
}

// strace holds the program in its fsync for a while, from outside: the temporary file exists,
// complete, not yet renamed, when the signal comes.
TEST_F(TempDir, SigintOrSigtermWhileWritingRemovesTheTemporaryFile) {
    for (int signal : {SIGINT, SIGTERM}) {
        std::ofstream(Path("a.png")) << "old";
        fs::remove(Path("pid"));
        const std::string script = "echo $$ >" + ShellQuoted(Path("pid")) + "; exec " +
                                   ShellQuoted(TETRA_REPLAY) + " --png " +
                                   ShellQuoted(Path("a.png")) + " f1 >/dev/null";
        const pid_t strace = fork();
        ASSERT_GE(strace, 0);
        if (strace == 0) {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            execl(STRACE, "strace", "-f", "-o", "/dev/null", "-e", "trace=fsync", "-e",
                  "inject=fsync:delay_enter=3000000", "sh", "-c", script.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        std::string temp;
        for (int i = 0; i < 20000 && temp.empty(); ++i) {
            for (const std::string& name : Files()) {
                if (name.rfind(".tetra-", 0) == 0) {
                    temp = name;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(temp.size(), 13u) << "the temporary file appears, named .tetra-XXXXXX";
        const pid_t replay = static_cast<pid_t>(std::stol("0" + ReadWholeFile(Path("pid"))));
        if (!temp.empty() && replay > 0) {
            kill(replay, signal);
        }
        int status = 0;
        ASSERT_EQ(waitpid(strace, &status, 0), strace);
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
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(ReadWholeFile(Path("a.svg")).rfind("<?xml", 0), 0u) << "the picture is still written";

    // A reader that is gone: a billion steps would take hours, the first failed write ends it.
    std::string keys;
    for (int i = 0; i < 1000; ++i) {
        keys += " f1*1000000";
    }
    const std::string status = ShellQuoted(Path("status"));
    const Result early = Shell("trap '' PIPE; { timeout 60 " + ShellQuoted(TETRA_REPLAY) + keys +
                               "; echo $? >" + status + "; } | true; exit $(cat " + status + ")");
    EXPECT_EQ(early.status, 1) << "124: it went on computing";
    EXPECT_EQ(early.err, "tetra-replay: cannot write to standard output: Broken pipe\n");

    // A picture asked for is written even so, whatever the caller did with SIGPIPE.
    const std::string script = "{ " + ShellQuoted(TETRA_REPLAY) + " --png " +
                               ShellQuoted(Path("a.png")) + " f1*3000; echo $? >" + status +
                               "; } | true; exit $(cat " + status + ")";
    for (const char* pipe : {"", "trap '' PIPE;"}) {
        fs::remove(Path("a.png"));
        const Result r = Shell(pipe + script);
        EXPECT_EQ(r.status, 1) << pipe;
        EXPECT_EQ(r.err, "tetra-replay: cannot write to standard output: Broken pipe\n") << pipe;
        EXPECT_TRUE(ReadPng(Path("a.png")).has_value()) << pipe;
    }
}

// Starts argv with every signal at its default and none blocked, whatever this process has
// (a test runner may ignore some), with standard output and errors to the files out and err;
// each pair of descriptors gives this process's first as the child's second.
pid_t Start(const std::vector<std::string>& argv, const std::string& out, const std::string& err,
            const std::vector<std::pair<int, int>>& descriptors = {},
            const std::vector<std::string>& environment = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (const auto& [from, to] : descriptors) {
        posix_spawn_file_actions_adddup2(&actions, from, to);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<std::string> envStrings = environment;
    for (char** e = environ; *e != nullptr; ++e) {
        envStrings.emplace_back(*e);  // later duplicates lose: the ones given come first
    }
    std::vector<char*> env;
    env.reserve(envStrings.size() + 1);
    for (std::string& e : envStrings) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : -1;
}

Result Finish(pid_t pid, const std::string& out, const std::string& err) {
    Result r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    r.out = ReadWholeFile(out);
    r.err = ReadWholeFile(err);
    return r;
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n = 0; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// Outside the folder the tests list, so what the runs leave there is what the tool left.
std::string Scratch(const std::string& name) {
    return (fs::temp_directory_path() / ("replay-scratch-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// A descriptor handed to the program, as a shell hands over >(...) or 3>&...: written through
// as it is, and read here from its other end.
TEST_F(TempDir, InheritedDescriptorsAreWrittenThrough) {
    ASSERT_EQ(Replay("--png " + ShellQuoted(Path("a.png")) + " f1").status, 0);
    const std::string png = ReadWholeFile(Path("a.png"));
    fs::remove(Path("a.png"));
    struct Case {
        const char* what;
        const char* name;  // as given, with the descriptor as 3
        int type;          // 0 a pipe, else the type of a Unix socket pair
        bool childReads;   // the child is given the read end: opened anew for writing
    };
    const Case cases[] = {
        {"pipe", "/dev/fd/3", 0, false},
        {"pipe as /proc/self/fd", "/proc/self/fd/3", 0, false},
        {"stream socket", "/dev/fd/3", SOCK_STREAM, false},
        {"a pipe's read end, opened for writing as the shell would", "/dev/fd/3", 0, true},
    };
    const std::string out = Scratch("out"), err = Scratch("err");
    for (const Case& c : cases) {
        int ends[2];
        ASSERT_EQ(c.type == 0 ? pipe2(ends, O_CLOEXEC)
                              : socketpair(AF_UNIX, c.type | SOCK_CLOEXEC, 0, ends),
                  0);
        const int ours = ends[0];
        const int theirs = c.childReads ? ends[0] : ends[1];
        const pid_t pid = Start({TETRA_REPLAY, "--png", c.name, "f1"}, out, err, {{theirs, 3}});
        const Result r = Finish(pid, out, err);
        close(ends[1]);  // the last write end here: the reads below end where the child's did
        const std::string got = ReadAll(ours);
        close(ends[0]);
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.what;
        EXPECT_TRUE(got == png) << c.what << ": the reader got " << got.size() << " bytes";
    }

    // A shell's process substitution, read by a program of its own.
    const Result sub =
        Shell("exec bash -c " +
              ShellQuoted(ShellQuoted(TETRA_REPLAY) + " --svg >(cat >" +
                          ShellQuoted(Path("got.svg")) + ") f1; s=$?; wait $!; exit $s"));
    EXPECT_EQ(sub.status, 0) << sub.err;
    ASSERT_EQ(Replay("--svg " + ShellQuoted(Path("a.svg")) + " f1").status, 0);
    EXPECT_TRUE(ReadWholeFile(Path("got.svg")) == ReadWholeFile(Path("a.svg")));
    fs::remove(Path("got.svg"));
    fs::remove(Path("a.svg"));

    // A regular file behind the descriptor is replaced whole under its name; one whose name is
    // deleted has none, and gets the picture in place rather than a new file named after it.
    std::ofstream(Path("kept.png")) << "old";
    const int kept = open(Path("kept.png").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int gone = open(Path("delme").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(kept, 0);
    ASSERT_GE(gone, 0);
    ASSERT_EQ(write(gone, "old bytes", 9), 9);
    fs::remove(Path("delme"));
    for (const int fd : {kept, gone}) {
        const Result r = Finish(
            Start({TETRA_REPLAY, "--png", "/dev/fd/7", "f1"}, out, err, {{fd, 7}}), out, err);
        EXPECT_EQ(r.status, 0) << r.err;
    }
    EXPECT_TRUE(ReadWholeFile(Path("kept.png")) == png);
    std::string deleted(png.size() + 16, '\0');
    deleted.resize(static_cast<std::size_t>(pread(gone, deleted.data(), deleted.size(), 0)));
    EXPECT_TRUE(deleted == png) << "the deleted file holds " << deleted.size() << " bytes";
    close(kept);
    close(gone);
    EXPECT_EQ(Files(), std::vector<std::string>{"kept.png"}) << "no file named after a link";

    // The name the descriptor was opened by is gone, another name stays: there is no name
    // known to replace it under, and writing in place would change it under the other name.
    std::ofstream(Path("first")) << "old";
    fs::create_hard_link(Path("first"), Path("second"));
    const int split = open(Path("first").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(split, 0);
    fs::remove(Path("first"));
    const Result refused =
        Finish(Start({TETRA_REPLAY, "--png", "/dev/fd/7", "f1"}, out, err, {{split, 7}}), out, err);
    close(split);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "tetra-replay: cannot write '/dev/fd/7': the file it leads to has no name here to "
              "replace it under (moved to another folder tree, or its name deleted while other "
              "names stay); give one of its names\n");
    EXPECT_EQ(ReadWholeFile(Path("second")), "old");
    EXPECT_EQ(Files(), (std::vector<std::string>{"kept.png", "second"}));
    fs::remove(out);
    fs::remove(err);
}

// strace sends the signal as the program enters its first fsync, the temporary file written
// and not yet renamed; the program must remove it and end by that very signal. (SIGPIPE is
// ignored while a picture file is written: a reader gone from the table must not stop it.)
TEST_F(TempDir, EveryEndingSignalRemovesTheTemporaryFile) {
    const int signals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,   SIGTRAP,      SIGABRT,
                           SIGBUS,  SIGFPE,    SIGUSR1, SIGSEGV,  SIGUSR2,      SIGALRM,
                           SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,  SIGVTALRM,    SIGPROF,
                           SIGPOLL, SIGPWR,    SIGSYS,  SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
    const std::string out = Scratch("out"), err = Scratch("err");
    for (const int signal : signals) {
        std::ofstream(Path("a.png")) << "old";
        const std::string inject = "inject=fsync:signal=" + std::to_string(signal) + ":when=1";
        // The sanitizers' own handlers of faults would otherwise stand in the program's way.
        const pid_t pid = Start({STRACE, "-o", "/dev/null", "-e", "trace=fsync", "-e", inject,
                                 TETRA_REPLAY, "--png", Path("a.png"), "f1"},
                                out, err, {},
                                {"ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:"
                                 "handle_sigill=0:handle_abort=0:detect_leaks=0"});
        const Result r = Finish(pid, out, err);
        EXPECT_EQ(r.signal, signal)
            << strsignal(signal) << ": status " << r.status << ", " << r.err;
        EXPECT_TRUE(ReadWholeFile(Path("a.png")) == "old") << strsignal(signal);
        EXPECT_EQ(Files(), std::vector<std::string>{"a.png"}) << strsignal(signal);
    }
    fs::remove(out);
    fs::remove(err);
}

// Polls until done() or about 20 s have passed; whether done() came true.
template <typename Done>
bool WaitUntil(Done done) {
    for (int i = 0; i < 20000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// tetra-replay --png FILE KEYS under strace, which stops it at its first fsync, its picture
// complete under the temporary name but not yet in place; tampering adds strace -e options (a
// delay or a stop after its first renameat2, or that rename refused as by a file system
// without it). The test moves files about while it is stopped, then lets it go on. strace's
// log tells when the program is stopped.
class TracedWriter {
  public:
    TracedWriter(const std::string& file, const std::string& keys, const std::string& tag,
                 const std::vector<std::string>& tampering = {})
        : pidFile_(Scratch("pid-" + tag)),
          log_(Scratch("strace-" + tag)),
          out_(Scratch("out-" + tag)),
          err_(Scratch("err-" + tag)) {
        fs::remove(pidFile_);
        fs::remove(log_);
        // A sanitizer's leak check cannot run under a tracer.
        const std::string script =
            "echo $$ >" + ShellQuoted(pidFile_) + "; ASAN_OPTIONS=detect_leaks=0 exec " +
            ShellQuoted(TETRA_REPLAY) + " --png " + ShellQuoted(file) + " " + keys;
        std::vector<std::string> argv = {STRACE, "-qq",
                                         "-o",   log_,
                                         "-e",   "trace=fsync,renameat2",
                                         "-e",   "inject=fsync:signal=SIGSTOP:when=1"};
        for (const std::string& t : tampering) {
            argv.insert(argv.end(), {"-e", t});
        }
        argv.insert(argv.end(), {"sh", "-c", script});
        strace_ = Start(argv, out_, err_);
    }
    TracedWriter(const TracedWriter&) = delete;
    TracedWriter& operator=(const TracedWriter&) = delete;
    ~TracedWriter() {
        if (strace_ > 0) {
            Finish();
        }
        fs::remove(pidFile_);
        fs::remove(log_);
        fs::remove(out_);
        fs::remove(err_);
    }

    // Whether the program stopped for the nth time: 1 at its fsync, 2 where tampering stops it.
    bool WaitStopped(int nth = 1) {
        return WaitUntil([&] {
            const std::string log = ReadWholeFile(log_);
            int stops = 0;
            for (std::size_t at = 0;
                 (at = log.find("--- stopped by SIGSTOP ---", at)) != std::string::npos; ++at) {
                ++stops;
            }
            // 0 until the file holds the number (strtol of nothing is 0).
            pid_ = static_cast<pid_t>(std::strtol(ReadWholeFile(pidFile_).c_str(), nullptr, 10));
            return stops >= nth && pid_ > 0;
        });
    }
    // Lets a stopped program go on.
    void Continue() const { kill(pid_, SIGCONT); }
    // Lets it go on until it ends: a SIGCONT that comes before a stop is simply sent again.
    Result Finish() {
        Result r;
        int status = 0;
        const bool ended = WaitUntil([&] {
            if (pid_ > 0) {
                kill(pid_, SIGCONT);
            }
            return waitpid(strace_, &status, WNOHANG) == strace_;
        });
        if (!ended) {
            kill(strace_, SIGKILL);
            waitpid(strace_, &status, 0);
        }
        strace_ = -1;
        r.status = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadWholeFile(err_);
        return r;
    }

  private:
    std::string pidFile_, log_, out_, err_;
    pid_t strace_ = -1;
    pid_t pid_ = -1;  // the tool's own, which strace traces: the shell's, after its exec
};

// What takes the name while the picture is written, a new name or one whose old file someone
// else removes, is kept: strace stops the program as it enters its first fsync, when the
// temporary file exists and the name was looked at; the name is taken, and the program is let
// go on. The same where the file system has no renames that keep a name taken (some network
// file systems): the first renameat2 refused, the program falls back to a hard link or to the
// plain rename after a look at the name.
TEST_F(TempDir, ANameTakenWhileThePictureIsWrittenIsKept) {
    struct Case {
        const char* what;
        bool existing;                          // the name held a file of its own
        bool removed;                           // which is removed before the name is taken
        void (*take)(const std::string& path);  // none: the name is left as it is
        bool (*kept)(const std::string& path);
    };
    auto fifo = [](const std::string& p) { mkfifo(p.c_str(), 0644); };
    auto isFifo = [](const std::string& p) { return fs::is_fifo(fs::symlink_status(p)); };
    auto link = [](const std::string& p) { fs::create_symlink("elsewhere.png", p); };
    auto isLink = [](const std::string& p) { return fs::is_symlink(fs::symlink_status(p)); };
    auto theirs = [](const std::string& p) { std::ofstream(p) << "theirs"; };
    auto isTheirs = [](const std::string& p) { return ReadWholeFile(p) == "theirs"; };
    auto isPng = [](const std::string& p) { return ReadWholeFile(p).rfind("\x89PNG\r\n", 0) == 0; };
    const Case cases[] = {
        {"a FIFO", false, false, fifo, isFifo},
        {"a symbolic link", false, false, link, isLink},
        {"another program's file", false, false, theirs, isTheirs},
        {"a FIFO in place of the file", true, true, fifo, isFifo},
        {"a symbolic link in place of the file", true, true, link, isLink},
        {"another program's file in place of the file", true, true, theirs, isTheirs},
        {"nothing, the old file only removed", true, true, nullptr, isPng},
        {"nothing, the old file left as it is", true, false, nullptr, isPng},
    };
    const std::string refused = "inject=renameat2:error=EINVAL:when=1";
    for (const std::string& renames : {std::string(), refused}) {
        for (const Case& c : cases) {
            const std::string what =
                std::string(c.what) + (renames.empty() ? "" : ", without renameat2");
            if (c.existing) {
                std::ofstream(Path("new.png")) << "old";
            }
            TracedWriter writer(
                Path("new.png"), "f1", "taken",
                renames.empty() ? std::vector<std::string>{} : std::vector<std::string>{renames});
            ASSERT_TRUE(writer.WaitStopped()) << what << ": it did not stop at its fsync";
            if (c.removed) {
                fs::remove(Path("new.png"));
            }
            if (c.take != nullptr) {
                c.take(Path("new.png"));
            }
            const Result r = writer.Finish();
            const int expected = c.take != nullptr ? 1 : 0;
            EXPECT_EQ(r.status, expected) << what << ": " << r.err;
            EXPECT_EQ(r.err.find("cannot write '" + Path("new.png") + "': File exists") !=
                          std::string::npos,
                      c.take != nullptr)
                << what << ": " << r.err;
            EXPECT_TRUE(c.kept(Path("new.png"))) << what << " was replaced";
            EXPECT_EQ(Files(), std::vector<std::string>{"new.png"}) << what;
            fs::remove(Path("new.png"));
        }
    }
}

// Another program that moves files onto a name, as mv does, one after another until it goes.
class Mover {
  public:
    Mover(const std::string& name, const std::string& staging)
        : thread_([this, name, staging] {
              for (int k = 0; !stop_; ++k) {
                  std::ofstream(staging) << "theirs " << k;
                  std::rename(staging.c_str(), name.c_str());
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          }) {}
    Mover(const Mover&) = delete;
    Mover& operator=(const Mover&) = delete;
    ~Mover() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Writers of one picture racing each other and another program that moves files onto the
// name. Each writer draws a picture of its own (f1 pressed a number of times of its own), so
// the name's content tells whose it is. Whatever the order: a writer ends with 0, or with 1
// saying the name is kept; the name holds the old file, a file moved there, or the picture of
// a writer that ended with 0, never one of a writer that said the name was kept; nothing else
// is left in the folder but what a message names. The paused rows hold writers where two of
// them crossed before (strace, as the attack that found it did) and expect one outcome.
TEST_F(TempDir, RacingWritersNeverLoseAFile) {
    const std::string name = Path("pic.png");
    const std::string staging = Scratch("staging");
    constexpr int kWriters = 20;
    auto keysOf = [](int writer) { return "f1*" + std::to_string(writer + 1); };
    std::vector<std::string> pictures;
    for (int i = 0; i < kWriters; ++i) {
        ASSERT_EQ(Replay("--png " + ShellQuoted(Scratch("picture")) + " " + keysOf(i)).status, 0);
        pictures.push_back(ReadWholeFile(Scratch("picture")));
        ASSERT_TRUE(i == 0 || pictures[i] != pictures[i - 1]);
    }
    fs::remove(Scratch("picture"));
    auto moveOnto = [&](const std::string& content) {
        std::ofstream(staging) << content;
        fs::rename(staging, name);
    };
    const std::string kept = "tetra-replay: cannot write '" + name +
                             "': File exists (something else took the name meanwhile, and is kept";
    const std::regex leftOver(
        "; the file that held the name before it is left as '(\\.tetra-\\w{6})'"
        " in its folder '" +
        dir_.string() + "'");
    // All at once, no tracer.
    auto racing = [&] {
        std::vector<pid_t> pids;
        pids.reserve(kWriters);
        for (int i = 0; i < kWriters; ++i) {
            pids.push_back(Start({TETRA_REPLAY, "--png", name, keysOf(i)},
                                 Scratch("out" + std::to_string(i)),
                                 Scratch("err" + std::to_string(i))));
        }
        std::vector<Result> results;
        results.reserve(kWriters);
        for (int i = 0; i < kWriters; ++i) {
            results.push_back(Finish(pids[i], Scratch("out" + std::to_string(i)),
                                     Scratch("err" + std::to_string(i))));
        }
        return results;
    };
    // Two writers held at their fsync, another program's file moved onto the name if given,
    // then let go, their renames slowed where they would cross (as the attack that found it).
    auto heldPair = [&](const char* moved) {
        TracedWriter a(name, keysOf(0), "a", {"inject=renameat2:delay_exit=500000:when=1"});
        TracedWriter b(name, keysOf(1), "b", {"inject=renameat2:delay_exit=600000:when=1"});
        EXPECT_TRUE(a.WaitStopped() && b.WaitStopped());
        if (moved != nullptr) {
            moveOnto(moved);
        }
        a.Continue();
        b.Continue();
        return std::vector<Result>{a.Finish(), b.Finish()};
    };
    // A writer that finds "theirs 1" in place of the old file, stopped right after its exchange,
    // when the name holds its picture and "theirs 1" its temporary name; then meanwhile().
    auto stoppedAfterExchange = [&](const std::function<void()>& meanwhile) {
        TracedWriter a(name, keysOf(0), "a", {"inject=renameat2:signal=SIGSTOP:when=1"});
        EXPECT_TRUE(a.WaitStopped());
        moveOnto("theirs 1");
        a.Continue();
        EXPECT_TRUE(a.WaitStopped(2));
        EXPECT_TRUE(ReadWholeFile(name) == pictures[0]) << "the exchange is done";
        meanwhile();
        return std::vector<Result>{a.Finish()};
    };
    struct Case {
        const char* what;
        int rounds;
        std::function<std::vector<Result>()> race;  // also checks the row's own outcome
    };
    const Case cases[] = {
        {"two writers held at their fsync, another program's file moved onto the name", 1,
         [&] {
             std::vector<Result> r = heldPair("theirs");
             EXPECT_EQ(ReadWholeFile(name), "theirs") << "the other program's file is kept";
             EXPECT_TRUE(r[0].status == 1 && r[1].status == 1) << "neither replaced it";
             return r;
         }},
        {"two writers held at their fsync, nothing else", 1,
         [&] {
             std::vector<Result> r = heldPair(nullptr);
             EXPECT_EQ((r[0].status == 0) + (r[1].status == 0), 1) << "one replaces the old file";
             return r;
         }},
        {"a writer stopped after its exchange, another file moved onto the name then: the one "
         "it took off cannot be put back, and stays",
         1,
         [&] {
             std::vector<Result> r = stoppedAfterExchange([&] { moveOnto("theirs 2"); });
             EXPECT_EQ(ReadWholeFile(name), "theirs 2");
             std::smatch m;
             EXPECT_TRUE(std::regex_search(r[0].err, m, leftOver)) << r[0].err;
             EXPECT_EQ(ReadWholeFile(Path(m.size() > 1 ? m[1].str() : "none")), "theirs 1");
             return r;
         }},
        {"a writer stopped after its exchange, the name removed then: the file it took off goes "
         "back",
         1,
         [&] {
             std::vector<Result> r = stoppedAfterExchange([&] { fs::remove(name); });
             EXPECT_EQ(ReadWholeFile(name), "theirs 1");
             EXPECT_EQ(r[0].err, kept + ")\n");
             return r;
         }},
        {"20 writers at once", 10,
         [&] {
             std::vector<Result> r = racing();
             EXPECT_GE(
                 std::count_if(r.begin(), r.end(), [](const Result& w) { return w.status == 0; }),
                 1)
                 << "the first replaces the old file";
             return r;
         }},
        {"20 writers at once, another program moving files onto the name", 10,
         [&] {
             const Mover mover(name, staging);
             return racing();
         }},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            const std::string what = std::string(c.what) + ", round " + std::to_string(round + 1);
            for (const std::string& n : Files()) {
                fs::remove(Path(n));
            }
            std::ofstream(name) << "old";
            const std::vector<Result> r = c.race();
            std::vector<std::string> expected = {"pic.png"};
            for (std::size_t i = 0; i < r.size(); ++i) {
                std::smatch m;
                if (std::regex_search(r[i].err, m, leftOver)) {
                    expected.push_back(m[1].str());
                    EXPECT_EQ(r[i].err, kept + m[0].str() + ")\n") << what;
                } else if (r[i].status != 0) {
                    EXPECT_EQ(r[i].err, kept + ")\n") << what << ", writer " << i;
                }
                EXPECT_TRUE(r[i].status == 0 || r[i].status == 1) << what << ", writer " << i;
            }
            const std::string there = ReadWholeFile(name);
            const auto whose = std::find(pictures.begin(), pictures.end(), there);
            if (whose != pictures.end()) {
                const auto writer = static_cast<std::size_t>(whose - pictures.begin());
                EXPECT_TRUE(writer < r.size() && r[writer].status == 0)
                    << what << ": the name holds the picture of writer " << writer
                    << ", which said " << (writer < r.size() ? r[writer].err : "nothing");
            } else {
                EXPECT_TRUE(there == "old" || there.rfind("theirs", 0) == 0)
                    << what << ": the name holds " << there.size() << " bytes of no one's";
            }
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Files(), expected) << what;
        }
    }
    for (int i = 0; i < kWriters; ++i) {
        fs::remove(Scratch("out" + std::to_string(i)));
        fs::remove(Scratch("err" + std::to_string(i)));
    }
    fs::remove(staging);
}

// Removes name in folder, and all below it, through descriptors: no path gets too long.
void RemoveTree(int folder, const std::string& name) {
    if (unlinkat(folder, name.c_str(), 0) == 0) {
        return;
    }
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (DIR* d = fd >= 0 ? fdopendir(fd) : nullptr) {
        std::vector<std::string> names;
        while (const dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
                names.emplace_back(e->d_name);
            }
        }
        for (const std::string& n : names) {
            RemoveTree(dirfd(d), n);
        }
        closedir(d);
    }
    unlinkat(folder, name.c_str(), AT_REMOVEDIR);
}

// Makes folders below at, each opened from the one above, whose names with the slashes
// between them take exactly bytes bytes; returns that relative path and the deepest folder.
std::pair<std::string, int> MakeFolders(int at, std::size_t bytes, char letter) {
    std::string path;
    int folder = dup(at);
    for (std::size_t left = bytes; left > 0;) {
        const std::size_t n = left > 200 ? 199 : left;
        const std::string name(n, letter);
        mkdirat(folder, name.c_str(), 0755);
        const int next = openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        folder = next;
        path += name;
        left -= n;
        if (left > 0) {
            path += '/';
            --left;
        }
    }
    return {path, folder};
}

// Paths as long as the kernel takes and longer, made and read here through descriptors: the
// names are resolved folder by folder, not joined into one string.
TEST_F(TempDir, LongPathsAndLongRelativeLinks) {
    ASSERT_EQ(Replay("--png " + ShellQuoted(Path("a.png")) + " f1").status, 0);
    const std::string png = ReadWholeFile(Path("a.png"));
    fs::remove(Path("a.png"));
    struct Case {
        const char* what;
        std::size_t length;  // of the path given
        std::size_t target;  // of the link's relative target, 0 for no link
        bool up;             // the target goes out of the link's folder and back into it
    };
    const Case cases[] = {
        {"a link at 3,842 bytes to 310 bytes further down", 3842, 310, false},
        {"a link at 3,842 bytes to 310 bytes up and down again", 3842, 310, true},
        {"a file at 4,500 bytes, past what one lookup takes", 4500, 0, false},
    };
    const int top = open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (const Case& c : cases) {
        const std::string last = c.target != 0 ? "lk" : "p.png";
        const auto [below, at] =
            MakeFolders(top, c.length - dir_.string().size() - 2 - last.size(), 'd');
        std::string path = dir_.string();
        path += "/" + below;
        path += "/" + last;
        ASSERT_EQ(path.size(), c.length) << c.what;
        std::string written = last;  // relative to at
        if (c.target != 0) {
            const std::string name = "/p.png";
            const std::string up = c.up ? "../" + below.substr(below.rfind('/') + 1) + "/" : "";
            const auto [down, deepest] = MakeFolders(at, c.target - up.size() - name.size(), 't');
            close(deepest);
            written = up;
            written += down;
            written += name;
            ASSERT_EQ(written.size(), c.target);
            ASSERT_EQ(symlinkat(written.c_str(), at, "lk"), 0);
        }
        const Result r = Replay("--png " + ShellQuoted(path) + " f1");
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        const int fd = openat(at, written.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0) << c.what;
        EXPECT_TRUE(fd >= 0 && ReadAll(fd) == png) << c.what;
        close(fd);
        struct stat st {};
        EXPECT_EQ(fstatat(at, last.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.target != 0) << c.what << ": the link stays";
        close(at);
        RemoveTree(top, below.substr(0, below.find('/')));
        EXPECT_EQ(Files(), std::vector<std::string>{}) << c.what;
    }
    close(top);
}

// Each message as the user reads it: what is wrong, in the words of the system's own tools
// (ls, cat) where there are some, and the folder named when it is the folder that refuses.
TEST_F(TempDir, FileMessagesSayWhatIsWrong) {
    std::ofstream(Path("o.png")) << "old";
    fs::create_directories(Path("ro"));
    std::ofstream(Path("ro/a.png")) << "old";
    chmod(Path("ro/a.png").c_str(), 0666);
    chmod(Path("ro").c_str(), 0555);
    const int sock = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(Path("sock").size(), sizeof address.sun_path);
    Path("sock").copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string as = geteuid() == 0 ? std::string(kAsNobody) + " " : "";
    struct Case {
        std::string file;
        std::string message;  // after "tetra-replay: cannot write 'FILE': "
        bool asUser = false;  // the root user may write in any folder: run as an ordinary one
    };
    const Case cases[] = {
        {Path("nosuch/"), "No such file or directory"},
        {Path("o.png/"), "Not a directory"},
        {Path("ro/"), "Is a directory"},
        {Path("ro/.."), "Is a directory"},
        {Path("sock"),
         "it is a socket, which cannot be opened by its name (a descriptor open on one can be "
         "given as /dev/fd/N)"},
        {Path("ro/a.png"), "Permission denied to create a file in its folder '" + Path("ro") + "'",
         true},
        {Path("ro/new.png"),
         "Permission denied to create a file in its folder '" + Path("ro") + "'", true},
        {"/dev/fd/9", "No such file or directory"},
        {"/dev/fd/3", "No such file or directory"},  // the first number the program may open
    };
    for (const Case& c : cases) {
        const Result r = Shell("exec " + (c.asUser ? as : "") + ShellQuoted(TETRA_REPLAY) +
                               " --png " + ShellQuoted(c.file) + " enter 3>&- 9>&-");
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_EQ(r.err, "tetra-replay: cannot write '" + c.file + "': " + c.message + "\n");
    }
    close(sock);
    chmod(Path("ro").c_str(), 0755);
    EXPECT_EQ(ReadWholeFile(Path("o.png")), "old");
    EXPECT_EQ(ReadWholeFile(Path("ro/a.png")), "old");
    EXPECT_EQ(Files(), (std::vector<std::string>{"o.png", "ro", "sock"}));
}

// With someone at the terminal, a FIFO nobody reads yet is said to be waited for, once; the
// terminal is a pseudo-terminal of the test's own.
TEST_F(TempDir, AFifoWithoutAReaderIsSaidToBeWaitedFor) {
    ASSERT_EQ(Replay("--svg " + ShellQuoted(Path("a.svg")) + " f1").status, 0);
    const std::string svg = ReadWholeFile(Path("a.svg"));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    const std::string out = Scratch("out"), err = Scratch("err");
    const pid_t pid = Start({TETRA_REPLAY, "--svg", Path("fifo"), "f1"}, out, err, {{slave, 2}});
    close(slave);
    const std::string said = "tetra-replay: waiting for a reader of '" + Path("fifo") + "'";
    std::string screen;
    for (int waited = 0; screen.find(said) == std::string::npos && waited < 30000; waited += 100) {
        pollfd ready{master, POLLIN, 0};
        char buffer[512];
        if (poll(&ready, 1, 100) > 0) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            screen.append(buffer, static_cast<std::size_t>(n));
        }
    }
    EXPECT_NE(screen.find(said), std::string::npos) << "the terminal shows: " << screen;
    const int reader = open(Path("fifo").c_str(), O_RDONLY | O_CLOEXEC);
    const std::string got = ReadAll(reader);
    close(reader);
    const Result r = Finish(pid, out, err);
    for (pollfd ready{master, POLLIN, 0}; poll(&ready, 1, 0) > 0;) {
        char buffer[512];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        screen.append(buffer, static_cast<std::size_t>(n));
    }
    close(master);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(got == svg) << "the reader got " << got.size() << " bytes";
    EXPECT_EQ(screen.find(said), screen.rfind(said)) << "said once: " << screen;
    fs::remove(out);
    fs::remove(err);
}

TEST(ReplayOptions, HelpAndVersion) {
    const Result help = Replay("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: tetra-replay [--png FILE] [--svg FILE] [--json] KEY...\n", 0),
              0u);
    const Result version = Replay("--version");
    EXPECT_EQ(version.status, 0);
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
