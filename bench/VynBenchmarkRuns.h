#pragma once
// Timed runs against a fresh file each: the benchmarks that compare a store of
// ours with raw SQLite start every run on an empty file and time only the work.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

// A file in the benchmark's own temporary folder, removed (with its journal files) first.
inline std::string vynBenchFile(std::string_view folder, const char* name) {
    auto dir = std::filesystem::temp_directory_path() / std::string(folder);
    std::filesystem::create_directories(dir);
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
