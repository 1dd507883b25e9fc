#pragma once
// Timed runs against a fresh file each: the benchmarks that compare a store of
// ours with raw SQLite start every run on an empty file and time only the work.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

// A file in the benchmark's own temporary folder, removed (with its journal files) first.
// Every folder handed out is removed when the program ends.
inline std::string vynBenchFile(std::string_view folder, const char* name) {
    static struct Folders {
        std::set<std::filesystem::path> made;
        ~Folders() {
            std::error_code ec;
            for (const auto& dir : made) std::filesystem::remove_all(dir, ec);
        }
    } folders;
    auto dir = std::filesystem::temp_directory_path() / std::string(folder);
    std::filesystem::create_directories(dir);
    folders.made.insert(dir);
    std::string path = (dir / name).string();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    return path;
}

// Runs `run(path)` once per iteration on a fresh file; answers the mean seconds of a run.
template <class Run>
double vynTimedRuns(benchmark::State& state, std::string_view folder, const char* file, int64_t items, Run run) {
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string path = vynBenchFile(folder, file);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        run(path);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(state.iterations() * items);
    return seconds / double(state.iterations());
}
