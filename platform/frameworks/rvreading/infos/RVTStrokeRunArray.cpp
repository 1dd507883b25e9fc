/*
 * Stores strokes as runs from a start up to, but not including, an end, with null-tolerant
 * functions for reading them under a shared lock.
 */
#include "RVTStrokeRunArray.h"

void RVTStrokeRunArray::appendRun(uint32_t start, uint32_t end, Ref<RVDStroke> stroke) {
    if (end <= start) return;
    // Appending 3 to 5 after 0 to 3 with a matching stroke leaves one run, 0 to 5.
    if (!_runs.empty() && _runs.back().end == start && _runs.back().stroke == stroke) {
        _runs.back().end = end;
        return;
    }
    _runs.push_back({start, end, std::move(stroke)});
}

// Pair with RVTStrokeRunArrayUnlock on the same thread; the count and run getters take no lock
// themselves.
void RVTStrokeRunArrayReadLock(const RVTStrokeRunArray* runs) {
    if (runs) runs->lock().lock_shared();
}

void RVTStrokeRunArrayUnlock(const RVTStrokeRunArray* runs) {
    if (runs) runs->lock().unlock_shared();
}

size_t RVTStrokeRunArrayGetCount(const RVTStrokeRunArray* runs) { return runs ? runs->runs().size() : 0; }

RVTStrokeRun RVTStrokeRunArrayGetStrokeRun(const RVTStrokeRunArray* runs, size_t index) {
    // An index past the end gives a default run; otherwise the caller gets a copy.
    if (!runs || index >= runs->runs().size()) return {};
    return runs->runs()[index];
}
