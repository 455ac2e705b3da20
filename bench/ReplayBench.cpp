// Whole-process runs of tetra-replay: wall time and peak memory of N F1 presses with --json
// to /dev/null (equal peak memory across N shows that nothing grows with the run), and one
// picture written with --png, and the animated GIF of 113 presses with --gif, each against a
// process that only writes the same bytes whole.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the tool once; returns its peak resident memory in KiB, or -1 if it failed.
long RunReplay(long presses) {
    const std::string keys = "f1*" + std::to_string(presses);
    char* const argv[] = {const_cast<char*>(TETRA_REPLAY), const_cast<char*>("--json"),
                          const_cast<char*>(keys.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, TETRA_REPLAY, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

void BM_ReplayF1Json(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state) {
        peak = RunReplay(state.range(0));
        if (peak < 0) {
            state.SkipWithError("tetra-replay failed");
            return;
        }
    }
    state.counters["peak_KiB"] = static_cast<double>(peak);
    state.counters["presses_per_s"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReplayF1Json)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Runs a program with standard output to /dev/null; returns its wall time in seconds from the
// spawn until it is waited for, or a negative number if it failed.
double TimeRun(std::vector<std::string> args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

// tetra-replay writing the file made (with args, which name it) and whole-file-write of the very
// bytes it wrote, taking turns in each iteration so both see the same load; the reported time
// is tetra-replay's, with both medians and their ratio as counters. The files go to a folder of
// their own under the working directory, on the disk a user's pictures would go to.
void AgainstWholeWrite(benchmark::State& state, const std::string& name,
                       const std::vector<std::string>& args,
                       const std::function<void(const std::string& folder)>& more = {}) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::absolute("replay-bench.tmp");
    fs::create_directories(folder);
    const std::string made = (folder / name).string();
    const std::string written = (folder / ("written-" + name)).string();
    std::vector<std::string> run = {TETRA_REPLAY};
    for (const std::string& a : args) {
        run.push_back(a == "FILE" ? made : a);
    }
    if (TimeRun(run) < 0) {
        state.SkipWithError("tetra-replay failed");
        return;
    }
    std::vector<double> replay, floor;
    for (auto _ : state) {
        const double r = TimeRun(run);
        const double f = TimeRun({WHOLE_FILE_WRITE, made, written});
        if (r < 0 || f < 0) {
            state.SkipWithError("a run failed");
            break;
        }
        state.SetIterationTime(r);
        replay.push_back(r);
        floor.push_back(f);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    if (!replay.empty()) {
        state.counters["replay_ms"] = median(replay) * 1e3;
        state.counters["write_whole_ms"] = median(floor) * 1e3;
        state.counters["ratio"] = median(replay) / median(floor);
        state.counters["bytes"] = static_cast<double>(fs::file_size(made));
        if (more) {
            more(folder.string());
        }
    }
    fs::remove_all(folder);
}

void BM_PngOfOnePicture(benchmark::State& state) {
    AgainstWholeWrite(state, "made.png", {"--png", "FILE", "f1"});
}
BENCHMARK(BM_PngOfOnePicture)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// The animation of nearly a full turn, 113 F1 presses, 114 frames; and, once, the bytes of the
// 113 PNGs of the pictures after each key that it stands for.
void BM_GifOf113Keys(benchmark::State& state) {
    AgainstWholeWrite(
        state, "made.gif", {"--gif", "FILE", "f1*113"}, [&](const std::string& folder) {
            const std::string png = folder + "/after.png";
            std::uintmax_t bytes = 0;
            for (int k = 1; k <= 113; ++k) {
                if (TimeRun({TETRA_REPLAY, "--png", png, "f1*" + std::to_string(k)}) < 0) {
                    state.SkipWithError("tetra-replay --png failed");
                    return;
                }
                bytes += std::filesystem::file_size(png);
            }
            state.counters["png_bytes"] = static_cast<double>(bytes);
        });
}
BENCHMARK(BM_GifOf113Keys)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
