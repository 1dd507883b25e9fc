// The device applying a restore: a restored tree of 20,000 files in 200 folders under "Documents" (a
// folder the restore replaces whole) and 2,000 more under an unmarked folder (installed file by file),
// applied into a live tree, beside `rm -rf` of the two live folders and `mv` of the restored ones into place.
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreApplier.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "bench/VynRatioReport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr const char* kRestore = "/var/mobile/Library/Rekeep/Restore";

// The tree under the host folder: "var/mobile/Documents/dNNN/fNNN" and "var/root/Files/fNNNN".
void makeTree(const std::string& base) {
    for (int d = 0; d < 200; ++d) {
        std::string folder = base + "/var/mobile/Documents/d" + std::to_string(d);
        std::filesystem::create_directories(folder);
        for (int f = 0; f < 100; ++f) std::ofstream(folder + "/f" + std::to_string(f)) << "file " << d << "/" << f;
    }
    std::filesystem::create_directories(base + "/var/root/Files");
    for (int f = 0; f < 2000; ++f) std::ofstream(base + "/var/root/Files/f" + std::to_string(f)) << "file " << f;
}

int run(const std::vector<std::string>& arguments) {
    pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Apply(benchmark::State& state) {
    OBTemporaryDeviceRoot root;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(root.path() + "/var");
        makeTree(root.path());  // the live tree
        std::string staged = RKFileSystemRepresentation(kRestore);
        makeTree(staged);
        ::setxattr((staged + "/var/mobile/Documents").c_str(), "user.RKRestoreAnnotation", "RestoreRoot", 11, 0);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (!RKRestoreApplier::applier()->applyWithError(nullptr)) state.SkipWithError("apply failed");
        VynRatioReport::shared().record("Apply", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void Move(benchmark::State& state) {
    OBTemporaryDeviceRoot root;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(root.path() + "/var");
        std::filesystem::remove_all(root.path() + "/staged");
        makeTree(root.path() + "/live");
        makeTree(root.path() + "/staged");
        state.ResumeTiming();
        // The apply replaces the live folders, so the peer removes them too before its moves.
        auto start = std::chrono::steady_clock::now();
        bool ok = run({"rm", "-rf", root.path() + "/live/var/mobile/Documents", root.path() + "/live/var/root/Files"}) == 0 &&
                  run({"mv", root.path() + "/staged/var/mobile/Documents", root.path() + "/live/var/mobile/"}) == 0 &&
                  run({"mv", root.path() + "/staged/var/root/Files", root.path() + "/live/var/root/"}) == 0;
        if (!ok) state.SkipWithError("mv failed");
        VynRatioReport::shared().record("Move", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("Apply", "Move");
}

}  // namespace

BENCHMARK(Apply)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Move)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Ratios)->Iterations(1);
