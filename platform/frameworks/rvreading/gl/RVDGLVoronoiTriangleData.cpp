/*
 * Builds a Voronoi diagram by cutting the rectangle down, once per other site, to the part nearest
 * to a given site. Cells that survive are sorted by area, the largest share is cut in two, and
 * each piece becomes a fan of triangles around its centroid. make draws random sites and hands
 * them to makeWithSites, which does the rest and then calls index. The lookups from triangle to
 * cell read the tables index fills, so the cells must not change afterwards.
 */
#include "RVDGLVoronoiTriangleData.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVURandom.h"
#include "platform/gl/GLContext.h"

#include <algorithm>
#include <cmath>
#include <numeric>

OB_REGISTERS(RVDGLVoronoiTriangleData);

namespace {

using Polygon = std::vector<GFPoint>;

// The part of the polygon where (p − origin) · normal ≤ limit.
Polygon clip(const Polygon& polygon, GFPoint normal, double limit) {
    // Walks the edges a to b, keeping corners on the inner side and adding a point where an edge
    // crosses the line. A convex polygon stays convex, which fan relies on. The result may be
    // empty.
    Polygon out;
    // Negative inside, zero on the line, positive outside; limit is measured from the point (0,
    // 0).
    auto side = [&](GFPoint p) { return p.x * normal.x + p.y * normal.y - limit; };
    for (size_t i = 0; i < polygon.size(); ++i) {
        GFPoint a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        double sa = side(a), sb = side(b);
        if (sa <= 0) out.push_back(a);
        // Both signs are strict, so a corner lying on the line is added once by the test above and
        // not again as a crossing.
        if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0)) {
            double t = sa / (sa - sb);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

double area(const Polygon& p) {
    // The shoelace sum is positive for corners in the order makeWithSites starts with and negative
    // for the reverse, so callers that want a size take fabs.
    double twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const GFPoint &a = p[i], &b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

GFPoint centroid(const Polygon& p) {
    double a = area(p), cx = 0, cy = 0;
    // The formula below divides by the area, so a polygon with almost none uses the mean of its
    // corners. The polygon must not be empty.
    if (std::fabs(a) < 1e-12) {
        for (const auto& q : p) cx += q.x, cy += q.y;
        return {cx / double(p.size()), cy / double(p.size())};
    }
    for (size_t i = 0; i < p.size(); ++i) {
        const GFPoint &u = p[i], &v = p[(i + 1) % p.size()];
        double cross = u.x * v.y - v.x * u.y;
        cx += (u.x + v.x) * cross, cy += (u.y + v.y) * cross;
    }
    return {cx / (6 * a), cy / (6 * a)};
}

RVDVoronoiCell fan(const Polygon& polygon) {
    RVDVoronoiCell cell;
    cell.centerPoint = centroid(polygon);
    // A polygon of n corners gives n triangles of six floats; the index wraps so the last one
    // closes the fan. A square gives 4 triangles and 24 floats.
    for (size_t i = 0; i < polygon.size(); ++i) {
        const GFPoint &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
        for (GFPoint p : {cell.centerPoint, a, b}) {
            cell.vertexData.push_back(float(p.x));
            cell.vertexData.push_back(float(p.y));
        }
    }
    return cell;
}

Ref<RVDGLVoronoiTriangleData> refuse(Ref<OBError>* error, const std::string& why) {
    if (error) *error = OBError::make(std::string(GLContextErrorDomain), GLContextErrorTooLarge, why);
    return nullptr;
}

}  // namespace

Ref<RVDGLVoronoiTriangleData> RVDGLVoronoiTriangleData::make(size_t points, GFRect rect, double percent,
                                                             Ref<OBError>* error) {
    // Checked before the vector is allocated; the rectangle is left for makeWithSites to check.
    if (points == 0 || points > maximumPointCount)
        return refuse(error, "A Voronoi diagram takes 1 to " + std::to_string(maximumPointCount) + " points.");
    std::vector<GFPoint> sites(points);
    // Braces evaluate left to right, so x is drawn before y and a seed repeats the same sites.
    for (auto& site : sites)
        site = {RVURandomBetween(rect.origin.x, rect.origin.x + rect.size.width),
                RVURandomBetween(rect.origin.y, rect.origin.y + rect.size.height)};
    return makeWithSites(sites, rect, percent, error);
}

Ref<RVDGLVoronoiTriangleData> RVDGLVoronoiTriangleData::makeWithSites(const std::vector<GFPoint>& sites, GFRect rect,
                                                                      double percent, Ref<OBError>* error) {
    if (sites.empty() || sites.size() > maximumPointCount)
        return refuse(error, "A Voronoi diagram takes 1 to " + std::to_string(maximumPointCount) + " points.");
    // Written as a negation so that a NaN side is refused too; isfinite catches infinite sides and
    // an area that overflows.
    if (!(rect.size.width > 0 && rect.size.height > 0) || !std::isfinite(rect.size.width * rect.size.height))
        return refuse(error, "A Voronoi diagram needs a rectangle with an area.");
    double x0 = rect.origin.x, y0 = rect.origin.y, x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    std::vector<Polygon> polygons;
    for (size_t i = 0; i < sites.size(); ++i) {
        Polygon cell = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (size_t j = 0; j < sites.size() && cell.size() >= 3; ++j) {
            if (i == j) continue;
            // Points nearer site i than site j: (p · (sj − si)) ≤ (|sj|² − |si|²) / 2.
            GFPoint a = sites[i], b = sites[j];
            GFPoint normal{b.x - a.x, b.y - a.y};
            // Sites at the same place have no dividing line, so neither cuts the other and both
            // get the same cell.
            if (normal.x == 0 && normal.y == 0) continue;
            // For sites (25, 25) and (75, 25) the normal is (50, 0) and the limit 2500, so x ≤ 50
            // is kept. On the edge from (0, 0) to (100, 0) the sides are -2500 and 2500, t is 0.5
            // and the new corner is (50, 0).
            cell = clip(cell, normal, (b.x * b.x + b.y * b.y - a.x * a.x - a.y * a.y) / 2);
        }
        // Empty cells and slivers are dropped, so a cell's index need not match its site's.
        if (cell.size() >= 3 && std::fabs(area(cell)) > 1e-9) polygons.push_back(cell);
    }
    // The largest cells first are cut in two across their centre, along their longer side.
    size_t split = size_t(std::clamp(percent, 0.0, 1.0) * double(polygons.size()));
    // The share is rounded down: 0.25 of 40 cells splits 10, and 0.25 of 3 splits none.
    std::vector<size_t> order(polygons.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so cells of equal area keep the order of their sites and the result repeats.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return std::fabs(area(polygons[a])) > std::fabs(area(polygons[b])); });
    std::vector<Polygon> pieces;
    for (size_t k = 0; k < order.size(); ++k) {
        const Polygon& polygon = polygons[order[k]];
        if (k >= split) {
            pieces.push_back(polygon);
            continue;
        }
        GFPoint c = centroid(polygon);
        auto [lowX, highX] = std::minmax_element(polygon.begin(), polygon.end(), [](auto& a, auto& b) { return a.x < b.x; });
        auto [lowY, highY] = std::minmax_element(polygon.begin(), polygon.end(), [](auto& a, auto& b) { return a.y < b.y; });
        // A cell at least as wide as it is high is cut by a vertical line, otherwise by a
        // horizontal one. One 60 wide and 40 high becomes two pieces 30 wide.
        GFPoint normal = highX->x - lowX->x >= highY->y - lowY->y ? GFPoint{1, 0} : GFPoint{0, 1};
        double limit = normal.x * c.x + normal.y * c.y;
        // Negating both normal and limit selects the other side of the same line: x ≤ 30, then -x
        // ≤ -30.
        for (double sign : {1.0, -1.0}) {
            Polygon half = clip(polygon, {normal.x * sign, normal.y * sign}, limit * sign);
            if (half.size() >= 3 && std::fabs(area(half)) > 1e-9) pieces.push_back(half);
        }
    }
    Ref<RVDGLVoronoiTriangleData> data = adopt(new RVDGLVoronoiTriangleData());
    for (const auto& piece : pieces) data->_cells.push_back(fan(piece));
    // Runs once, after the last cell is in, because index appends to its tables without clearing
    // them.
    data->index();
    return data;
}

void RVDGLVoronoiTriangleData::index() {
    for (size_t c = 0; c < _cells.size(); ++c) {
        // Cells of 4 and 3 triangles give first triangles 0, 4 and the owners 0, 0, 0, 0, 1, 1, 1.
        _firstTriangleOfCell.push_back(_cellOfTriangle.size());
        _cellOfTriangle.insert(_cellOfTriangle.end(), _cells[c].triangleCount(), c);
    }
}

size_t RVDGLVoronoiTriangleData::cellIndexFromTriangleIndex(size_t triangle) const noexcept {
    return _cellOfTriangle.empty() ? 0 : _cellOfTriangle[std::min(triangle, _cellOfTriangle.size() - 1)];
}

const RVDVoronoiCell& RVDGLVoronoiTriangleData::cellFromTriangleIndex(size_t triangle) const noexcept {
    // The reference points into _cells, so it must not outlive this object.
    return _cells[cellIndexFromTriangleIndex(triangle)];
}

size_t RVDGLVoronoiTriangleData::triangleIndexInCellFromGlobalTriangleIndex(size_t triangle) const noexcept {
    if (_cellOfTriangle.empty()) return 0;
    triangle = std::min(triangle, _cellOfTriangle.size() - 1);
    // With fans of four, triangle 5 belongs to cell 1, which starts at 4, so its place is 1.
    return triangle - _firstTriangleOfCell[_cellOfTriangle[triangle]];
}

void RVDGLVoronoiTriangleData::obRegister(OBRegistry& r) {
    r.def<RVDGLVoronoiTriangleData, OBObject>("RVDGLVoronoiTriangleData")
        .exposed("triangleCount", &RVDGLVoronoiTriangleData::triangleCount)
        .exposed("cellIndexFromTriangleIndex:", &RVDGLVoronoiTriangleData::cellIndexFromTriangleIndex)
        .exposed("triangleIndexInCellFromGlobalTriangleIndex:",
                 &RVDGLVoronoiTriangleData::triangleIndexInCellFromGlobalTriangleIndex);
}
