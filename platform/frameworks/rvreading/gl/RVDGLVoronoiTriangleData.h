#pragma once
// The Voronoi cells of random sites in a rectangle, each cut into a fan of triangles from its
// centre, for effects that break an object into pieces. A share of the cells (the largest
// first) is split in two along a line through its centre, for smaller pieces among large.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstddef>
#include <vector>

class OBError;
class OBRegistry;

struct RVDVoronoiCell {
    GFPoint centerPoint;              // the centroid of the cell
    std::vector<float> vertexData;    // (x, y) pairs, three per triangle
    size_t triangleCount() const noexcept { return vertexData.size() / 6; }
};

class RVDGLVoronoiTriangleData : public OBObject {
public:
    static constexpr size_t maximumPointCount = 4096;

    // "initWithPoints:clippedToRect:percentOfCellsToSplit:": that many sites drawn with RVURandom in
    // the rectangle; null and the error for 0 or too many, or an empty rectangle.
    static Ref<RVDGLVoronoiTriangleData> make(size_t points, GFRect rect, double percentOfCellsToSplit,
                                              Ref<OBError>* error = nullptr);
    // The same for sites given.
    static Ref<RVDGLVoronoiTriangleData> makeWithSites(const std::vector<GFPoint>& sites, GFRect rect,
                                                       double percentOfCellsToSplit, Ref<OBError>* error = nullptr);

    const std::vector<RVDVoronoiCell>& cells() const noexcept { return _cells; }
    size_t triangleCount() const noexcept { return _cellOfTriangle.size(); }
    // The cell of a triangle counted over all cells, and the triangle's place within it
    // (an index past the triangles answers the last).
    size_t cellIndexFromTriangleIndex(size_t triangle) const noexcept;
    const RVDVoronoiCell& cellFromTriangleIndex(size_t triangle) const noexcept;
    size_t triangleIndexInCellFromGlobalTriangleIndex(size_t triangle) const noexcept;

    static void obRegister(OBRegistry&);

private:
    RVDGLVoronoiTriangleData() = default;
    void index();

    std::vector<RVDVoronoiCell> _cells;
    std::vector<size_t> _cellOfTriangle, _firstTriangleOfCell;
};
