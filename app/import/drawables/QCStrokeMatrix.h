#pragma once
// A dense matrix of strokes (not owned; none for no stroke), one per grid-line
// segment, addressed by cell coordinate. A coordinate outside it is reported
// and reads none.

#include "platform/frameworks/rvreading/infos/RVUColumnRowCoordinate.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"

#include <cstdint>
#include <vector>

class QCStrokeMatrix {
public:
    QCStrokeMatrix(uint32_t width, uint32_t height) : _width(width), _height(height), _entries(size_t(width) * height) {}

    uint32_t width() const noexcept { return _width; }
    uint32_t height() const noexcept { return _height; }
    RVDStroke* strokeAt(RVUColumnRowCoordinate at) const;
    void setStroke_at(RVDStroke* stroke, RVUColumnRowCoordinate at);

private:
    bool contains(RVUColumnRowCoordinate at, const char* function) const;

    uint32_t _width, _height;
    std::vector<RVDStroke*> _entries;  // row by row
};
