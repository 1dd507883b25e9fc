#pragma once
// The engine's random numbers: one generator for the whole process, so a test that seeds
// it gets the same particle set-ups every run. Safe to call from any thread.

#include <cstdint>

// A double in [0, 1).
double RVURandom();
// A double in [a, b) (b itself when a equals b).
double RVURandomBetween(double a, double b);
// Starts the generator over from the seed.
void RVURandomSeed(uint64_t seed);
