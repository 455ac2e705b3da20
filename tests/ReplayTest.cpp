// tetra-replay as its users run it: the numbers, the pictures, and every way it can fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "replay/KeyArgs.h"
#include "tests/ProgramFixture.h"
#include "tests/ReadPng.h"
#include "tests/RecordingCanvas.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Runs the tool through the shell, so a test can set limits or redirect first.
Result Replay(const std::string& args, const std::string& before = "",
              const std::string& stdoutTo = "") {
    const fs::path dir = fs::temp_directory_path() / ("replay-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string out = (dir / "out").string();
    const std::string err = (dir / "err").string();
    const std::string command = before + " exec " + Quote(TETRA_REPLAY) + " " + args + " >" +
                                (stdoutTo.empty() ? Quote(out) : stdoutTo) + " 2>" + Quote(err);
    const int raw = std::system(("sh -c " + Quote(command)).c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream o(out), e(err);
    std::stringstream so, se;
    so << o.rdbuf();
    se << e.rdbuf();
    r.out = so.str();
    r.err = se.str();
    return r;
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
    const Result r = Replay("--png " + Quote(Path("a.png")) + " f1*5 f2 enter");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::optional<PixelBuffer> png = ReadPng(Path("a.png"));
    ASSERT_TRUE(png.has_value());
    for (int i = 0; i < 5; ++i) {
        Press(VK_F1);
    }
    Press(VK_F2);
    Press(VK_RETURN);
    const PixelBuffer& client = Form1->Canvas->Pixels();
    EXPECT_EQ(png->width, 739);
    EXPECT_EQ(png->height, 480);
    EXPECT_TRUE(png->pixels == client.pixels);
    EXPECT_EQ(Files(), std::vector<std::string>{"a.png"});
}

TEST_F(TempDir, SvgHoldsTheStrokesSinceTheLastClear) {
    const Result r =
        Replay("--svg " + Quote(Path("a.svg")) + " --png " + Quote(Path("a.png")) + " enter f1");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(Path("a.svg"));
    std::stringstream s;
    s << in.rdbuf();
    const std::string svg = s.str();
    EXPECT_NE(svg.find(R"(<svg xmlns="http://www.w3.org/2000/svg" width="739" height="480")"),
              std::string::npos);
    EXPECT_NE(svg.find(R"(<rect x="0" y="0" width="739" height="480" fill="#f0f0f0"/>)"),
              std::string::npos);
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
        "",    "nosuchkey", "f1*0",  "f1*1000001",   "f1*",   "f1*x",   "255",      "00",
        "f25", "esc enter", "esc*2", "--nope enter", "--png", "shift+", "f1 --png",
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
}

TEST_F(TempDir, FileErrorsExitWithOneAndLeaveNoPartialFile) {
    std::ofstream(Path("old.png")) << "old";
    struct Case {
        const char* what;
        std::string args;
        std::string before;
    };
    const Case cases[] = {
        {"missing folder", "--png " + Quote(Path("no/such/dir/a.png")) + " enter", ""},
        {"a file where a folder should be", "--svg " + Quote(Path("old.png") + "/a.svg") + " enter",
         ""},
        // A file size limit stands in for a full disk: the write fails part way.
        {"disk full", "--png " + Quote(Path("old.png")) + " enter", "trap '' XFSZ; ulimit -f 1;"},
        {"disk full, svg", "--svg " + Quote(Path("b.svg")) + " enter f1",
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
        EXPECT_EQ(Replay("--png " + Quote(Path("ro/a.png")) + " enter").status, 1);
        fs::permissions(Path("ro"), fs::perms::owner_all);
    }
    const Result full = Replay("enter", "", "/dev/full");
    EXPECT_EQ(full.status, 1) << "stdout that cannot be written";
    EXPECT_NE(full.err.find("cannot write to standard output"), std::string::npos) << full.err;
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
