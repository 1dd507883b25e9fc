// The app's launch to its first settled frame (folians --headless --describe: the library fetched, its covers
// settled, the grid on screen) over device roots of 1,000 and 10,000 books, beside the library tool listing the
// same root (folians-library list), one run each on a fresh copy of the root. Prints both, the ratio at each
// size and how the launch grows with the books (the exponent of N: 1 is linear); on a busy machine only the
// ratios mean something.
#include "VynQuietCommand.h"
#include "VynRatioReport.h"

#include "platform/testing/OBTestBookRoot.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int kFewBooks = 1000;
constexpr int kManyBooks = 10000;

fs::path benchFolder() { return fs::temp_directory_path() / ("vyn-launch-bench-" + std::to_string(getpid())); }

// One root of each size, written once for the run.
const fs::path& masterRoot(int count) {
    static std::map<int, fs::path> roots;
    auto found = roots.find(count);
    if (found != roots.end()) return found->second;
    fs::path folder = benchFolder() / ("master-" + std::to_string(count));
    OBTestBookRoot::write(folder.string(), count, "launch-bench-");
    return roots.emplace(count, folder).first->second;
}

// A fresh copy of the root for each run: both programs write their caches and stores into it.
fs::path freshRoot(const std::string& name, int count) {
    fs::path copy = benchFolder() / name;
    fs::remove_all(copy);
    fs::copy(masterRoot(count), copy, fs::copy_options::recursive);
    return copy;
}

std::string sized(const char* name, int count) { return std::string(name) + "_" + std::to_string(count); }

// Defined before the cleanup below, so it is still there when the cleanup prints the growth.
std::map<std::string, double> gLaunchSeconds;

std::string bin(const char* name) { return std::string(VYN_BINARY_DIR) + "/bin/" + name; }

void runTimed(benchmark::State& state, const char* what, const std::vector<std::string>& command) {
    const int count = int(state.range(0));
    const std::string name = sized(what, count);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path root = freshRoot(name, count);
        std::vector<std::string> words = command;
        words.insert(words.begin() + 1, {"--root", root.string()});
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (!vynRunQuietly(words)) state.SkipWithError((name + " failed").c_str());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    VynRatioReport::shared().record(name, total / double(state.iterations()));
    gLaunchSeconds[name] = total / double(state.iterations());
}

void BM_FoliansLaunchToFirstFrame(benchmark::State& state) {
    VynRatioReport::shared().compare(sized("folians_launch", int(state.range(0))),
                                     sized("folians_library_list", int(state.range(0))));
    runTimed(state, "folians_launch", {bin("folians"), "--headless", "--describe"});
}

void BM_FoliansLibraryList(benchmark::State& state) {
    runTimed(state, "folians_library_list", {bin("folians-library"), "list"});
}

// Printed at the end: t(10,000) / t(1,000) = 10^e.
void printGrowth(const char* what) {
    const auto& seconds = gLaunchSeconds;
    const auto few = seconds.find(sized(what, kFewBooks)), many = seconds.find(sized(what, kManyBooks));
    if (few == seconds.end() || many == seconds.end() || few->second <= 0) return;
    std::printf("%s grows as N^%.2f from %d to %d books\n", what,
                std::log(many->second / few->second) / std::log(double(kManyBooks) / kFewBooks), kFewBooks, kManyBooks);
}

struct Cleanup {
    ~Cleanup() {
        printGrowth("folians_launch");
        printGrowth("folians_library_list");
        std::error_code ec;
        fs::remove_all(benchFolder(), ec);
    }
} cleanup;

}  // namespace

BENCHMARK(BM_FoliansLaunchToFirstFrame)->Arg(kFewBooks)->Arg(kManyBooks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FoliansLibraryList)->Arg(kFewBooks)->Arg(kManyBooks)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
