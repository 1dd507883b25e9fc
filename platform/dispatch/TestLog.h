#pragma once
// A log that blocks on any thread may append to; for the folder's tests.

#include <mutex>
#include <string>
#include <vector>

struct TestLog {
    std::mutex lock;
    std::vector<std::string> entries;
    void add(std::string s) {
        std::lock_guard g(lock);
        entries.push_back(std::move(s));
    }
    std::vector<std::string> get() {
        std::lock_guard g(lock);
        return entries;
    }
};
