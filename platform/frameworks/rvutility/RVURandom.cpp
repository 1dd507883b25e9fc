#include "RVURandom.h"

#include <mutex>
#include <random>

namespace {

std::mutex gLock;

std::mt19937_64& generator() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

}  // namespace

double RVURandom() {
    uint64_t bits;
    {
        std::lock_guard lock(gLock);
        bits = generator()();
    }
    // The top 53 bits as a fraction: the same values on every standard library.
    return double(bits >> 11) * 0x1.0p-53;
}

double RVURandomBetween(double a, double b) { return a + (b - a) * RVURandom(); }

void RVURandomSeed(uint64_t seed) {
    std::lock_guard lock(gLock);
    generator().seed(seed);
}
