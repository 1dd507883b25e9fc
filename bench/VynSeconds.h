#pragma once
// The wall-clock seconds a piece of work takes, for benchmarks that time ours and a peer in one iteration.

#include <chrono>
#include <functional>

inline double vynSeconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
