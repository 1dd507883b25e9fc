#pragma once
// The strokes along one grid line of a table as runs: a run covers the
// segments from its start up to its end (exclusive) with one stroke (or none).
// Readers hold the read lock while they walk the runs.

#include "platform/frameworks/rvreading/styles/RVDStroke.h"

#include <cstdint>
#include <shared_mutex>
#include <vector>

struct RVTStrokeRun {
    uint32_t start = 0, end = 0;
    Ref<RVDStroke> stroke;
};

class RVTStrokeRunArray {
public:
    // Appends a run, joining it to the last one when it follows it with the same stroke; empty runs are dropped.
    void appendRun(uint32_t start, uint32_t end, Ref<RVDStroke> stroke);
    const std::vector<RVTStrokeRun>& runs() const noexcept { return _runs; }
    std::shared_mutex& lock() const noexcept { return _lock; }

private:
    std::vector<RVTStrokeRun> _runs;
    mutable std::shared_mutex _lock;
};

void RVTStrokeRunArrayReadLock(const RVTStrokeRunArray* runs);
void RVTStrokeRunArrayUnlock(const RVTStrokeRunArray* runs);
size_t RVTStrokeRunArrayGetCount(const RVTStrokeRunArray* runs);
// The run at the index; an empty run past the end.
RVTStrokeRun RVTStrokeRunArrayGetStrokeRun(const RVTStrokeRunArray* runs, size_t index);
