// Whole-process runs of tetra-replay: wall time and peak memory of N F1 presses with --json
// to /dev/null. Equal peak memory across N shows that nothing grows with the run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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

}  // namespace

BENCHMARK_MAIN();
