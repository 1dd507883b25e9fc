/*
 * Both accessors go through one bounds check, so a write outside the matrix is reported and
 * dropped.
 */
#include "QCStrokeMatrix.h"

#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

bool QCStrokeMatrix::contains(RVUColumnRowCoordinate at, const char* function) const {
    if (at.column() < _width && at.row() < _height) return true;
    RVU_ASSERT_FAILURE(function, "Matrix coordonate out of range");
    return false;
}

RVDStroke* QCStrokeMatrix::strokeAt(RVUColumnRowCoordinate at) const {
    if (!contains(at, "QCStrokeMatrix::strokeAt")) return nullptr;
    // Row-major index: in a matrix 3 wide, column 2 of row 1 is entry 1 * 3 + 2 = 5.
    return _entries[size_t(at.row()) * _width + at.column()];
}

void QCStrokeMatrix::setStroke_at(RVDStroke* stroke, RVUColumnRowCoordinate at) {
    if (contains(at, "QCStrokeMatrix::setStroke_at")) _entries[size_t(at.row()) * _width + at.column()] = stroke;
}
