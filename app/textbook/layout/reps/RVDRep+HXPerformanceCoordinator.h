#pragma once
// Whether the view asks reps to do as little as possible (while a book opens):
// the nearest rep or canvas delegate conforming to "HXPerformanceCoordinator"
// answers; 0, normal work, without one.

#include <cstdint>

class RVDRep;

// "performanceMode"
int32_t hxPerformanceModeOfRep(RVDRep* rep);
