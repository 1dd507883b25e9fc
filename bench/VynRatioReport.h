#pragma once
// Seconds per iteration of named benchmarks, and the ratio of ours to its peer for each pair,
// printed when the run ends: on a busy machine only the ratio means something.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class VynRatioReport {
public:
    static VynRatioReport& shared() {
        static VynRatioReport report;
        return report;
    }
    void compare(std::string ours, std::string peer) {
        for (const auto& pair : _pairs)
            if (pair.first == ours && pair.second == peer) return;
        _pairs.emplace_back(std::move(ours), std::move(peer));
    }
    void record(const std::string& name, double seconds) { _seconds[name] = seconds; }
    ~VynRatioReport() {
        for (const auto& [ours, peer] : _pairs)
            if (_seconds.count(ours) && _seconds.count(peer) && _seconds[peer] > 0)
                std::printf("%s / %s = %.2f\n", ours.c_str(), peer.c_str(), _seconds[ours] / _seconds[peer]);
    }

private:
    VynRatioReport() = default;
    std::map<std::string, double> _seconds;
    std::vector<std::pair<std::string, std::string>> _pairs;
};

// Times `body` once per iteration and records the mean under `name`.
template <class F>
void vynTimed(benchmark::State& state, const char* name, F&& body) {
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    VynRatioReport::shared().record(name, total / double(state.iterations()));
}
